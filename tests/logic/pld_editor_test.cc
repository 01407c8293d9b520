#include "logic/pld_editor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/redraw.h"
#include "editor_fixture.h"
#include "texts/editors_texts.h"

namespace rz::testing {
namespace {

// The array fuse of a cell, as the JEDEC map numbers it: input row r of
// product line p, R inputs to a line, two fuses to an input.
uint32_t arrayFuse(int r, int p, int inputs) { return static_cast<uint32_t>(2 * (r + p * inputs)); }

char cellChar(int first, int second) { return ".HL-"[first + 2 * second]; }

// Screen column of line l's cell.
int cellColumn(int line) { return PldEditor::kFirstCellColumn + 2 * line; }

TEST(PldEditor, CellsShowAndSetTheirPairOfFuses) {
  PldRig rig("85C220");
  const uint32_t f = arrayFuse(0, 0, 18);
  struct Case {
    int first, second;
    char shown;
  };
  for (const Case c : {Case{1, 1, '-'}, Case{0, 0, '.'}, Case{1, 0, 'H'}, Case{0, 1, 'L'}}) {
    rig.setFuse(f, c.first);
    rig.setFuse(f + 1, c.second);
    rig.run();
    EXPECT_EQ(rig.cell(cellColumn(0), PldEditor::kFirstGridRow), c.shown) << c.shown;
  }

  // Typing a cell sets both fuses and moves on to the next line.
  for (const Case c : {Case{1, 1, '-'}, Case{0, 0, '.'}, Case{1, 0, 'H'}, Case{0, 1, 'L'}}) {
    rig.logic.logic.fillFuses(c.first == 0 && c.second == 0 ? 1 : 0);
    rig.press(key::Home).press(key::Home).press(key::Left, 9);  // row 0, line 0
    rig.type(std::string(1, static_cast<char>(std::tolower(c.shown))));
    rig.run();
    EXPECT_EQ(rig.fuse(f), c.first) << c.shown;
    EXPECT_EQ(rig.fuse(f + 1), c.second) << c.shown;
    EXPECT_EQ(rig.cell(cellColumn(0), PldEditor::kFirstGridRow), c.shown);
    EXPECT_EQ(rig.editor.cursorLine(), 1);
  }
}

TEST(PldEditor, Screen85c220) {
  PldRig rig("85C220");
  rig.setFuse(2592 + 2, 1);  // resource bit 1 of macrocell 0 (its first fuse)
  rig.setFuse(2915, 1);      // Turbo1
  rig.run();
  EXPECT_EQ(rig.row(1, 30, 12), " PLD Editor ");
  EXPECT_EQ(rig.row(3, 20, 12), "MacroCell 1 ");
  const int w = 16;  // nine lines
  EXPECT_EQ(rig.row(3, w + 23, 9), "Resources");
  EXPECT_EQ(rig.row(4, 15, 17), "0 1 2 3 4 5 6 7 O");
  EXPECT_EQ(rig.row(5, 1, 14), "In  (pin 1)   ");
  EXPECT_EQ(rig.row(15, 1, 14), "I/O (pin 19)  ");
  EXPECT_EQ(rig.row(5, 14, 18), " . . . . . . . . .");
  // Resource bits from the last to the first, then the turbo fuse.
  EXPECT_EQ(rig.row(5, w + 20, 14), "Comb. / Reg. 1");
  EXPECT_EQ(rig.row(6, w + 20, 14), "Inv /Dir     0");
  EXPECT_EQ(rig.row(19, w + 20, 14), "Turbo1       1");
  EXPECT_EQ(rig.row(24, 0, 63), " Alt: F7-Copy down  F9-Clear macrocell  F10-Clear table  X-Exit");
  EXPECT_EQ(rig.host.titles, 1);
  EXPECT_EQ(rig.cursorCol(), 15);
  EXPECT_EQ(rig.cursorRow(), 5);
}

TEST(PldEditor, Lines0And1Of22v10EditRows0And131OfEveryMacrocell) {
  PldRig rig("85C22V10");
  const int inputs = 22;
  const int lines[] = {11, 13, 15, 17, 19, 19, 17, 15, 13, 11};
  const int base[] = {122, 111, 98, 83, 66, 49, 34, 21, 10, 1};
  for (int m = 0; m < 10; ++m) {
    // Line 0 of row m, line 1 of row m + 1, the last line of row 0: all with "-".
    rig.logic.logic.fillFuses(0);
    rig.press(key::CtrlPgUp).press(key::PgDn, m).press(key::Home).press(key::Home).press(key::Left, 20);
    rig.press(key::Down, m).type("-");                                   // line 0 of row m
    rig.press(key::Down).type("-");                                      // line 1 of row m + 1
    rig.press(key::Home).press(key::Enter).press(key::Enter).type("-");  // the last line of row 0
    rig.run();
    EXPECT_EQ(rig.editor.macrocell(), m);
    EXPECT_EQ(rig.editor.lineCount(), lines[m]);
    EXPECT_EQ(rig.fuse(arrayFuse(m, 0, inputs)), 1) << m;
    EXPECT_EQ(rig.fuse(arrayFuse(m + 1, 131, inputs)), 1) << m;
    EXPECT_EQ(rig.fuse(arrayFuse(0, base[m] + lines[m] - 3, inputs)), 1) << m;
    int set = 0;
    for (uint32_t n = 0; n < 5808; ++n) set += rig.fuse(n);
    EXPECT_EQ(set, 6) << m;  // the three cells' pairs and no other fuse
    // The grid and the panel follow the macrocell's lines.
    const int w = 2 * (lines[m] - 1);
    EXPECT_EQ(rig.row(4, 15, 2 * lines[m] - 1).substr(0, 5), "R P O");
    EXPECT_EQ(rig.row(3, w + 23, 9), "Resources");
    EXPECT_EQ(rig.row(5, w + 20, 8), "Clk inv.");
  }
  // Another macrocell shows what the first one wrote on the shared rows.
  rig.press(key::CtrlPgUp).run();
  EXPECT_EQ(rig.cell(cellColumn(1), PldEditor::kFirstGridRow + 10), '-');
}

TEST(PldEditor, ResourceBitsFollowTheirTypesRules) {
  struct Case {
    const char* device;
    int macrocell;
    std::vector<uint32_t> fuses;  // of the top panel row (the last bit), all set alike
  };
  // 85C220: pairs from 2592; 85C22V10: a = 10 - m, bit 3 at F + 3T + a - 1;
  // 85C060: F + mN + k.
  for (const Case& c :
       {Case{"85C220", 0, {2594, 2595}}, Case{"85C220", 7, {2592 + 2 * 15, 2592 + 2 * 15 + 1}},
        Case{"85C224", 3, {3168 + 2 * 7, 3168 + 2 * 7 + 1}}, Case{"85C22V10", 0, {5808 + 30 + 9}},
        Case{"85C22V10", 9, {5808 + 30}}, Case{"85C060", 2, {6400 + 10 + 4}}, Case{"5AC312", 11, {13600 + 88 + 7}}}) {
    PldRig rig(c.device);
    rig.logic.logic.fillFuses(0);
    rig.press(key::PgDn, c.macrocell).press(key::Tab).type("1");
    rig.run();
    int set = 0;
    for (uint32_t n = 0; n < rig.geometry().fuseCount; ++n) set += rig.fuse(n);
    EXPECT_EQ(set, static_cast<int>(c.fuses.size())) << c.device;
    for (uint32_t f : c.fuses) EXPECT_EQ(rig.fuse(f), 1) << c.device << " " << f;
    // The cursor moved down; Up and "0" clear them again.
    rig.press(key::Up).type("0").run();
    for (uint32_t f : c.fuses) EXPECT_EQ(rig.fuse(f), 0) << c.device << " " << f;
  }

  // 85C22V10 bits 0 and 1 interleave from F; bit 2 follows at F + 2T.
  PldRig rig("85C22V10");
  rig.logic.logic.fillFuses(0);
  rig.press(key::PgDn, 3).press(key::Tab).press(key::Down).type("1").type("1").type("1").run();
  const int a = 10 - 3;
  EXPECT_EQ(rig.fuse(5808 + 20 + a - 1), 1);
  EXPECT_EQ(rig.fuse(5808 + 1 + 2 * (a - 1)), 1);
  EXPECT_EQ(rig.fuse(5808 + 2 * (a - 1)), 1);
}

TEST(PldEditor, TurboRowsAreReachedFromTheLastResourceRowAndWrap) {
  PldRig rig("85C060");                               // five resource rows, two turbo fuses
  rig.press(key::Tab).press(key::Down, 5).type("1");  // Turbo1, moves to Turbo2
  rig.run();
  EXPECT_EQ(rig.fuse(6480), 1);
  EXPECT_EQ(rig.cursorRow(), 20);
  rig.type("1").run();  // Turbo2, wraps to the first row
  EXPECT_EQ(rig.fuse(6481), 1);
  EXPECT_EQ(rig.cursorRow(), 5);
  rig.press(key::Up).run();
  EXPECT_EQ(rig.cursorRow(), 20);
  EXPECT_EQ(rig.row(19, 38, 14), "Turbo1       1");
  EXPECT_EQ(rig.row(20, 38, 14), "Turbo2       1");
  // Tab returns to the grid, where "1" is no cell value.
  rig.press(key::Tab).type("1").run();
  EXPECT_FALSE(rig.editor.inPanel());
  EXPECT_EQ(rig.fuse(0), 0);
}

TEST(PldEditor, GridMovesAndScrolls) {
  PldRig rig("85C090");  // 36 input rows, ten lines
  rig.press(key::Right, 9).run();
  EXPECT_EQ(rig.editor.cursorLine(), 9);
  rig.press(key::Space).run();  // past the last line: the next row
  EXPECT_EQ(rig.editor.cursorLine(), 0);
  EXPECT_EQ(rig.editor.cursorRow(), 1);
  rig.press(key::Left).run();
  EXPECT_EQ(rig.editor.cursorLine(), 9);
  EXPECT_EQ(rig.editor.cursorRow(), 0);
  rig.press(key::Enter).run();
  EXPECT_EQ(rig.editor.cursorLine(), 0);
  rig.press(key::Enter).run();
  EXPECT_EQ(rig.editor.cursorLine(), 9);

  rig.press(key::End).run();  // bottom of the view
  EXPECT_EQ(rig.editor.cursorRow(), 17);
  EXPECT_EQ(rig.editor.firstRow(), 0);
  rig.press(key::End).run();  // the next 18 rows
  EXPECT_EQ(rig.editor.firstRow(), 18);
  EXPECT_EQ(rig.row(5, 1, 13), "I/O (pin 9)  ");
  rig.press(key::Down).press(key::End).run();  // never beyond 36 - 18
  EXPECT_EQ(rig.editor.firstRow(), 18);
  rig.press(key::Home).press(key::Up).run();
  EXPECT_EQ(rig.editor.firstRow(), 17);
  EXPECT_EQ(rig.editor.cursorRow(), 0);
  rig.press(key::Home).run();
  EXPECT_EQ(rig.editor.firstRow(), 0);
  rig.press(key::Up).press(key::Enter).press(key::Left).run();  // the map's first cell stays
  EXPECT_EQ(rig.editor.cursorRow(), 0);
  EXPECT_EQ(rig.editor.cursorLine(), 0);
  rig.press(key::End).press(key::End).press(key::End).press(key::Enter).press(key::Right).run();
  EXPECT_EQ(rig.editor.firstRow(), 18);  // the last cell stays too
  EXPECT_EQ(rig.editor.cursorLine(), 9);
}

TEST(PldEditor, MacrocellCommands) {
  PldRig rig("85C220");
  rig.logic.logic.fillFuses(0);
  // Alt-F7 copies the cell into the same line of every following row.
  rig.press(key::Down, 3).press(key::Right, 2).type("L").press(key::Left).press(key::AltF7).run();
  for (int r = 0; r < 18; ++r) {
    EXPECT_EQ(rig.fuse(arrayFuse(r, 2, 18)), 0) << r;
    EXPECT_EQ(rig.fuse(arrayFuse(r, 2, 18) + 1), r >= 3 ? 1 : 0) << r;
  }
  EXPECT_EQ(rig.row(22, 14, 6), " . . L");

  // Alt-F9 clears the macrocell's cells and resource bits, nothing else.
  rig.logic.logic.fillFuses(1);
  rig.press(key::PgDn).press(key::AltF9).run();
  for (uint32_t n = 0; n < 2916; ++n) {
    const bool cell = n >= 324 && n < 648;  // product lines 9-17
    const bool resource = n >= 2596 && n < 2600;
    EXPECT_EQ(rig.fuse(n), cell || resource ? 0 : 1) << n;
  }
  EXPECT_EQ(rig.row(3, 20, 12), "MacroCell 2 ");

  // Alt-F10 clears the whole plane, bits that are no fuses included.
  rig.logic.logic.fillFuses(1);
  rig.press(key::AltF10).run();
  const FuseMap& map = rig.logic.logic.fuseMap();
  for (uint32_t b = 0; b < map.planeSize(); ++b) ASSERT_EQ(map.statePlane()[b], 0) << b;
  bool someNonFuse = false;
  for (uint32_t b = 0; b < map.planeSize(); ++b) someNonFuse |= map.presentPlane()[b] != 0xFF;
  EXPECT_TRUE(someNonFuse);  // the plane does hold bits that are not fuses
  EXPECT_EQ(rig.row(5, 14, 18), " . . . . . . . . .");
}

TEST(PldEditor, MacrocellPagesAndThe5ac312InputsPage) {
  // Every run enters the editor anew, so each script starts from the last macrocell.
  PldRig rig("5AC312");
  rig.press(key::CtrlPgDn).run();
  EXPECT_EQ(rig.editor.macrocell(), 11);
  EXPECT_EQ(rig.row(3, 20, 12), "MacroCell 12");
  rig.press(key::CtrlPgDn).press(key::PgDn).run();
  ASSERT_TRUE(rig.editor.inputsPage());
  EXPECT_EQ(rig.row(3, 20, 10), "Inputs    ");
  EXPECT_EQ(rig.row(4, 15, 16), "0 1 2 3 4 5 6 7 ");
  EXPECT_EQ(rig.row(3, 14 + 23, 9), "Resources");
  EXPECT_EQ(rig.row(5, 14 + 20, 9), "Letch/Reg");
  EXPECT_EQ(rig.row(6, 14 + 20, 9), "Asyn/Sync");
  EXPECT_EQ(rig.row(19, 14 + 20, 6), "      ");

  // Its grid holds the product lines behind the macrocells' 192; it is the last page.
  rig.press(key::CtrlPgDn).press(key::PgDn).press(key::PgDn).press(key::Right, 7).type("H").run();
  EXPECT_TRUE(rig.editor.inputsPage());
  EXPECT_EQ(rig.fuse(arrayFuse(0, 192 + 7, 34)), 1);
  EXPECT_EQ(rig.fuse(arrayFuse(0, 192 + 7, 34) + 1), 0);
  // Its panel: bit k of row j is fuse fuseCount - 2 - 8j - k.
  rig.press(key::CtrlPgDn).press(key::PgDn).press(key::Tab).press(key::Right, 3).type("1");
  rig.press(key::Down).press(key::Right, 9).type("1").run();
  EXPECT_EQ(rig.fuse(13713 - 2 - 3), 1);
  EXPECT_EQ(rig.fuse(13713 - 2 - 8 - 7), 1);
  EXPECT_EQ(rig.row(5, 14 + 33, 8), "00010000");
  EXPECT_EQ(rig.row(6, 14 + 33, 8), "00000001");
  EXPECT_EQ(rig.cursorCol(), 14 + 33 + 7);

  rig.press(key::CtrlPgDn).press(key::PgDn).press(key::PgUp).run();
  EXPECT_FALSE(rig.editor.inputsPage());
  EXPECT_EQ(rig.editor.macrocell(), 11);
  // Entering again with the inputs page active starts at macrocell 1.
  EXPECT_EQ(rig.press(key::PgDn).press(key::Esc).run(), 0);
  ASSERT_TRUE(rig.editor.inputsPage());
  rig.run();
  EXPECT_FALSE(rig.editor.inputsPage());
  EXPECT_EQ(rig.editor.macrocell(), 0);
  EXPECT_EQ(rig.row(3, 20, 12), "MacroCell 1 ");

  // Other types have no page behind their last macrocell.
  PldRig other("85C060");
  other.press(key::CtrlPgDn).press(key::PgDn).press(key::PgDn).run();
  EXPECT_EQ(other.editor.macrocell(), 15);
  EXPECT_FALSE(other.editor.inputsPage());
  other.press(key::PgUp).press(key::CtrlPgUp).press(key::PgUp).run();
  EXPECT_EQ(other.editor.macrocell(), 0);
}

// What the editor shows is what a loaded JEDEC file holds.
TEST(PldEditor, ShowsTheFusesOfALoadedJedecFile) {
  PldRig rig("85C060");
  const auto fuses = rig.loadRandomJedec(7);

  const int inputs = 20, lines = 10, resources = 5;
  for (int m : {0, 3, 15}) {
    for (int first : {0, 2}) {
      rig.press(key::CtrlPgUp).press(key::PgDn, m).press(key::Home).press(key::Home);
      if (first != 0) rig.press(key::End).press(key::End);
      rig.run();
      ASSERT_EQ(rig.editor.firstRow(), first);
      for (int s = 0; s < 18; ++s) {
        for (int l = 0; l < lines; ++l) {
          const uint32_t f = arrayFuse(first + s, m * lines + l, inputs);
          EXPECT_EQ(rig.cell(cellColumn(l), 5 + s), cellChar(fuses[f], fuses[f + 1])) << m << " " << s << " " << l;
        }
      }
      for (int i = 0; i < resources; ++i)
        EXPECT_EQ(rig.cell(18 + 33, 5 + i), '0' + fuses[6400 + m * resources + resources - 1 - i]) << i;
      EXPECT_EQ(rig.cell(18 + 33, 19), '0' + fuses[6480]);
      EXPECT_EQ(rig.cell(18 + 33, 20), '0' + fuses[6481]);
    }
  }
}

TEST(PldEditor, GlobalKeysStateAndRedraws) {
  PldRig rig("85C220");
  rig.press(key::PgDn, 2).press(key::Down, 4).press(key::Right, 3);
  EXPECT_EQ(rig.press(key::Esc).run(), 0);
  EXPECT_EQ(rig.row(24, 0, 6), "      ");  // its status line is gone
  EXPECT_EQ(rig.press(key::F10).run(), key::F10);
  EXPECT_EQ(rig.press(key::AltF).run(), key::AltF);
  EXPECT_EQ(rig.editor.macrocell(), 2);
  EXPECT_EQ(rig.cursorRow(), 9);
  EXPECT_EQ(rig.cursorCol(), 21);

  // A command key runs the main menu's command; the fuses it changed are shown.
  rig.host.onCommand = [&](uint16_t) {
    rig.setFuse(arrayFuse(4, 2 * 9 + 3, 18), 1);
    rig.setFuse(arrayFuse(4, 2 * 9 + 3, 18) + 1, 1);
    return 1;
  };
  EXPECT_EQ(rig.press(key::F5).run(), kStopped);
  EXPECT_EQ(rig.host.commandKeys, std::vector<uint16_t>{key::F5});
  EXPECT_EQ(rig.cell(21, 9), '-');

  // A refresh from outside: the data redraw, and the full one after a device change.
  rig.setFuse(arrayFuse(4, 2 * 9 + 3, 18), 0);
  rig.flags |= dataChanged;
  rig.editor.dataRedraw();
  EXPECT_EQ(rig.cell(21, 9), 'L');
  EXPECT_FALSE(rig.flags & dataChanged);
  ASSERT_TRUE(rig.logic.select("85C060"));
  rig.editor.dataRedraw();
  EXPECT_EQ(rig.row(4, 15, 19), "0 1 2 3 4 5 6 7 R O");
  EXPECT_EQ(rig.editor.macrocell(), 0);  // a new device starts afresh
}

TEST(PldEditor, Mouse) {
  PldRig rig("85C220");
  rig.click(15 + 6, 8).run();
  EXPECT_EQ(rig.editor.cursorLine(), 3);
  EXPECT_EQ(rig.editor.cursorRow(), 3);
  rig.click(16 + 33, 19).run();  // the turbo row
  EXPECT_TRUE(rig.editor.inPanel());
  EXPECT_EQ(rig.cursorRow(), 19);
  rig.type("1").run();
  EXPECT_EQ(rig.fuse(2915), 1);
  // A click on a status-line entry is the Alt key it names.
  rig.logic.logic.fillFuses(1);
  rig.click(25, 24).run();
  EXPECT_EQ(rig.fuse(0), 0);
  EXPECT_EQ(rig.fuse(1000), 1);
  EXPECT_TRUE(rig.host.commandKeys.empty());
}

TEST(PldEditor, RefusesWhatItCannotShow) {
  PldRig rig("5AC324");  // a PLD type without macrocell data
  EXPECT_EQ(rig.press(key::Right).run(), 0);
  EXPECT_EQ(rig.keys.remaining(), 1u);
  PldRig missing("85C220");
  missing.logic.host.storeMissing = true;
  EXPECT_EQ(missing.run(), 0);
  EXPECT_EQ(missing.logic.host.refusals, 1);
}

TEST(PldEditor, BothEditionsTextsFitTheirPlaces) {
  for (const Edition* e : {&englishEdition(), &russianEdition()}) {
    const EditorsTexts& t = *e->editors;
    size_t status = 0;
    for (const char* s : t.pldStatus) status += std::strlen(s);
    EXPECT_LE(status, 80u) << e->id;
    for (const char* s : t.pldResourceLabels) EXPECT_LE(std::strlen(s), 12u) << e->id << " " << s;
    for (const char* s : t.pldTurbo) EXPECT_LE(std::strlen(s), 12u) << e->id;
    for (const char* s : t.pldInputRows) EXPECT_LE(std::strlen(s), 12u) << e->id;
    for (const char* s : t.pldRowLabels) EXPECT_EQ(std::strlen(s), 3u) << e->id;
    char pin[32];
    EXPECT_LE(std::snprintf(pin, sizeof pin, t.pldPin, 40), 10) << e->id;
    EXPECT_LT(20 + static_cast<int>(std::strlen(t.pldMacrocell)), t.pldMacrocellNumberColumn) << e->id;
    EXPECT_LE(std::strlen(t.pldInputs), 12u) << e->id;
    // The title ends before the device title of a name of up to 11 characters.
    EXPECT_LT(t.pldTitleColumn + static_cast<int>(std::strlen(t.pldTitle)), 56) << e->id;
  }
  // The Russian screen, once.
  PldRig rig("85C220", russianEdition());
  rig.run();
  const EditorsTexts& ru = *russianEdition().editors;
  EXPECT_EQ(rig.row(1, ru.pldTitleColumn, static_cast<int>(std::strlen(ru.pldTitle))), ru.pldTitle);
  EXPECT_EQ(rig.row(3, 20, static_cast<int>(std::strlen(ru.pldMacrocell))), ru.pldMacrocell);
  EXPECT_EQ(rig.row(3, ru.pldMacrocellNumberColumn, 2), "1 ");
}

}  // namespace
}  // namespace rz::testing
