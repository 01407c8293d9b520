// The PLM editor: the programmable logic matrices 556RT1 and 556RT2, 48
// product terms over 16 inputs (a true and a complement connection each), an
// OR matrix of 48 x 8 and an active level per output. The map lives in the
// buffer store's work area in the byte layout of the PLM fuse addresses:
//   16t + i        AND cell of term t, input i: bit 1 true, bit 0 complement
//   768 + k        level of output k: bit 0 clear "H", set "L"
//   784 + 8t + k   OR cell: bit 0 clear "A" (the term feeds output k), set "."
//
// PlmArray is that map with its transfers to and from the chip as PLM words
// (program, read, compare, writability test) and the printed table; PlmEditor
// is the full-screen view.
//
// Wiring (the program object):
//   PlmArray plmArray(logic.fuseMap(), logicLink, logicHost, *edition.editors);
//   PlmEditor plmEditor(tui, plmArray, redrawFlags, editorHost, *edition.editors);
//   // the operations of a PLM device, after the prologue (address 0):
//   plmArray.programPlm();  plmArray.transferPlm(0 /* read */, 1 /* compare */, 2 /* test */);
//   // "Print buffer":
//   plmArray.printPlm(sink, /*progress*/ !toScreen);
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "logic/logic_ports.h"
#include "logic/print_sink.h"
#include "logic/term_editor.h"

namespace rz {

class FuseMap;
struct EditorsTexts;

class PlmArray {
 public:
  static constexpr int kTerms = 48;
  static constexpr int kInputs = 16;
  static constexpr int kOutputs = 8;
  static constexpr uint32_t kLevelBytes = 768;
  static constexpr uint32_t kOrBytes = 784;
  // Programmer addresses of the PLM word areas.
  static constexpr uint32_t kTrueWords = 0;
  static constexpr uint32_t kComplementWords = 256;
  static constexpr uint32_t kOrWords = 512;
  static constexpr uint32_t kLevelWord = 1024;

  // A term as the chip holds it: bit 15 - i of each word is input i, bit
  // 7 - k of the OR byte is output k (set: not connected).
  struct Term {
    uint16_t trueWord = 0;
    uint16_t complementWord = 0;
    uint8_t orByte = 0;
    bool operator==(const Term&) const = default;
  };

  PlmArray(FuseMap& map, LogicLink& link, LogicHost& host, const EditorsTexts& texts);

  // Whether the current device is a PLM device, whose map is in the work area.
  bool ready() const;

  // Cells: AND 0-3 (".LH-"), OR and levels 0 or 1.
  static char andChar(int value) { return ".LH-"[value & 3]; }
  static char orChar(int value) { return (value & 1) ? '.' : 'A'; }
  static char levelChar(int value) { return (value & 1) ? 'L' : 'H'; }
  int andCell(int term, int input) const;
  void setAndCell(int term, int input, int value);
  int orCell(int term, int output) const;
  void setOrCell(int term, int output, int value);
  int level(int output) const;
  void setLevel(int output, int value);

  Term term(int t) const;
  void setTerm(int t, Term value);
  uint8_t levelByte() const;
  void setLevelByte(uint8_t value);
  // The 16 AND cells from input 15 down to 0, and the 8 OR cells or levels
  // from output 7 down to 0, as the screen and the boxes show them.
  static std::string andCells(Term t);
  static std::string orCells(Term t);
  static std::string levels(uint8_t levelByte);

  // Term operations; an empty term has every AND and OR cell 0.
  void insertTerm(int t);  // term 47 is lost
  void deleteTerm(int t);  // term 47 becomes empty
  void exchangeTerms(int a, int b);
  // Every AND cell ".", every OR cell "A", every level "H".
  void clearAll();

  // Writes the map to the chip as PLM words (the operation has set the
  // programmer's address to 0): 0, or -1 after a link failure.
  int16_t programPlm();
  // mode 0 reads the chip into the map, 1 compares, 2 tests whether the map
  // can be written over what the chip holds. Each difference is shown in a
  // box; Esc there ends the transfer. The number of differences (0 for a
  // read), or -1 after a link failure.
  int32_t transferPlm(int mode);
  // The second read of a Read: reads the chip again from address 0; while
  // it differs from the map, reads again, up to `attempts` more times,
  // until two reads agree (the map takes them) or one matches the map. 0
  // when they settled, 1 when they never did (the map takes the last read,
  // `at` the programmer address of the first byte that kept changing), -1
  // after a link failure.
  int16_t verifyPlmRead(int attempts, uint32_t& at);

  // The printed table; 0, or -1 when a key ended it.
  int printPlm(ListingSink& out, bool progress);

 private:
  uint8_t* map() const;
  // Every byte a PLM answers: the true words, the complement words, the OR
  // bytes, the level byte.
  static constexpr int kImageBytes = 2 * (2 * kTerms) + kTerms + 1;
  using Image = std::array<uint8_t, kImageBytes>;
  static uint32_t imageAddress(int index);
  Image image() const;
  void setImage(const Image& chip);
  bool readImage(Image& chip);
  // One value of the chip against the map; false when Esc ended the transfer.
  bool compareValue(int mode, unsigned mine, unsigned theirs, int32_t& count, const std::string& buffer,
                    const std::string& chip);

  FuseMap& map_;
  LogicLink& link_;
  LogicHost& host_;
  const EditorsTexts& tx_;
};

class PlmEditor : public TermEditor {
 public:
  // Screen geometry.
  static constexpr int kTitleRow = 1;
  static constexpr int kLevelRow = 2;
  static constexpr int kNumbersRow = 3;
  static constexpr int kRuleRow = 4;
  static constexpr int kFirstTermRow = 5;
  static constexpr int kRows = 18;
  static constexpr int kSplitColumn = 55;
  static constexpr int kLastFirstTerm = PlmArray::kTerms - kRows;  // 30
  // Cursor columns: 0, 2 ... 30 the inputs 15 ... 0; 34, 36 ... 48 the
  // outputs 7 ... 0. The cell's character stands at 5 + the cursor column.
  static constexpr int kLastInputColumn = 30;
  static constexpr int kFirstOutputColumn = 34;
  static constexpr int kLastOutputColumn = 48;
  static constexpr int kCellsColumn = 5;
  static constexpr int kLevelCursorRow = -1;

  PlmEditor(Tui& tui, PlmArray& array, uint16_t& redrawFlags, EditorHost& host, const EditorsTexts& texts);

  const char* helpTopic() const override { return "plmed"; }
  int titleColumn() const override;

  // ---- State, for the program and for tests --------------------------------
  int firstTerm() const { return first_; }
  // -1 on the level row, else 0-17.
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool onLevelRow() const { return row_ == kLevelCursorRow; }
  int cursorTerm() const { return first_ + row_; }  // not on the level row

 private:
  bool canOpen() override { return array_.ready(); }
  bool handleKey(uint16_t k) override;
  void mouseClick() override;
  void clampState() override;
  void drawStatic() override;
  void drawData() override;
  void placeCursor() override;

  void moveRight();
  void moveLeft();
  void moveUp();
  void moveDown();
  void typeKey(uint16_t k);
  void termKey(uint16_t k);
  void moveTerm(int to);
  void drawLevels();
  void drawTerm(int row);
  void drawPanel();
  bool inputColumn() const { return column_ <= kLastInputColumn; }
  int input() const { return PlmArray::kInputs - 1 - column_ / 2; }
  int output() const { return PlmArray::kOutputs - 1 - (column_ - kFirstOutputColumn) / 2; }

  PlmArray& array_;

  int first_ = 0;   // first term shown, 0-30
  int row_ = 0;     // cursor row, or kLevelCursorRow
  int column_ = 0;  // cursor column
  PlmArray::Term stored_{};
};

}  // namespace rz
