#include "logic/plm_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/fuse_map.h"
#include "logic_sim_fixture.h"
#include "term_editor_fixture.h"
#include "texts/cp866.h"

namespace rz {
namespace testing {
template <>
PlmArray TermEditorRig<PlmArray, PlmEditor>::makeArray() {
  return PlmArray(logic.logic.fuseMap(), logic.link, logic.host, *edition.editors);
}
}  // namespace testing

namespace {

using Rig = testing::TermEditorRig<PlmArray, PlmEditor>;
using testing::kStopped;
using testing::LogicRig;

const std::string kBar = "\xB3";

// What the screen shows of a map given fuse by fuse (JEDEC numbers): the AND
// cell at position p of term t is the fuse pair 40t + 2p (complement) and
// 40t + 2p + 1 (true), the OR cell at position j fuse 40t + 32 + j, the level
// at position j fuse 1920 + j.
std::string andCellsOf(const std::vector<uint8_t>& f, int t) {
  std::string s;
  for (int p = 0; p < 16; ++p)
    s += ".LH-"[f[static_cast<size_t>(40 * t + 2 * p)] | f[static_cast<size_t>(40 * t + 2 * p + 1)] << 1];
  return s;
}
std::string orCellsOf(const std::vector<uint8_t>& f, int t) {
  std::string s;
  for (int j = 0; j < 8; ++j) s += f[static_cast<size_t>(40 * t + 32 + j)] ? '.' : 'A';
  return s;
}
std::string levelsOf(const std::vector<uint8_t>& f) {
  std::string s;
  for (int j = 0; j < 8; ++j) s += f[static_cast<size_t>(1920 + j)] ? 'L' : 'H';
  return s;
}
std::string every2nd(const std::string& row) {
  std::string s;
  for (size_t i = 0; i < row.size(); i += 2) s += row[i];
  return s;
}
// The cells of a term's screen row.
std::string screenAnd(const Rig& r, int row) { return every2nd(r.row(row, 5, 31)); }
std::string screenOr(const Rig& r, int row) { return every2nd(r.row(row, 39, 15)); }
std::string screenLevels(const Rig& r) { return every2nd(r.row(2, 39, 15)); }

// ---------------------------------------------------------------- screen

TEST(PlmEditorScreen, FramesHeadsTermsAndStatusLine) {
  Rig r("556RT1");
  r.array.clearAll();
  EXPECT_EQ(r.run(), kStopped);
  EXPECT_EQ(r.ch(0, 1), 0xDA);
  EXPECT_EQ(r.ch(55, 1), 0xC2);
  EXPECT_EQ(r.ch(79, 23), 0xD9);
  EXPECT_EQ(r.row(1, 23, 12), " PLM Editor ");
  EXPECT_EQ(r.attr(23, 1), r.tui.colour(titleColour));
  EXPECT_EQ(r.host.titles, 1);
  EXPECT_EQ(r.row(2, 3, 13), kBar + " 1 1 1 1 1 1");
  EXPECT_EQ(r.ch(37, 2), 0xB3);
  EXPECT_EQ(r.row(2, 39, 15), "H H H H H H H H");
  EXPECT_EQ(r.row(3, 1, 53), "NO" + kBar + " 5 4 3 2 1 0 9 8 7 6 5 4 3 2 1 0 " + kBar + " 7 6 5 4 3 2 1 0");
  EXPECT_EQ(r.ch(0, 4), 0xC3);
  EXPECT_EQ(r.ch(3, 4), 0xC5);
  EXPECT_EQ(r.ch(37, 4), 0xC5);
  EXPECT_EQ(r.ch(55, 4), 0xB4);
  EXPECT_EQ(r.row(5, 1, 54), "00" + kBar + " . . . . . . . . . . . . . . . . " + kBar + " A A A A A A A A ");
  EXPECT_EQ(r.row(22, 1, 3), "17" + kBar);
  EXPECT_EQ(r.attr(5, 5), r.tui.colour(editorMarkColour));
  EXPECT_EQ(r.attr(7, 5), r.tui.colour(editorTextColour));
  EXPECT_EQ(r.cursorCol(), 5);
  EXPECT_EQ(r.cursorRow(), 5);
  EXPECT_EQ(r.row(3, 57, 12), "Term      00");
  EXPECT_EQ(r.row(4, 57, 12), "Input     15");
  EXPECT_EQ(r.row(5, 57, 19), "Fuses     0000 0001");
  EXPECT_EQ(r.row(24, 0, 73), " Alt: F4-Insert  F5-Delete  F8-Store  F9-Restore  F10-Clear table  X-Exit");
}

// The cells, the OR matrix and the levels show the fuses of a loaded JEDEC
// file, on both pages.
TEST(PlmEditorScreen, ShowsTheFusesOfALoadedJedecFile) {
  Rig r("556RT2");
  const auto fuses = LogicRig::randomFuses(1928, 13);
  ASSERT_EQ(r.logic.load(Rig::jedec(fuses)), kLogicOk);
  for (int first : {0, 18, 30}) {
    SCOPED_TRACE(first);
    r.run();
    ASSERT_EQ(r.editor.firstTerm(), first);
    EXPECT_EQ(screenLevels(r), levelsOf(fuses));
    for (int row = 0; row < 18; ++row) {
      EXPECT_EQ(screenAnd(r, 5 + row), andCellsOf(fuses, first + row)) << "term " << first + row;
      EXPECT_EQ(screenOr(r, 5 + row), orCellsOf(fuses, first + row)) << "term " << first + row;
    }
    r.press(key::PgDn);
  }
}

// ---------------------------------------------------------------- keys

TEST(PlmEditorKeys, CellKeysWhereTheyApply) {
  Rig r("556RT1");
  r.array.clearAll();
  r.array.setAndCell(0, 12, 3);
  // Inputs 15, 14, 13, 12: H, L, -, then "A" changes nothing; "." clears 13.
  r.type("hL-A");
  r.run();
  EXPECT_EQ(r.array.andCell(0, 13), 3);
  EXPECT_EQ(r.array.andCell(0, 12), 3);
  r.press(key::Left).press(key::Left).type(".");
  r.run();
  EXPECT_EQ(r.array.andCell(0, 15), 2);
  EXPECT_EQ(r.array.andCell(0, 14), 1);
  EXPECT_EQ(r.array.andCell(0, 13), 0);
  EXPECT_EQ(r.array.andCell(0, 12), 3);
  EXPECT_EQ(screenAnd(r, 5).substr(0, 5), "HL.-.");
  EXPECT_EQ(r.editor.cursorColumn(), 6);
  // End, Right over the gap to output 7: "." disconnects it, "H", "L" and "-"
  // do nothing there, "A" connects.
  r.press(key::End).press(key::Right).type(".HL-.");
  r.run();
  EXPECT_EQ(r.editor.cursorColumn(), 44);
  EXPECT_EQ(screenOr(r, 5), ".AAA.AAA");
  for (int i = 0; i < 5; ++i) r.press(key::Left);
  r.type("A");
  r.run();
  EXPECT_EQ(screenOr(r, 5), "AAAA.AAA");
  EXPECT_EQ(r.array.orCell(0, 7), 0);
  EXPECT_EQ(r.array.orCell(0, 3), 1);
  // The last output continues on the next term; Enter goes to the first
  // column, and from there to the last output.
  r.press(key::Enter).press(key::Enter).type("A");
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 1);
  EXPECT_EQ(r.editor.cursorColumn(), 0);
  r.press(key::Left);
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 0);
  EXPECT_EQ(r.editor.cursorColumn(), 48);
  EXPECT_EQ(r.cursorCol(), 53);
  r.press(key::Home);
  r.run();
  EXPECT_EQ(r.editor.cursorColumn(), 0);
}

// The level row is reached by Up from term 0 in the output columns and takes
// only "H" and "L".
TEST(PlmEditorKeys, TheLevelRowTakesOnlyHAndL) {
  Rig r("556RT1");
  r.logic.setFuses(LogicRig::randomFuses(1928, 37));
  std::vector<PlmArray::Term> terms;
  for (int t = 0; t < 48; ++t) terms.push_back(r.array.term(t));
  r.array.setLevelByte(0xFF);
  r.press(key::Up);
  r.run();
  EXPECT_FALSE(r.editor.onLevelRow()) << "not from an input column";
  r.press(key::End).press(key::Right).press(key::Up);
  r.run();
  ASSERT_TRUE(r.editor.onLevelRow());
  EXPECT_EQ(r.cursorRow(), 2);
  EXPECT_EQ(r.cursorCol(), 39);
  EXPECT_EQ(r.row(3, 57, 12), "Level       ");
  EXPECT_EQ(r.row(4, 57, 11), "Output    7");
  EXPECT_EQ(r.row(5, 57, 14), "Fuses     1920");
  // "A", "." and "-" leave the levels as they are; "h" and "L" set them.
  r.type("A.-h").press(key::Left).type("L").type("h");
  r.run();
  EXPECT_EQ(screenLevels(r), "LLLLHLLL");
  EXPECT_EQ(r.array.level(3), 0);
  EXPECT_EQ(r.array.levelByte(), 0xEF);
  EXPECT_EQ(r.editor.cursorColumn(), 44);

  // No term operation on the level row, wherever the view stands.
  r.press(key::PgDn);
  for (uint16_t k : {key::AltF4, key::AltF5, key::AltF6, key::AltF7, key::AltF8, key::AltF9}) r.press(k);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 18);
  for (int t = 0; t < 48; ++t) EXPECT_EQ(r.array.term(t), terms[static_cast<size_t>(t)]) << "term " << t;

  r.press(key::Right).press(key::Right).press(key::Right).press(key::Enter);
  r.run();
  EXPECT_EQ(r.editor.cursorColumn(), 34) << "Enter on the level row: its first column";
  r.press(key::Home).press(key::End);
  r.run();
  EXPECT_EQ(r.editor.cursorColumn(), 34);
  r.press(key::Down);
  r.run();
  EXPECT_FALSE(r.editor.onLevelRow());
  EXPECT_EQ(r.editor.cursorTerm(), 18);
}

// Alt-F10 leaves every AND cell ".", every OR cell "A" and every level "H".
TEST(PlmEditorKeys, AltF10ClearsTheMatrix) {
  Rig r("556RT1");
  r.logic.setFuses(std::vector<uint8_t>(1928, 1));
  r.press(key::AltF10);
  r.run();
  EXPECT_EQ(screenLevels(r), "HHHHHHHH");
  for (int row = 5; row < 23; ++row) {
    EXPECT_EQ(screenAnd(r, row), std::string(16, '.'));
    EXPECT_EQ(screenOr(r, row), std::string(8, 'A'));
  }
  for (uint8_t f : r.logic.fuses()) ASSERT_EQ(f, 0);
}

TEST(PlmEditorKeys, PagingAndTermOperations) {
  Rig r("556RT1");
  const auto fuses = LogicRig::randomFuses(1928, 17);
  r.logic.setFuses(fuses);
  std::vector<PlmArray::Term> before;
  for (int t = 0; t < 48; ++t) before.push_back(r.array.term(t));
  const uint8_t levels = r.array.levelByte();

  r.press(key::Down).press(key::Down).press(key::PgDn);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 18);
  EXPECT_EQ(r.editor.cursorTerm(), 20);
  r.press(key::PgDn);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 30);
  EXPECT_EQ(r.editor.cursorTerm(), 32);
  r.press(key::CtrlPgDn);
  r.run();
  EXPECT_EQ(r.editor.cursorTerm(), 47);
  EXPECT_EQ(r.cursorRow(), 22);
  r.press(key::Down).press(key::PgUp);
  r.run();
  EXPECT_EQ(r.editor.firstTerm(), 12);
  EXPECT_EQ(r.editor.cursorTerm(), 29);

  // Insert at 29: 47 is lost; delete 0: 47 becomes empty; exchange upwards
  // and follow; store 1 and write it into 0.
  r.press(key::AltF4).press(key::CtrlPgUp).press(key::AltF5).press(key::Down).press(key::Down).press(key::AltF6);
  r.press(key::AltF8).press(key::Up).press(key::AltF9);
  r.run();
  std::vector<PlmArray::Term> expected(before);
  expected.insert(expected.begin() + 29, PlmArray::Term{});
  expected.pop_back();
  expected.erase(expected.begin());
  expected.push_back(PlmArray::Term{});
  std::swap(expected[1], expected[2]);
  expected[0] = expected[1];
  for (int t = 0; t < 48; ++t) EXPECT_EQ(r.array.term(t), expected[static_cast<size_t>(t)]) << "term " << t;
  EXPECT_EQ(r.editor.cursorTerm(), 0);
  EXPECT_EQ(r.array.levelByte(), levels) << "term operations leave the levels";
}

TEST(PlmEditorKeys, MouseAndGlobalKeys) {
  Rig r("556RT1");
  r.click(9, 7).run();  // term 2, input 13
  EXPECT_EQ(r.editor.cursorTerm(), 2);
  EXPECT_EQ(r.editor.cursorColumn(), 4);
  r.click(44, 10).run();  // term 5, output 5
  EXPECT_EQ(r.editor.cursorTerm(), 5);
  EXPECT_EQ(r.editor.cursorColumn(), 38);
  r.click(47, 2).run();  // the level of output 3
  EXPECT_TRUE(r.editor.onLevelRow());
  EXPECT_EQ(r.editor.cursorColumn(), 42);
  r.click(70, 10).click(37, 10).run();  // the panel and the bar do nothing
  EXPECT_TRUE(r.editor.onLevelRow());
  r.click(10, 23).run();
  EXPECT_EQ(r.editor.firstTerm(), 18);
  r.click(10, 3).run();
  EXPECT_EQ(r.editor.firstTerm(), 0);

  r.host.onCommand = [&](uint16_t) {
    r.array.setLevel(0, 1);
    r.flags |= dataChanged;
    return 1;
  };
  r.press(key::F5).press(key::AltO);
  EXPECT_EQ(r.run(), key::AltO);
  EXPECT_EQ(r.host.commandKeys, std::vector<uint16_t>{key::F5});
  EXPECT_EQ(screenLevels(r).back(), 'L');
  r.press(key::Esc);
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.editor.onLevelRow()) << "the state stays for the next opening";
}

// ---------------------------------------------------------------- transfers

// The fake chip holds the PLM words: true words at 0, complement words at
// 256, OR bytes at 512, the level byte at 1024.
std::vector<uint8_t> chipOf(const PlmArray& a) {
  std::vector<uint8_t> chip(1025, 0);
  for (int t = 0; t < 48; ++t) {
    const PlmArray::Term w = a.term(t);
    chip[static_cast<size_t>(2 * t)] = static_cast<uint8_t>(w.trueWord);
    chip[static_cast<size_t>(2 * t + 1)] = static_cast<uint8_t>(w.trueWord >> 8);
    chip[static_cast<size_t>(256 + 2 * t)] = static_cast<uint8_t>(w.complementWord);
    chip[static_cast<size_t>(257 + 2 * t)] = static_cast<uint8_t>(w.complementWord >> 8);
    chip[static_cast<size_t>(512 + t)] = w.orByte;
  }
  chip[1024] = a.levelByte();
  return chip;
}

// The words are the map's bits: bit 15 - i of the true word is bit 1 of the
// AND byte of input i, bit 7 - k of the OR byte bit 0 of output k's byte.
TEST(PlmTransfer, WordsFollowTheMapBytes) {
  Rig r("556RT1");
  r.array.clearAll();
  r.array.setAndCell(3, 0, 2);
  r.array.setAndCell(3, 15, 1);
  r.array.setOrCell(3, 7, 1);
  r.array.setLevel(6, 1);
  EXPECT_EQ(r.array.term(3), (PlmArray::Term{0x8000, 0x0001, 0x01}));
  EXPECT_EQ(r.array.levelByte(), 0x02);
  const uint8_t* map = r.logic.logic.fuseMap().statePlane();
  EXPECT_EQ(map[16 * 3 + 0], 2);
  EXPECT_EQ(map[16 * 3 + 15], 1);
  EXPECT_EQ(map[784 + 8 * 3 + 7], 1);
  EXPECT_EQ(map[768 + 6], 1);
}

TEST(PlmTransfer, ProgramSendsTheWordAreas) {
  Rig r("556RT1");
  r.logic.setFuses(LogicRig::randomFuses(1928, 19));
  ASSERT_EQ(r.array.programPlm(), 0);
  const auto& log = r.logic.link.log;
  std::vector<std::pair<char, uint32_t>> steps;
  for (const auto& c : log)
    steps.emplace_back(c.what, c.what == 'A' ? c.address : static_cast<uint32_t>(c.data.size()));
  EXPECT_EQ(steps, (std::vector<std::pair<char, uint32_t>>{{'W', 32},
                                                           {'W', 32},
                                                           {'W', 32},
                                                           {'A', 256},
                                                           {'W', 32},
                                                           {'W', 32},
                                                           {'W', 32},
                                                           {'A', 512},
                                                           {'W', 48},
                                                           {'A', 1024},
                                                           {'W', 1}}));
  const auto chip = chipOf(r.array);
  std::vector<uint8_t> sent;
  for (const auto& c : log)
    if (c.what == 'W') sent.insert(sent.end(), c.data.begin(), c.data.end());
  std::vector<uint8_t> expected(chip.begin(), chip.begin() + 96);
  expected.insert(expected.end(), chip.begin() + 256, chip.begin() + 352);
  expected.insert(expected.end(), chip.begin() + 512, chip.begin() + 560);
  expected.push_back(chip[1024]);
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(r.logic.link.bars, (std::vector<int>{13, 26, 39, 53, 66, 79, 99, 100}));

  r.logic.link.log.clear();
  r.logic.link.calls = 0;
  r.logic.link.failAtCall = 5;  // the first block of complement words
  EXPECT_EQ(r.array.programPlm(), -1);
  EXPECT_EQ(r.logic.link.log.size(), 5u);
}

TEST(PlmTransfer, ReadCompareAndWritability) {
  Rig r("556RT1");
  r.logic.setFuses(LogicRig::randomFuses(1928, 23));
  const PlmArray::Term t7 = r.array.term(7);
  const uint8_t levels = r.array.levelByte();
  std::vector<uint8_t> chip = chipOf(r.array);

  // Read: the chip's words into a cleared map.
  r.logic.link.chip = chip;
  r.array.clearAll();
  EXPECT_EQ(r.array.transferPlm(0), 0);
  EXPECT_EQ(r.array.term(7), t7);
  EXPECT_EQ(r.array.levelByte(), levels);
  EXPECT_TRUE(r.logic.host.boxes.empty());
  EXPECT_EQ(r.logic.link.bars, (std::vector<int>{40, 80, 99, 100}));
  const auto reads = r.logic.link.commands('R');
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[0].data.size(), 96u);
  EXPECT_EQ(reads[1].address, 256u);
  EXPECT_EQ(reads[2].address, 512u);
  EXPECT_EQ(reads[2].data.size(), 48u);
  EXPECT_EQ(reads[3].address, 1024u);

  // Compare: term 7's OR byte and the levels differ on the chip.
  chip[512 + 7] ^= 0x01;
  chip[1024] ^= 0x80;
  r.logic.link.chip = chip;
  r.logic.link.address = 0;
  EXPECT_EQ(r.array.transferPlm(1), 2);
  auto& boxes = r.logic.host.boxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, MessageKind::Warning);
  EXPECT_EQ(boxes[0].lines[0].text, "1 difference's found");
  PlmArray::Term chip7 = t7;
  chip7.orByte ^= 0x01;
  EXPECT_EQ(boxes[0].lines[2].text, "Buf.:07" + kBar + PlmArray::andCells(t7) + kBar + PlmArray::orCells(t7));
  EXPECT_EQ(boxes[0].lines[3].text, "PLM :07" + kBar + PlmArray::andCells(t7) + kBar + PlmArray::orCells(chip7));
  EXPECT_EQ(boxes[0].lines[3].text.back(), t7.orByte & 1 ? 'A' : '.');
  EXPECT_EQ(boxes[1].lines[0].text, "2 difference's found");
  EXPECT_EQ(boxes[1].lines[2].text, "Buf.: " + PlmArray::levels(levels));
  EXPECT_EQ(boxes[1].lines[3].text, "PLM : " + PlmArray::levels(levels ^ 0x80));

  // Writability: only what the chip has and the map lacks.
  boxes.clear();
  r.logic.link.address = 0;
  const int expected = (t7.orByte & 1 ? 0 : 1) + (levels & 0x80 ? 0 : 1);
  EXPECT_EQ(r.array.transferPlm(2), expected);
  EXPECT_EQ(static_cast<int>(boxes.size()), expected);

  // Esc in a box ends the transfer with the count so far.
  boxes.clear();
  r.logic.host.keys = {key::Esc};
  r.logic.link.address = 0;
  EXPECT_EQ(r.array.transferPlm(1), 1);
  EXPECT_EQ(boxes.size(), 1u);

  r.logic.link.address = 0;
  r.logic.link.calls = 0;
  r.logic.link.failAtCall = 6;  // the level byte's address
  EXPECT_EQ(r.array.transferPlm(1), -1);
}

// Through the simulator: programmed, read back into a cleared map, compared.
struct PlmOnSim : testing::LogicOnSim {
  void atStart() { ASSERT_EQ(link.link_set_address_or_report(0), 0); }
  PlmArray array{logic.fuseMap(), logicLink, host, *englishEdition().editors};
};

TEST_F(PlmOnSim, ProgramReadAndCompare) {
  use("556RT1");
  const auto fuses = LogicRig::randomFuses(1928, 29);
  for (uint32_t n = 0; n < fuses.size(); ++n) logic.setFuse(fuses[n], n);
  std::vector<PlmArray::Term> terms;
  for (int t = 0; t < 48; ++t) terms.push_back(array.term(t));
  const uint8_t levels = array.levelByte();

  atStart();
  ASSERT_EQ(array.programPlm(), 0);
  const ChipState& chip = *sim.chipState();
  EXPECT_EQ(chip.cells[0], static_cast<uint8_t>(terms[0].trueWord));
  EXPECT_EQ(chip.cells[257], static_cast<uint8_t>(terms[0].complementWord >> 8));
  EXPECT_EQ(chip.cells[512 + 47], terms[47].orByte);
  EXPECT_EQ(chip.cells[1024], levels);

  array.clearAll();
  atStart();
  ASSERT_EQ(array.transferPlm(0), 0);
  for (int t = 0; t < 48; ++t) EXPECT_EQ(array.term(t), terms[static_cast<size_t>(t)]) << "term " << t;
  EXPECT_EQ(array.levelByte(), levels);
  atStart();
  EXPECT_EQ(array.transferPlm(1), 0);
  atStart();
  EXPECT_EQ(array.transferPlm(2), 0);

  // A term cleared in the map: the chip's fuses cannot be taken back.
  array.setTerm(12, PlmArray::Term{});
  atStart();
  const int differing = (terms[12].trueWord != 0) + (terms[12].complementWord != 0) + (terms[12].orByte != 0);
  EXPECT_EQ(array.transferPlm(2), differing);
  EXPECT_TRUE(ui.messages.empty());
}

// The chip answers only its word areas: a write elsewhere fails and reads
// there give the blank value.
TEST_F(PlmOnSim, OnlyTheWordAreasAnswer) {
  use("556RT1");
  const uint8_t ones[2] = {0xFF, 0xFF};
  for (const uint32_t a : {0u, 94u, 256u, 350u, 512u, 558u}) {
    SCOPED_TRACE(a);
    ASSERT_EQ(link.link_set_address_or_report(a), 0);
    EXPECT_EQ(link.link_write_block_or_report(ones, 2), 0);
  }
  for (const uint32_t a : {96u, 254u, 352u, 510u, 560u, 1022u}) {
    SCOPED_TRACE(a);
    ASSERT_EQ(link.link_set_address_or_report(a), 0);
    ui.messages.clear();
    EXPECT_NE(link.link_write_block_or_report(ones, 2), 0);
  }
  sim.chipState()->cells[100] = 0x5A;  // nothing the chip would answer
  uint8_t back[4] = {};
  ASSERT_EQ(link.link_set_address_or_report(98), 0);
  ASSERT_EQ(link.link_read_block_or_report(back, 4), 0);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(4, 0));
}

// ---------------------------------------------------------------- listing

TEST(PlmListing, TheTable) {
  Rig r("556RT1");
  r.array.clearAll();
  r.array.setAndCell(0, 15, 2);
  r.array.setAndCell(0, 0, 3);
  r.array.setOrCell(0, 0, 1);
  r.array.setLevel(7, 1);
  testing::StringSink sink;
  EXPECT_EQ(r.array.printPlm(sink, true), 0);
  const auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 58u);
  EXPECT_EQ(lines[0], std::string(56, '-'));
  EXPECT_EQ(lines[1], "|            Product term            |   Active level  |");
  EXPECT_EQ(lines[2], "|                                    | L H H H H H H H |");
  EXPECT_EQ(lines[3], "|" + std::string(54, '-') + "|");
  EXPECT_EQ(lines[4], "|  |         Input variable          |                 |");
  EXPECT_EQ(lines[5], "|NO| 1 1 1 1 1 1                     | OUTPUT FUNCTION |");
  EXPECT_EQ(lines[6], "|  | 5 4 3 2 1 0 9 8 7 6 5 4 3 2 1 0 | 7 6 5 4 3 2 1 0 |");
  EXPECT_EQ(lines[7], "|" + std::string(54, '-') + "|");
  EXPECT_EQ(lines[8], "|00| H . . . . . . . . . . . . . . - | A A A A A A A . |");
  EXPECT_EQ(lines[9], "|01| . . . . . . . . . . . . . . . . | A A A A A A A A |");
  EXPECT_EQ(lines[55], "|47| . . . . . . . . . . . . . . . . | A A A A A A A A |");
  EXPECT_EQ(lines[56], std::string(56, '-'));
  EXPECT_EQ(lines[57], "");
  EXPECT_EQ(sink.bars.size(), 48u);
  EXPECT_EQ(sink.bars.back(), 100);

  testing::StringSink screen;
  EXPECT_EQ(r.array.printPlm(screen, false), 0);
  EXPECT_EQ(screen.keysAwaited, 1);
  EXPECT_TRUE(screen.bars.empty());
  testing::StringSink stopped;
  stopped.stopAt = 1;
  EXPECT_EQ(r.array.printPlm(stopped, true), -1);
  EXPECT_EQ(stopped.lines().size(), 9u) << "the heads only";

  // The Russian heads fill the same fields.
  Rig ru("556RT1", russianEdition());
  testing::StringSink russian;
  ru.array.printPlm(russian, true);
  for (const std::string& l : russian.lines()) EXPECT_TRUE(l.empty() || l.size() == 56u) << l;
}

TEST(PlmEditorEditions, RussianScreen) {
  Rig r("556RT1", russianEdition());
  r.run();
  EXPECT_EQ(r.row(1, 22, 14), " Редактор PLM "_866);
  EXPECT_EQ(r.row(3, 1, 3), std::string(" №"_866) + kBar);
  EXPECT_EQ(r.row(3, 57, 4), "Терм"_866);
}

}  // namespace
}  // namespace rz
