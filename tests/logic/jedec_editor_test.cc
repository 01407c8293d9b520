#include "logic/jedec_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/redraw.h"
#include "editor_fixture.h"
#include "texts/editors_texts.h"

namespace rz::testing {
namespace {

constexpr int kFuseColumn = JedecEditor::kFirstFuseColumn;

// The fuse characters a screen row should show from fuse `start`, `count` of them.
std::string fuseText(const std::vector<uint8_t>& fuses, uint32_t start, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    const uint32_t n = start + static_cast<uint32_t>(i);
    s.push_back(n < fuses.size() ? static_cast<char>('0' + fuses[n]) : ' ');
  }
  return s;
}

TEST(JedecEditor, Screen) {
  JedecRig rig("85C220");  // 2916 fuses, 36 a row: 81 full rows
  rig.setFuse(37, 1);
  rig.run();
  EXPECT_EQ(rig.row(1, 26, 14), " JeDec Editor ");
  EXPECT_EQ(rig.row(2, 1, 6), "JAddr ");
  EXPECT_EQ(rig.row(2, 7, 37), "000000000011111111112222222222333333 ");
  EXPECT_EQ(rig.row(3, 1, 43), "00000 012345678901234567890123456789012345 ");
  EXPECT_EQ(rig.row(4, 1, 43), "00000 000000000000000000000000000000000000 ");
  EXPECT_EQ(rig.row(5, 1, 43), "00036 010000000000000000000000000000000000 ");
  EXPECT_EQ(rig.row(22, 1, 5), "00648");
  EXPECT_EQ(rig.row(24, 0, 78).substr(0, 77),
            " Alt: F4-Zeroes line  F8-Store line  F9-Restore line  F10-Clear table  X-Exit");
  EXPECT_EQ(rig.host.titles, 1);
  EXPECT_EQ(rig.cursorCol(), kFuseColumn);
  EXPECT_EQ(rig.cursorRow(), JedecEditor::kFirstRow);

  // "1" sets the fuse and moves on; the fuse number follows the cursor.
  rig.press(key::Down).press(key::Right).type("01").run();
  EXPECT_EQ(rig.fuse(37), 0);
  EXPECT_EQ(rig.fuse(38), 1);
  EXPECT_EQ(rig.row(5, 7, 4), "0010");
  EXPECT_EQ(rig.row(3, 1, 5), "00039");
  EXPECT_EQ(rig.cursorCol(), kFuseColumn + 3);
}

TEST(JedecEditor, LongRowsShow71ColumnsWithArrows) {
  JedecRig rig("5AC324");  // 120 fuses a row, 47493 fuses: the last row holds 93
  rig.logic.logic.fillFuses(1);
  rig.run();
  EXPECT_EQ(rig.editor.visibleColumns(), 71);
  EXPECT_EQ(rig.cell(JedecEditor::kLeftArrowColumn, 4), ' ');
  EXPECT_EQ(rig.row(4, kFuseColumn, 71), std::string(71, '1'));
  EXPECT_EQ(rig.cell(78, 4), JedecEditor::kRightArrow);
  EXPECT_EQ(rig.row(2, kFuseColumn + 69, 2), "67");
  EXPECT_EQ(rig.row(3, kFuseColumn + 69, 2), "90");

  rig.press(key::End).run();  // the row's end, scrolled into view
  EXPECT_EQ(rig.editor.horizontalScroll(), 49);
  EXPECT_EQ(rig.editor.currentFuse(), 119u);
  EXPECT_EQ(rig.cell(JedecEditor::kLeftArrowColumn, 4), JedecEditor::kLeftArrow);
  EXPECT_EQ(rig.cell(78, 4), ' ');
  EXPECT_EQ(rig.row(2, kFuseColumn, 1) + rig.row(3, kFuseColumn, 1), "49");
  EXPECT_EQ(rig.row(2, kFuseColumn + 70, 1) + rig.row(3, kFuseColumn + 70, 1), "19");  // column 119
  EXPECT_EQ(rig.cursorCol(), kFuseColumn + 70);

  // The partial last row: 93 fuses, so 44 of them in this view, no arrow.
  rig.press(key::CtrlPgDn).run();
  EXPECT_EQ(rig.editor.currentFuse(), 47492u);
  EXPECT_EQ(rig.row(22, 1, 5), "47400");
  EXPECT_EQ(rig.row(22, kFuseColumn, 72), std::string(44, '1') + std::string(28, ' '));
  EXPECT_EQ(rig.cursorCol(), kFuseColumn + 43);
  rig.press(key::Right).press(key::Down).run();  // nothing lies beyond
  EXPECT_EQ(rig.editor.currentFuse(), 47492u);
  rig.press(key::Home).run();  // unscrolled, it continues beyond the view
  EXPECT_EQ(rig.row(22, kFuseColumn, 71), std::string(71, '1'));
  EXPECT_EQ(rig.cell(78, 22), JedecEditor::kRightArrow);

  // Left at fuse 0 goes to the end of the first row; Right from there to the next.
  rig.press(key::CtrlPgUp).press(key::Left).run();
  EXPECT_EQ(rig.editor.currentFuse(), 119u);
  rig.press(key::Right).run();
  EXPECT_EQ(rig.editor.currentFuse(), 120u);
  EXPECT_EQ(rig.editor.horizontalScroll(), 0);
  rig.press(key::Left).run();  // column 0 of an unscrolled view: the previous row's end
  EXPECT_EQ(rig.editor.currentFuse(), 119u);
  rig.press(key::Home).press(key::Right, 71).run();  // the right edge scrolls by one
  EXPECT_EQ(rig.editor.horizontalScroll(), 1);
  EXPECT_EQ(rig.editor.currentFuse(), 71u);
  rig.press(key::Left, 70).press(key::Left).run();  // and so does the left edge
  EXPECT_EQ(rig.editor.horizontalScroll(), 0);
  EXPECT_EQ(rig.editor.currentFuse(), 0u);
}

TEST(JedecEditor, RowsOf72FusesShowWhole) {
  JedecRig rig("85C090");
  rig.logic.logic.fillFuses(1);
  rig.press(key::End).run();
  EXPECT_EQ(rig.editor.visibleColumns(), 72);
  EXPECT_EQ(rig.editor.horizontalScroll(), 0);
  EXPECT_EQ(rig.row(4, 6, 73), " " + std::string(72, '1'));
  EXPECT_EQ(rig.cursorCol(), 78);
}

TEST(JedecEditor, PartialLastRow) {
  JedecRig rig("85C22V10");  // 5848 fuses, 44 a row: 132 full rows and 40 fuses
  rig.logic.logic.fillFuses(1);
  rig.press(key::CtrlPgDn).press(key::End).run();
  EXPECT_EQ(rig.editor.firstFuse(), (133u - 19) * 44);
  EXPECT_EQ(rig.editor.currentFuse(), 5847u);
  EXPECT_EQ(rig.row(22, 1, 78), "05808 " + std::string(40, '1') + std::string(32, ' '));
  rig.press(key::Right).press(key::Enter).press(key::End).run();
  EXPECT_EQ(rig.editor.currentFuse(), 5847u);
  rig.press(key::Up).press(key::End).press(key::Down).run();  // pulled back onto the last fuse
  EXPECT_EQ(rig.editor.currentFuse(), 5847u);
  EXPECT_EQ(rig.cursorCol(), kFuseColumn + 39);

  // No row command touches the partial row, nor is it exchanged.
  rig.press(key::AltF4).press(key::AltF8).run();
  rig.press(key::Up).press(key::AltF4).press(key::Down).press(key::AltF9).run();
  for (uint32_t n = 5808; n < 5848; ++n) ASSERT_EQ(rig.fuse(n), 1) << n;
  rig.press(key::AltF6).run();
  EXPECT_EQ(rig.editor.currentFuse(), 5847u);
  rig.press(key::Up).press(key::AltF7).run();
  EXPECT_EQ(rig.editor.cursorRow(), 17);
  for (uint32_t n = 5764; n < 5808; ++n) ASSERT_EQ(rig.fuse(n), 0) << n;
  for (uint32_t n = 5808; n < 5848; ++n) ASSERT_EQ(rig.fuse(n), 1) << n;

  // A PLM map (in the buffer's work area) ends with a row of 8.
  JedecRig plm("556RT1");
  plm.logic.logic.fillFuses(0);
  plm.press(key::CtrlPgDn).press(key::End).type("1").run();
  EXPECT_EQ(plm.editor.currentFuse(), 1927u);
  EXPECT_EQ(plm.row(22, 1, 5), "01920");
  EXPECT_EQ(plm.row(22, kFuseColumn, 41), std::string(7, '0') + "1" + std::string(33, ' '));
  EXPECT_EQ(plm.fuse(1927), 1);
}

TEST(JedecEditor, RowCommands) {
  JedecRig rig("85C220");
  const auto fuses = LogicRig::randomFuses(2916, 3);
  rig.logic.setFuses(fuses);
  auto rowOf = [&](uint32_t r) {
    std::vector<uint8_t> out;
    for (uint32_t c = 0; c < 36; ++c) out.push_back(static_cast<uint8_t>(rig.fuse(r * 36 + c)));
    return out;
  };
  const auto row5 = rowOf(5), row8 = rowOf(8);

  rig.press(key::Down, 5).press(key::Right, 7).press(key::AltF8);  // store row 5
  rig.press(key::Down, 4).press(key::AltF9).run();                 // into row 9
  EXPECT_EQ(rowOf(9), row5);
  EXPECT_EQ(rig.row(13, kFuseColumn, 36), fuseText(fuses, 5 * 36, 36));

  rig.press(key::AltF6).run();  // rows 9 and 8 exchanged, the cursor follows
  EXPECT_EQ(rowOf(8), row5);
  EXPECT_EQ(rowOf(9), row8);
  EXPECT_EQ(rig.editor.cursorRow(), 8);
  EXPECT_EQ(rig.row(12, kFuseColumn, 36), fuseText(fuses, 5 * 36, 36));
  EXPECT_EQ(rig.row(13, kFuseColumn, 36), fuseText(fuses, 8 * 36, 36));
  rig.press(key::AltF7).run();
  EXPECT_EQ(rowOf(8), row8);
  EXPECT_EQ(rowOf(9), row5);
  EXPECT_EQ(rig.editor.cursorRow(), 9);

  rig.press(key::AltF5).run();
  EXPECT_EQ(rowOf(9), std::vector<uint8_t>(36, 1));
  rig.press(key::AltF4).run();
  EXPECT_EQ(rowOf(9), std::vector<uint8_t>(36, 0));
  EXPECT_EQ(rig.row(13, kFuseColumn, 36), std::string(36, '0'));
  EXPECT_EQ(rowOf(10), std::vector<uint8_t>(fuses.begin() + 360, fuses.begin() + 396));

  rig.press(key::CtrlPgUp).press(key::AltF6).run();  // no row above the first
  EXPECT_EQ(rowOf(0), std::vector<uint8_t>(fuses.begin(), fuses.begin() + 36));
}

// The table is cleared to the erased state; the bits that are no fuses go with it.
TEST(JedecEditor, AltF10ClearsToTheBlankFuseState) {
  for (const char* device : {"ATF16V8", "85C220"}) {
    JedecRig rig(device);
    const int blank = rig.geometry().blankFuseState;
    rig.logic.logic.fillFuses(!blank);
    rig.press(key::AltF10).run();
    const FuseMap& map = rig.logic.logic.fuseMap();
    for (uint32_t b = 0; b < map.planeSize(); ++b) ASSERT_EQ(map.statePlane()[b], blank ? 0xFF : 0x00) << device << b;
    EXPECT_EQ(rig.row(4, kFuseColumn, 32), std::string(32, blank ? '1' : '0')) << device;
  }
  EXPECT_EQ(JedecRig("ATF16V8").geometry().blankFuseState, 1);
}

TEST(JedecEditor, ShowsTheFusesOfALoadedJedecFile) {
  JedecRig rig("5AC324");
  const auto fuses = rig.loadRandomJedec(11);

  auto check = [&](const char* where) {
    const uint32_t first = rig.editor.firstFuse();
    const int scroll = rig.editor.horizontalScroll();
    for (int r = 0; r < 19; ++r) {
      const uint32_t start = first + static_cast<uint32_t>(r) * 120;
      char number[8];
      std::snprintf(number, sizeof number, "%05u", static_cast<unsigned>(start));
      EXPECT_EQ(rig.row(4 + r, 1, 5), number) << where;
      const int shown = start + 120 <= fuses.size() ? 71 : std::min(71, 93 - scroll);
      EXPECT_EQ(rig.row(4 + r, kFuseColumn, 71),
                fuseText(fuses, start + static_cast<uint32_t>(scroll), shown) + std::string(71 - shown, ' '))
          << where << " row " << r;
    }
  };
  rig.run();
  check("first window");
  rig.press(key::PgDn).press(key::PgDn).press(key::End).run();
  EXPECT_EQ(rig.editor.firstFuse(), 2u * 19 * 120);
  check("scrolled");
  rig.press(key::CtrlPgDn).run();
  check("last window");
}

TEST(JedecEditor, Paging) {
  JedecRig rig("85C22V10");
  rig.press(key::Down, 18).run();
  EXPECT_EQ(rig.editor.firstFuse(), 0u);
  rig.press(key::Down).run();  // the bottom of the view scrolls by a row
  EXPECT_EQ(rig.editor.firstFuse(), 44u);
  EXPECT_EQ(rig.editor.cursorRow(), 18);
  rig.press(key::Up, 18).press(key::Up).run();
  EXPECT_EQ(rig.editor.firstFuse(), 0u);
  EXPECT_EQ(rig.editor.cursorRow(), 0);

  rig.press(key::Right, 3).press(key::PgDn).run();
  EXPECT_EQ(rig.editor.firstFuse(), 19u * 44);
  EXPECT_EQ(rig.editor.cursorRow(), 0);
  rig.press(key::PgDn, 5).run();  // limited by the last window
  EXPECT_EQ(rig.editor.firstFuse(), 114u * 44);
  EXPECT_EQ(rig.editor.cursorRow(), 0);
  rig.press(key::End).press(key::PgDn).run();  // on the last window: the last row
  EXPECT_EQ(rig.editor.firstFuse(), 114u * 44);
  EXPECT_EQ(rig.editor.cursorRow(), 18);
  EXPECT_EQ(rig.editor.currentFuse(), 5847u);
  rig.press(key::PgUp).run();
  EXPECT_EQ(rig.editor.firstFuse(), 95u * 44);
  rig.press(key::CtrlPgUp).press(key::PgUp).run();
  EXPECT_EQ(rig.editor.firstFuse(), 0u);
  EXPECT_EQ(rig.editor.cursorRow(), 0);
  rig.press(key::Down, 4).press(key::PgUp).run();  // on the first window: the first row
  EXPECT_EQ(rig.editor.cursorRow(), 0);
}

TEST(JedecEditor, EnterEndAndHome) {
  JedecRig rig("5AC324");
  rig.press(key::Right, 5).press(key::Enter).run();  // inside a row: its start
  EXPECT_EQ(rig.editor.currentFuse(), 0u);
  rig.press(key::Enter).run();  // at its start: its end
  EXPECT_EQ(rig.editor.currentFuse(), 119u);
  rig.press(key::Enter).run();
  EXPECT_EQ(rig.editor.currentFuse(), 0u);
  rig.press(key::Right, 5).press(key::End).run();
  EXPECT_EQ(rig.editor.currentFuse(), 119u);
  rig.press(key::Home).run();
  EXPECT_EQ(rig.editor.currentFuse(), 0u);
  EXPECT_EQ(rig.editor.horizontalScroll(), 0);
}

TEST(JedecEditor, StateIsKeptAndClampedToTheNextDevice) {
  JedecRig rig("5AC324");
  rig.press(key::CtrlPgDn).press(key::Up).press(key::End);
  EXPECT_EQ(rig.press(key::Esc).run(), 0);
  const uint32_t fuse = rig.editor.currentFuse();
  EXPECT_EQ(fuse, 47399u);
  rig.run();
  EXPECT_EQ(rig.editor.currentFuse(), fuse);

  ASSERT_TRUE(rig.logic.select("85C220"));
  rig.run();
  EXPECT_EQ(rig.editor.firstFuse(), (81u - 19) * 36);
  EXPECT_EQ(rig.editor.horizontalScroll(), 0);
  EXPECT_EQ(rig.editor.cursorRow(), 17);
  EXPECT_EQ(rig.editor.cursorColumn(), 0);
  EXPECT_EQ(rig.row(2, kFuseColumn, 37), "000000000011111111112222222222333333 ");

  ASSERT_TRUE(rig.logic.select("556RT1"));  // 49 rows
  rig.run();
  EXPECT_EQ(rig.editor.firstFuse(), (49u - 19) * 40);
}

TEST(JedecEditor, Mouse) {
  JedecRig rig("85C22V10");
  rig.click(kFuseColumn + 10, 7).run();  // on a fuse
  EXPECT_EQ(rig.editor.currentFuse(), 3u * 44 + 10);
  rig.click(3, 6).run();  // left of the fuses: the row's start
  EXPECT_EQ(rig.editor.currentFuse(), 2u * 44);
  rig.click(70, 6).run();  // right of them: its end
  EXPECT_EQ(rig.editor.currentFuse(), 2u * 44 + 43);
  rig.click(40, 23).run();  // below the rows
  EXPECT_EQ(rig.editor.firstFuse(), 19u * 44);
  rig.click(40, 2).run();  // above them
  EXPECT_EQ(rig.editor.firstFuse(), 0u);
  // A click on a status-line entry is the Alt key it names, not F8's Check.
  rig.setFuse(2 * 44, 1);
  rig.click(25, 24).press(key::Down).click(40, 24).run();  // F8 on row 2, F9 on row 3
  EXPECT_EQ(rig.fuse(3 * 44), 1);
  EXPECT_TRUE(rig.host.commandKeys.empty());
}

TEST(JedecEditor, GlobalKeys) {
  JedecRig rig("85C220");
  EXPECT_EQ(rig.press(key::Esc).run(), 0);
  EXPECT_EQ(rig.press(key::F10).run(), key::F10);
  EXPECT_EQ(rig.press(key::AltO).run(), key::AltO);
  rig.host.onCommand = [&](uint16_t) {
    rig.setFuse(1, 1);
    return 1;
  };
  EXPECT_EQ(rig.press(key::F3).press(key::AltX).run(), kStopped);
  EXPECT_EQ(rig.host.commandKeys, (std::vector<uint16_t>{key::F3, key::AltX}));
  EXPECT_EQ(rig.row(4, kFuseColumn, 3), "010");

  // The refresh step's redraws.
  rig.setFuse(2, 1);
  rig.flags |= dataChanged;
  rig.editor.dataRedraw();
  EXPECT_EQ(rig.row(4, kFuseColumn, 3), "011");
  EXPECT_FALSE(rig.flags & dataChanged);
  rig.flags |= editorLayoutChanged | dataChanged;
  rig.editor.fullRedraw();
  EXPECT_EQ(rig.flags, editorShown);
  // A device the editor cannot show is left at once.
  ASSERT_TRUE(rig.logic.select("27C256"));
  EXPECT_EQ(rig.press(key::Right).run(), 0);
  EXPECT_EQ(rig.keys.remaining(), 1u);
}

TEST(JedecEditor, BothEditionsTextsFitTheirPlaces) {
  for (const Edition* e : {&englishEdition(), &russianEdition()}) {
    const EditorsTexts& t = *e->editors;
    size_t status = 0;
    for (const char* s : t.jedecStatus) status += std::strlen(s);
    EXPECT_LE(status, 80u) << e->id;
    EXPECT_EQ(std::strlen(t.jedecAddress), 5u) << e->id;
    EXPECT_LT(t.jedecTitleColumn + static_cast<int>(std::strlen(t.jedecTitle)), 56) << e->id;
  }
  JedecRig rig("85C220", russianEdition());
  rig.run();
  const EditorsTexts& ru = *russianEdition().editors;
  EXPECT_EQ(rig.row(1, ru.jedecTitleColumn, static_cast<int>(std::strlen(ru.jedecTitle))), ru.jedecTitle);
  EXPECT_EQ(rig.row(2, 1, 5), ru.jedecAddress);
  std::string status;
  for (const char* s : ru.jedecStatus) status += s;
  EXPECT_EQ(rig.row(24, 0, static_cast<int>(status.size())), status);
}

}  // namespace
}  // namespace rz::testing
