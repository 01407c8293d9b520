/*
 * Drives the PAL term editor with scripted keys and clicks and reads back screen cells, fuses and
 * cursor, then checks the chip compare, the fuse listing and the texts of both languages. The
 * screen and key cases build a Rig, queue input with press, type or click, and call run, which
 * works through the queue and leaves the screen to be read. Editor, array and fuse map live on
 * between runs, so a later step in a test starts from where the earlier one ended. Expected cells
 * are worked out here from a plain fuse vector. The compare runs first on a fake link holding a
 * 256-byte chip image and then on the simulator, and in both the link address has to stand at 0
 * before it starts.
 */
#include "logic/pal_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "logic/fuse_map.h"
#include "logic_sim_fixture.h"
#include "term_editor_fixture.h"
#include "texts/cp866.h"

namespace rz {
namespace testing {
// Tells the shared rig how to build a PalArray over its own fuse map, device, link and host, with
// the edition's editor texts. It has to stand before the first use that instantiates this member,
// because the language allows no explicit specialization after that.
template <>
PalArray TermEditorRig<PalArray, PalEditor>::makeArray() {
  return PalArray(logic.logic.fuseMap(), logic.dev, logic.link, logic.host, *edition.editors);
}
}  // namespace testing

namespace {

using Rig = testing::TermEditorRig<PalArray, PalEditor>;
using testing::kStopped;
using testing::LogicRig;

// The single vertical line of the DOS box-drawing characters, one byte in code page 866, so string
// lengths here equal screen columns.
const std::string kBar = "\xB3";
// Display column k shows the fuses 2 Q[k] and 2 Q[k] + 1 of its term's row.
constexpr int kQ[16] = {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};

// A term owns 32 fuses, two for each of its 16 columns: term 9, column 15 gives 288 + 30 = 318,
// the first of the pair 318 and 319.
int fuseOf(int term, int column) { return 32 * term + 2 * kQ[column]; }
// The pair forms a two-bit index with the first fuse as the low bit: neither set is '.', the first
// alone 'L', the second alone 'H', both '-'.
char cellOf(const std::vector<uint8_t>& fuses, int term, int column) {
  const int f = fuseOf(term, column);
  return ".LH-"[fuses[static_cast<size_t>(f)] | fuses[static_cast<size_t>(f) + 1] << 1];
}
std::string cellsOf(const std::vector<uint8_t>& fuses, int term) {
  std::string s;
  for (int k = 0; k < 16; ++k) s += cellOf(fuses, term, k);
  return s;
}
// The screen row of a term's line, and the column of a cell's character.
int rowOf(const Rig& r, int term) { return PalEditor::kFirstLineRow + r.editor.lineOf(term); }
// A cell is three screen columns wide, its character in the third: column 0 is at 9, column 5 at
// 24 and column 15 at 54.
int colOf(int column) { return 9 + 3 * column; }
// Reads what the last run drew, so the term has to be in view at that moment.
std::string screenCells(const Rig& r, int term) {
  std::string s;
  for (int k = 0; k < 16; ++k) s += static_cast<char>(r.ch(colOf(k), rowOf(r, term)));
  return s;
}

// ---------------------------------------------------------------- screen

TEST(PalEditorScreen, FramesHeadsLabelsAndStatusLine) {
  // No key is queued, so run draws the opening screen and comes back with kStopped.
  Rig r("PAL16L8");
  EXPECT_EQ(r.run(), kStopped);
  EXPECT_EQ(r.ch(0, 1), 0xDA);
  EXPECT_EQ(r.ch(56, 1), 0xC2);
  EXPECT_EQ(r.ch(79, 1), 0xBF);
  EXPECT_EQ(r.ch(56, 23), 0xC1);
  EXPECT_EQ(r.row(1, 27, 12), " PAL Editor ");
  EXPECT_EQ(r.attr(27, 1), r.tui.colour(titleColour));
  EXPECT_EQ(r.host.titles, 1);
  // Four characters of label from column 2, the bar at column 6, then 16 pins of three columns: 4
  // + 1 + 48 = 53. Columns 8 and 15 are the inputs A8 and A9 on pins 01 and 11, on either side of
  // the feedback pins B1 to B6.
  EXPECT_EQ(r.row(3, 2, 53), "Pins" + kBar + " 02 03 04 05 06 07 08 09 01 18 17 16 15 14 13 11");
  EXPECT_EQ(r.row(4, 4, 51), "NO" + kBar + " A0 A1 A2 A3 A4 A5 A6 A7 A8 B1 B2 B3 B4 B5 B6 A9");
  EXPECT_EQ(r.ch(0, 5), 0xC3);
  EXPECT_EQ(r.ch(6, 5), 0xC5);
  EXPECT_EQ(r.ch(56, 5), 0xB4);
  std::string empty;
  for (int k = 0; k < 16; ++k) empty += "  .";
  EXPECT_EQ(r.row(6, 0, 57), kBar + "OE 00" + kBar + empty + " " + kBar);
  // In the first group term t is on row 6 + t. Terms 3 and 4 carry the output's name and pin
  // number, as term 0 carries OE.
  EXPECT_EQ(r.row(9, 0, 7), kBar + "B0 03" + kBar);
  EXPECT_EQ(r.row(10, 0, 7), kBar + "19 04" + kBar);
  EXPECT_EQ(r.row(13, 0, 7), kBar + "   07" + kBar);
  // A separator follows every eighth term.
  EXPECT_EQ(r.ch(0, 14), 0xC3);
  EXPECT_EQ(r.ch(6, 14), 0xC5);
  EXPECT_EQ(r.ch(30, 14), 0xC4);
  // The separator has used up a row, so in the second group term t is on row 7 + t, and term 15
  // fills row 22, the last of the 17 lines.
  EXPECT_EQ(r.row(15, 0, 7), kBar + "OE 08" + kBar);
  EXPECT_EQ(r.row(22, 0, 7), kBar + "   15" + kBar);
  EXPECT_EQ(r.attr(1, 6), r.tui.colour(titleColour)) << "OE in the highlight colour";
  EXPECT_EQ(r.attr(1, 9), r.tui.colour(editorTextColour));
  EXPECT_EQ(r.attr(9, 6), r.tui.colour(editorMarkColour)) << "the cursor's cell";
  EXPECT_EQ(r.attr(12, 6), r.tui.colour(editorTextColour));
  EXPECT_EQ(r.cursorCol(), 9);
  EXPECT_EQ(r.cursorRow(), 6);
  // The side panel describes the cell under the cursor: term 0, column 0 is input A0 on pin 02,
  // with the fuses 0 and 1.
  EXPECT_EQ(r.row(3, 58, 12), "Term      00");
  EXPECT_EQ(r.row(4, 58, 12), "Input     A0");
  EXPECT_EQ(r.row(5, 58, 12), "Pin       02");
  EXPECT_EQ(r.row(6, 58, 19), "Fuses     0000 0001");
  EXPECT_EQ(r.row(24, 0, 73), " Alt: F4-Insert  F5-Delete  F8-Store  F9-Restore  F10-Clear table  X-Exit");
}

// Term 0 of a group is its output enable only where the output is
// bidirectional: "OE" there, blank before a registered output.
TEST(PalEditorScreen, VariantsNameTheirColumnsAndOutputs) {
  // The group vector has 24 entries, three for each of the eight outputs, and is compared as a
  // whole so that a mismatch prints the labels together.
  struct Case {
    const char* device;
    std::string names8to15;
    std::vector<std::string> group;  // labels of terms 0, 3 and 4 of each group, in order
  } cases[] = {
      {"PAL16R4", " B0 B1 T2 T3 T4 T5 B6 B7", {"OE", "B0", "19", "OE", "B1", "18", "  ", "T2", "17", "  ", "T3", "16",
                                               "  ", "T4", "15", "  ", "T5", "14", "OE", "B6", "13", "OE", "B7", "12"}},
      {"1556HP6", " B0 T1 T2 T3 T4 T5 T6 B7", {"OE", "B0", "19", "  ", "T1", "18", "  ", "T2", "17", "  ", "T3", "16",
                                               "  ", "T4", "15", "  ", "T5", "14", "  ", "T6", "13", "OE", "B7", "12"}},
      {"PAL16R8", " T0 T1 T2 T3 T4 T5 T6 T7", {"  ", "T0", "19", "  ", "T1", "18", "  ", "T2", "17", "  ", "T3", "16",
                                               "  ", "T4", "15", "  ", "T5", "14", "  ", "T6", "13", "  ", "T7", "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Rig r(c.device);
    r.run();
    // In these variants columns 8 to 15 are headed by pins 19 down to 12, where the PAL16L8 has
    // 01, 18 to 13 and 11.
    EXPECT_EQ(r.row(3, 7, 48), " 02 03 04 05 06 07 08 09 19 18 17 16 15 14 13 12");
    EXPECT_EQ(r.row(4, 31, 24), c.names8to15);
    std::vector<std::string> labels;
    for (int g = 0; g < 8; ++g)
      for (int t : {8 * g, 8 * g + 3, 8 * g + 4}) labels.push_back(r.array.label(t));
    EXPECT_EQ(labels, c.group);
    EXPECT_EQ(r.row(6, 1, 2), c.group[0]);
    EXPECT_EQ(r.attr(1, 6), r.tui.colour(c.group[0] == "OE" ? titleColour : editorTextColour));
  }
}

// The cells show the fuses of a loaded JEDEC file, every term of the map.
TEST(PalEditorScreen, ShowsTheFusesOfALoadedJedecFile) {
  Rig r("PAL16L8");
  // 64 terms of 32 fuses make 2048. The fixed seed gives the same map each time the test runs.
  const auto fuses = LogicRig::randomFuses(2048, 7);
  ASSERT_EQ(r.logic.load(Rig::jedec(fuses)), kLogicOk);
  for (int first : {0, 16, 32, 48}) {
    SCOPED_TRACE(first);
    r.run();
    ASSERT_EQ(r.editor.firstTerm(), first);
    for (int t = first; t < first + 16; ++t) EXPECT_EQ(screenCells(r, t), cellsOf(fuses, t)) << "term " << t;
    // Handled by the run of the next pass; the key queued in the last pass is left unread.
    r.press(key::PgDn);
  }
}

// ---------------------------------------------------------------- keys

TEST(PalEditorKeys, CellKeysSetTheFusePairAndMoveRight) {
  Rig r("PAL16L8");
  // Column 3 is the pair 12 and 13, as 2 * kQ[3] = 12. Setting both beforehand gives the '.' key
  // something to clear; on an empty map its effect could not be told from no effect.
  r.logic.logic.setFuse(1, 12);
  r.logic.logic.setFuse(1, 13);
  // The small l and the capital H show that letters are taken in either case.
  r.type("lH-.");
  r.run();
  EXPECT_EQ(r.logic.fuses()[0], 1);
  EXPECT_EQ(r.logic.fuses()[1], 0);
  EXPECT_EQ(r.logic.fuses()[4], 0);  // column 1 is the fuse pair 4, 5
  EXPECT_EQ(r.logic.fuses()[5], 1);
  EXPECT_EQ(r.logic.fuses()[8], 1);
  EXPECT_EQ(r.logic.fuses()[9], 1);
  EXPECT_EQ(r.logic.fuses()[12], 0);
  EXPECT_EQ(r.logic.fuses()[13], 0);
  EXPECT_EQ(r.row(6, 7, 12), "  L  H  -  .");
  EXPECT_EQ(r.editor.cursorColumn(), 4);
  EXPECT_EQ(r.row(4, 68, 2), "A4");

  // Enter to the first column, then to the last; a cell there continues on
  // the next term; Left goes back to the end of the previous one.
  r.press(key::Enter).press(key::Enter).type("H");
  r.run();
  EXPECT_EQ(r.logic.fuses()[31], 1) << "column 15 is the fuse pair 30, 31";
  EXPECT_EQ(r.editor.cursorTerm(), 1);
  EXPECT_EQ(r.editor.cursorColumn(), 0);
  r.press(key::Left);
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 0);
  EXPECT_EQ(r.editor.cursorColumn(), 15);
  EXPECT_EQ(r.cursorCol(), colOf(15));
  r.press(key::Home);
  r.run();
  EXPECT_EQ(r.editor.cursorColumn(), 0);
  // End goes to column 15, Right steps on to term 1, column 0, and Up returns to term 0 in that
  // column, so the last Left is pressed on the first cell of the map.
  r.press(key::End).press(key::Right).press(key::Up).press(key::Left);
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 0) << "Left from the first cell of the map stays";
  EXPECT_EQ(r.editor.cursorColumn(), 0);
  r.press(key::Left);
  r.run();
  EXPECT_EQ(r.editor.cursorColumn(), 0);
}

// Down and Up scroll by terms over the separators; PgUp and PgDn move the
// view by 16 terms, by 15 when it starts just after a separator, keeping the
// cursor's line unless a separator lies there.
TEST(PalEditorKeys, ScrollingAndPaging) {
  Rig r("PAL16L8");
  // The view has 17 lines, separators included. Starting at term 1 it ends with the separator
  // after term 15, so showing term 16 takes a start at 2: six terms, a separator, eight terms, a
  // separator and term 16, 6 + 1 + 8 + 1 + 1 = 17.
  for (int i = 0; i < 16; ++i) r.press(key::Down);
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 16);
  EXPECT_EQ(r.editor.firstTerm(), 2);
  EXPECT_EQ(r.cursorRow(), 22);
  EXPECT_EQ(r.row(6, 1, 5), "   02");
  EXPECT_EQ(r.ch(0, 12), 0xC3) << "the separator after term 7";

  for (int i = 0; i < 7; ++i) r.press(key::Up);  // term 9, on line 8
  r.press(key::PgUp);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 0);
  EXPECT_EQ(r.editor.cursorTerm(), 7) << "line 8 is a separator now: one line up";

  for (int i = 0; i < 9; ++i) r.press(key::Down);  // term 16, view from 2
  // The cursor rises past the top of the view, which follows it one term, from 2 to 1.
  for (int i = 0; i < 15; ++i) r.press(key::Up);   // term 1, view from 1
  r.run();
  ASSERT_EQ(r.editor.firstTerm(), 1);
  EXPECT_EQ(r.ch(0, 22), 0xC3) << "a view from term 1 ends with a separator";
  for (int i = 0; i < 7; ++i) r.press(key::Down);  // term 8, on line 8
  r.press(key::PgDn);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 16) << "15 terms";
  EXPECT_EQ(r.editor.cursorTerm(), 24) << "line 8 is a separator now: one line down";

  r.press(key::PgDn).press(key::PgDn);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 48);
  EXPECT_EQ(r.editor.cursorTerm(), 56);
  r.press(key::CtrlPgUp);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 0);
  EXPECT_EQ(r.editor.cursorTerm(), 8);
  r.press(key::CtrlPgDn);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 48);
  EXPECT_EQ(r.editor.cursorTerm(), 56);
  EXPECT_EQ(r.row(22, 1, 5), "   63");
}

// `first` (unless 0), Down `n` times, then `last`.
std::vector<uint16_t> downs(uint16_t first, int n, uint16_t last) {
  std::vector<uint16_t> keys;
  // A first of 0 stands for no leading key, for cases that begin at term 0.
  if (first != 0) keys.push_back(first);
  keys.insert(keys.end(), static_cast<size_t>(n), key::Down);
  keys.push_back(last);
  return keys;
}

// Insert, delete and exchange move whole terms across the groups; Alt-F4 on
// the last term only clears it.
TEST(PalEditorKeys, TermOperations) {
  // The source function maps a new position to the old one. For the insert on 5, source(5) is -1,
  // source(6) is 5 and source(63) is 62, so the old term 63 drops out. The delete pulls later
  // terms up and leaves 63 empty.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    std::function<int(int)> source;  // the term of the old map each term shows afterwards, -1 empty
    int cursor;
  } cases[] = {
      {"insert on 63", downs(key::CtrlPgDn, 15, key::AltF4), [](int t) { return t == 63 ? -1 : t; }, 63},
      {"insert on 5", downs(0, 5, key::AltF4), [](int t) { return t < 5    ? t
                                                                  : t == 5 ? -1
                                                                           : t - 1; }, 5},
      {"delete 60", downs(key::CtrlPgDn, 12, key::AltF5), [](int t) { return t < 60    ? t
                                                                             : t == 63 ? -1
                                                                                       : t + 1; }, 60},
      {"exchange 8 with 7",
       {key::PgDn, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::AltF6},
       [](int t) { return t == 7   ? 8
                          : t == 8 ? 7
                                   : t; },
       7},
      {"exchange 7 with 8", downs(0, 7, key::AltF7), [](int t) { return t == 7   ? 8
                                                                        : t == 8 ? 7
                                                                                 : t; }, 8},
      {"exchange 0 upwards", {key::AltF6}, [](int t) { return t; }, 0},
      {"store 2, write into 50",
       {key::Down, key::Down, key::AltF8, key::CtrlPgDn, key::AltF9},
       [](int t) { return t == 50 ? 2 : t; },
       50},
      {"clear", {key::AltF10}, [](int) { return -1; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r("PAL16R6");
    const auto fuses = LogicRig::randomFuses(2048, 11);
    r.logic.setFuses(fuses);
    std::vector<PalArray::Term> before;
    // Taken before the keys run, because the editor changes the map in place.
    for (int t = 0; t < 64; ++t) before.push_back(r.array.term(t));
    for (uint16_t k : c.keys) r.press(k);
    r.run();
    // The whole map is compared, so a change outside the terms an operation should touch shows up
    // too.
    for (int t = 0; t < 64; ++t) {
      const int from = c.source(t);
      EXPECT_EQ(r.array.term(t), from < 0 ? PalArray::Term{} : before[static_cast<size_t>(from)]) << "term " << t;
    }
    EXPECT_EQ(r.editor.cursorTerm(), c.cursor);
    // The fuses may be right while the screen is stale, so the cursor's line is checked against
    // the array as well.
    EXPECT_EQ(screenCells(r, c.cursor), PalArray::cells(r.array.term(c.cursor)));
  }
}

TEST(PalEditorKeys, MouseClicks) {
  Rig r("PAL16L8");
  r.click(colOf(5), 8);  // term 2
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 2);
  EXPECT_EQ(r.editor.cursorColumn(), 5);
  r.click(colOf(9), 14).click(3, 10).click(65, 8);  // a separator, the label, the panel
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 2);
  EXPECT_EQ(r.editor.cursorColumn(), 5);
  r.click(20, 23);  // below the terms
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 16);
  EXPECT_EQ(r.editor.cursorTerm(), 18);
  r.click(20, 4);  // above them
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 0);
  EXPECT_EQ(r.editor.cursorTerm(), 2);
}

// Menu-bar keys leave with the key, Esc with 0, F10 with F10; command keys
// run and the cells show what they changed; the state stays for the next
// opening.
TEST(PalEditorKeys, GlobalKeysAndStateBetweenOpenings) {
  Rig r("PAL16L8");
  // Stands for a command run from inside the editor. Fuse 97 is the second of term 3, column 0, so
  // that cell has to turn into H; dataChanged asks for the redraw, and the editor clears the flag.
  r.host.onCommand = [&](uint16_t) {
    r.logic.logic.setFuse(1, 32 * 3 + 1);
    r.flags |= dataChanged;
    return 1;
  };
  // Down and Right put the cursor on term 1, column 1, the position the later openings have to
  // find again.
  r.press(key::Down).press(key::Right).press(key::F5).press(key::AltD);
  EXPECT_EQ(r.run(), key::AltD);
  EXPECT_EQ(r.host.commandKeys, std::vector<uint16_t>{key::F5});
  EXPECT_EQ(r.ch(colOf(0), rowOf(r, 3)), 'H');
  EXPECT_EQ(r.flags & dataChanged, 0);

  r.press(key::Esc);
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.editor.cursorTerm(), 1);
  EXPECT_EQ(r.editor.cursorColumn(), 1);
  // Raised while the editor is closed, so the next opening has to take it up and clear it.
  r.flags |= editorLayoutChanged;
  r.press(key::F10);
  EXPECT_EQ(r.run(), key::F10);
  EXPECT_EQ(r.flags & editorLayoutChanged, 0);
  EXPECT_EQ(r.cursorCol(), colOf(1));
  EXPECT_EQ(r.cursorRow(), 7);
}

// ---------------------------------------------------------------- compare

// The chip's map: second-fuse words at 0, first-fuse words at 128, as the
// fuse map store holds them.
std::vector<uint8_t> chipOf(Rig& r) {
  // 2048 fuses take 256 bytes. They are returned as a copy, so a test can alter the chip's image
  // and leave the map as it is.
  const uint8_t* plane = r.logic.logic.fuseMap().statePlane();
  return std::vector<uint8_t>(plane, plane + 256);
}

TEST(PalCompare, FirstDifferenceInTerm40) {
  Rig r("PAL16L8");
  const auto fuses = LogicRig::randomFuses(2048, 3);
  r.logic.setFuses(fuses);
  r.logic.link.chip = chipOf(r);
  // Term 40's second-fuse word is at byte 80, with column 0 in bit 0 of its first byte. Below,
  // term 50's first-fuse word is at 128 + 100, with column 15 in the top bit of the second byte,
  // 229.
  r.logic.link.chip[2 * 40] ^= 0x01;            // term 40: the second fuse of column 0
  r.logic.link.chip[128 + 2 * 50 + 1] ^= 0x80;  // term 50: the first fuse of column 15
  // The result is the number of differing terms. A box is shown for each as it is found, so its
  // count line reads 1 and then 2.
  EXPECT_EQ(r.array.comparePalArray(1), 2);

  auto& boxes = r.logic.host.boxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, MessageKind::Warning);
  EXPECT_EQ(boxes[0].title, "");
  ASSERT_EQ(boxes[0].lines.size(), 4u);
  EXPECT_EQ(boxes[0].lines[0].text, "1 difference's found");
  EXPECT_EQ(boxes[0].lines[1].text, std::string(24, '\xC4'));
  std::string chipCells = cellsOf(fuses, 40);
  // The chip's cell 0 is the buffer's with the second fuse inverted, packed into bit 1 as in
  // cellOf.
  chipCells[0] = ".LH-"[fuses[32 * 40] | (fuses[32 * 40 + 1] ^ 1) << 1];
  EXPECT_EQ(boxes[0].lines[2].text, "Buf.:40" + kBar + cellsOf(fuses, 40));
  EXPECT_EQ(boxes[0].lines[3].text, "PAL :40" + kBar + chipCells);
  EXPECT_EQ(boxes[1].lines[0].text, "2 difference's found");
  EXPECT_EQ(boxes[1].lines[2].text.substr(0, 7), "Buf.:50");

  // Two reads of 128 bytes, the second at 128, and the bar at 50 and 100 %.
  const auto reads = r.logic.link.commands('R');
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].data.size(), 128u);
  EXPECT_EQ(reads[1].address, 128u);
  EXPECT_EQ(r.logic.link.bars, (std::vector<int>{50, 100}));
}

TEST(PalCompare, WritabilityEscapeAndLinkFailure) {
  Rig r("PAL16R4");
  r.logic.setFuses(LogicRig::randomFuses(2048, 5));
  std::vector<uint8_t> chip = chipOf(r);
  // A fuse set on the chip that the map lacks counts; one the map has that
  // the chip lacks can still be written. The two lie in different words.
  const uint8_t* plane = r.logic.logic.fuseMap().statePlane();
  const auto lacking = std::find_if(plane, plane + 256, [](uint8_t b) { return b != 0xFF; }) - plane;
  // (lacking | 1) + 1 is the first byte of the next word: 2 when lacking is 0 or 1, 4 when it is 2
  // or 3.
  const auto having = std::find_if(plane + (lacking | 1) + 1, plane + 256, [](uint8_t b) { return b != 0; }) - plane;
  // find_if gives 256 when nothing is found, which would index past the end of the chip image.
  ASSERT_LT(having, 256);
  chip[static_cast<size_t>(lacking)] = 0xFF;
  chip[static_cast<size_t>(having)] = 0x00;
  r.logic.link.chip = chip;
  // Mode 2 leaves out fuses that programming could still add, so one of the two changes counts;
  // mode 1 below counts both.
  EXPECT_EQ(r.array.comparePalArray(2), 1);
  // The compare reads its first half from wherever the address stands and then moves it to 128 for
  // the second, so a repeat has to start from 0 again.
  r.logic.link.address = 0;
  EXPECT_EQ(r.array.comparePalArray(1), 2);
  r.logic.host.boxes.clear();
  r.logic.host.keys = {key::Esc};
  r.logic.link.address = 0;
  EXPECT_EQ(r.array.comparePalArray(1), 1) << "Esc in the first box";
  EXPECT_EQ(r.logic.host.boxes.size(), 1u);

  r.logic.link.address = 0;
  r.logic.link.calls = 0;
  // Counted from the zero just set: call 1 reads the first half, call 2 sets the address for the
  // second.
  r.logic.link.failAtCall = 2;  // the address of the first-fuse words
  EXPECT_EQ(r.array.comparePalArray(1), -1);
}

// Through the simulator: the chip answers its array in the two halves the
// compare reads.
struct PalOnSim : testing::LogicOnSim {
  // gtest's ASSERT macros return without a value and so do not compile in a function with a
  // result; EXPECT is used instead.
  int32_t compare(int mode) {
    EXPECT_EQ(link.link_set_address_or_report(0), 0);  // as the operation's prologue leaves it
    return array.comparePalArray(mode);
  }
  // The base class's members are constructed before this one, so the initialisers can name them.
  // The chip is chosen later, when a test calls use.
  PalArray array{logic.fuseMap(), device, logicLink, host, *englishEdition().editors};
};

TEST_F(PalOnSim, ComparesWithTheProgrammedChip) {
  use("PAL16L8");
  const auto fuses = LogicRig::randomFuses(2048, 9);
  for (uint32_t n = 0; n < fuses.size(); ++n) logic.setFuse(fuses[n], n);
  // 256 is the length in bytes of the 2048-fuse map, so the whole of it is programmed.
  ASSERT_EQ(logic.programFuseMap(0, 256), 0);
  EXPECT_EQ(compare(1), 0);
  EXPECT_EQ(compare(2), 0);

  // Term 40, column 3 (fuses 1286 and 1287) set on the chip, cleared in the map.
  const uint32_t set = static_cast<uint32_t>(fuseOf(40, 3)) + (fuses[1286] ? 0 : 1);
  ASSERT_TRUE(fuses[set]);
  logic.setFuse(0, set);
  EXPECT_EQ(compare(1), 1);
  EXPECT_EQ(compare(2), 1) << "the chip's fuse cannot be taken back";
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].lines[2].text.substr(0, 8), "Buf.:40" + kBar);
  // The chip still holds the original fuses, so its line is worked out from the vector and not
  // from the changed map.
  EXPECT_EQ(host.boxes[0].lines[3].text, "PAL :40" + kBar + cellsOf(fuses, 40));

  // A fuse the map adds can still be written.
  logic.setFuse(1, set);
  // The first fuse that was clear when the chip was programmed. The earlier change has been put
  // back, so this is the one difference left.
  const uint32_t clear = static_cast<uint32_t>(std::find(fuses.begin(), fuses.end(), 0) - fuses.begin());
  logic.setFuse(1, clear);
  EXPECT_EQ(compare(1), 1);
  EXPECT_EQ(compare(2), 0);
  // Six compares, with two steps of the bar in each.
  EXPECT_EQ(logicLink.bars, (std::vector<int>{50, 100, 50, 100, 50, 100, 50, 100, 50, 100, 50, 100}));
  EXPECT_TRUE(ui.messages.empty());
}

// ---------------------------------------------------------------- listing

TEST(PalListing, TheFuseListing) {
  Rig r("PAL16L8");
  // The last argument is the fuse pair as a two-bit value: 1 sets the first fuse and prints 'L', 3
  // sets both and prints '-'.
  r.array.setCell(0, 0, 1);
  r.array.setCell(9, 15, 3);
  testing::StringSink sink;
  EXPECT_EQ(r.array.printPalMap(sink, true), 0);
  const auto lines = sink.lines();
  // A blank line and four head lines, 64 terms, seven separators between the eight groups, then a
  // rule and a blank line: 5 + 71 + 2 = 78.
  ASSERT_EQ(lines.size(), 78u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(59, '-'));
  EXPECT_EQ(lines[2], "| Pins |  02 03 04 05 06 07 08 09 01 18 17 16 15 14 13 11 |");
  EXPECT_EQ(lines[3], "|   NO |  A0 A1 A2 A3 A4 A5 A6 A7 A8 B1 B2 B3 B4 B5 B6 A9 |");
  EXPECT_EQ(lines[4], "|" + std::string(57, '-') + "|");
  std::string dots;
  for (int k = 0; k < 15; ++k) dots += "  .";
  EXPECT_EQ(lines[5], "| OE 00|  L" + dots + "  |");
  EXPECT_EQ(lines[8], "| B0 03|" + dots + "  .  |");
  EXPECT_EQ(lines[13], "|" + std::string(57, '=') + "|");
  EXPECT_EQ(lines[14], "| OE 08|" + dots + "  .  |");
  EXPECT_EQ(lines[15], "|    09|" + dots + "  -  |");
  EXPECT_EQ(lines[76], std::string(59, '-'));
  EXPECT_EQ(lines[77], "");
  for (const std::string& l : lines) {
    EXPECT_TRUE(l.empty() || l.size() == 59u) << l;
  }
  EXPECT_EQ(sink.bars.size(), 64u);
  EXPECT_EQ(sink.bars.back(), 100);
  EXPECT_EQ(sink.keysAwaited, 0);

  // With false as the second argument the listing moves no bar and waits for one key; with true it
  // steps the bar once a term and waits for none.
  testing::StringSink screen;
  EXPECT_EQ(r.array.printPalMap(screen, false), 0);
  EXPECT_TRUE(screen.bars.empty());
  EXPECT_EQ(screen.keysAwaited, 1);

  testing::StringSink stopped;
  // A sink that stops part way makes the listing end early with -1, and no key is awaited.
  stopped.stopAt = 3;
  EXPECT_EQ(r.array.printPalMap(stopped, true), -1);
  EXPECT_EQ(stopped.lines().size(), 8u) << "heads and terms 0 and 1";
  EXPECT_EQ(stopped.keysAwaited, 0);
}

// ---------------------------------------------------------------- editions

TEST(PalEditorEditions, RussianScreen) {
  Rig r("PAL16L8", russianEdition());
  r.run();
  // The _866 suffix turns the text into one byte a character, so the 14 characters of the title
  // match 14 screen cells.
  EXPECT_EQ(r.row(1, 26, 14), " Редактор PAL "_866);
  EXPECT_EQ(r.row(3, 2, 5), std::string("Выв."_866) + kBar);
  EXPECT_EQ(r.row(4, 4, 3), std::string(" №"_866) + kBar);
  EXPECT_EQ(r.row(24, 0, 78),
            std::string(" Alt: F4-Вставить  F5-Удалить  F8-Запомнить  F9-Вернуть  "_866) + "F10-Очистить  X-Выход"_866);
}

// Both editions' texts fit their places.
TEST(PalEditorEditions, TextsFit) {
  for (const Edition* e : {&englishEdition(), &russianEdition()}) {
    SCOPED_TRACE(e->id);
    const EditorsTexts& t = *e->editors;
    size_t status = 0;
    // The status line is drawn from several pieces, so it is their sum that has to fit the 80
    // columns.
    for (const char* s : t.palStatus) status += std::strlen(s);
    EXPECT_LE(status, 80u);
    EXPECT_GT(t.palTitleColumn, 0);
    // Column 56 holds the line between the terms and the side panel, so the title has to end
    // before it.
    EXPECT_LE(t.palTitleColumn + std::strlen(t.palTitle), 56u);
    EXPECT_LE(t.plmTitleColumn + std::strlen(t.plmTitle), 55u);
    // These lengths are exact because the headings start at columns 2 and 4 and have to end right
    // before the bar at column 6.
    EXPECT_EQ(std::strlen(t.palPins), 4u);
    EXPECT_EQ(std::strlen(t.palNumber), 2u);
    EXPECT_EQ(std::strlen(t.palBuffer), 5u);
    EXPECT_EQ(std::strlen(t.palChip), 5u);
    EXPECT_EQ(std::strlen(t.plmChip), 5u);
    // Panel labels start at column 58 and values at 68, so nine characters leave at least one
    // blank between them.
    for (const char* s :
         {t.palTermLabel, t.palInputLabel, t.palPinLabel, t.palFusesLabel, t.plmOutputLabel, t.plmLevelLabel})
      EXPECT_LE(std::strlen(s), 9u) << s;
    char count[96];
    // A three-digit count gives the text a wide case. Should snprintf cut it at 95 characters, the
    // limit of 60 would still fail.
    std::snprintf(count, sizeof count, t.palDifferences, 145);
    EXPECT_LE(std::strlen(count), 60u);
    EXPECT_LE(std::strlen(t.plmProductTerm), 36u);
    EXPECT_LE(std::strlen(t.plmActiveLevel), 17u);
    EXPECT_LE(std::strlen(t.plmInputVariable), 32u);
    EXPECT_LE(std::strlen(t.plmOutputFunction), 17u);
  }
}

}  // namespace
}  // namespace rz
