// The PAL editor: the 2048-fuse map of a 20-pin PAL with the arrayPal
// attribute (PAL16L8/R4/R6/R8 and their 1556 counterparts) as 64 product terms
// of 16 input columns, in 8 groups of 8 terms, one group per output.
//
// PalArray is the map seen that way, with what the operations and the print
// command need of it: the compare and the writability test against the
// chip's array, and the fuse listing. PalEditor is the full-screen view.
//
// Wiring (the program object):
//   PalArray palArray(logic.fuseMap(), dev, logicLink, logicHost, *edition.editors);
//   PalEditor palEditor(tui, palArray, redrawFlags, editorHost, *edition.editors);
//   // compare / "Testing on write possibility" of these devices, after the prologue:
//   palArray.comparePalArray(1);  // or 2
//   // "Print buffer":
//   palArray.printPalMap(sink, /*progress*/ !toScreen);
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "logic/family_tables.h"
#include "logic/logic_ports.h"
#include "logic/print_sink.h"
#include "logic/term_editor.h"

namespace rz {

class FuseMap;
struct DeviceState;
struct EditorsTexts;

class PalArray {
 public:
  static constexpr int kTerms = 64;
  static constexpr int kColumns = 16;
  static constexpr int kGroupTerms = 8;

  // A term's fuses as two words: bit k is the first or the second fuse of
  // display column k.
  struct Term {
    uint16_t first = 0;
    uint16_t second = 0;
    bool operator==(const Term&) const = default;
  };

  PalArray(FuseMap& map, const DeviceState& dev, LogicLink& link, LogicHost& host, const EditorsTexts& texts);

  // The current device's variant (0 L8 ... 3 R8) and its names.
  int variant() const;
  const PalVariant& names() const { return palVariant(variant()); }
  // The JEDEC number of the first fuse of a cell; the second is one more.
  static uint32_t firstFuse(int term, int column) {
    return 32u * static_cast<uint32_t>(term) + 2u * kPalColumnOrder[static_cast<size_t>(column)];
  }
  // Cell values: 0 ".", 1 "L" (first fuse only), 2 "H" (second only), 3 "-".
  static char cellChar(int value) { return ".LH-"[value & 3]; }
  int cell(int term, int column);
  void setCell(int term, int column, int value);
  Term term(int t);
  void setTerm(int t, Term value);
  // The 16 cell characters of a term.
  static std::string cells(Term t);
  // Two characters before the term number: "OE" for term 0 of a group whose
  // output is bidirectional (its output enable), the output's name on the
  // group's fourth term, its pin on the fifth, blanks elsewhere.
  std::string label(int t) const;
  bool outputEnable(int t) const;

  // Term operations over the whole array, across the groups.
  void insertTerm(int t);  // an empty term at t; term 63 is lost
  void deleteTerm(int t);  // term 63 becomes empty
  void exchangeTerms(int a, int b);
  void clearTerms();

  // False, after the store check's message, when the map cannot be shown.
  bool storeReady();

  // The chip's array against the map: mode 1 compare, mode 2 writability
  // test (a bit set on the chip that the map lacks). The operation has set the
  // programmer's address. Each difference is shown in a box; Esc there ends
  // the comparison. The number of differences, or -1 after a link failure.
  int32_t comparePalArray(int mode);

  // The fuse listing; 0, or -1 when a key ended it.
  int printPalMap(ListingSink& out, bool progress);

 private:
  FuseMap& map_;
  const DeviceState& dev_;
  LogicLink& link_;
  LogicHost& host_;
  const EditorsTexts& tx_;
};

class PalEditor : public TermEditor {
 public:
  // Screen geometry.
  static constexpr int kTitleRow = 1;
  static constexpr int kPinsRow = 3;
  static constexpr int kNamesRow = 4;
  static constexpr int kRuleRow = 5;
  static constexpr int kFirstLineRow = 6;
  static constexpr int kLines = 17;  // terms and the separators after every 8th
  static constexpr int kSplitColumn = 56;
  static constexpr int kBarColumn = 6;
  static constexpr int kCellsColumn = 7;  // each cell: two blanks and its character
  static constexpr int kLastFirstTerm = 48;

  PalEditor(Tui& tui, PalArray& array, uint16_t& redrawFlags, EditorHost& host, const EditorsTexts& texts);

  const char* helpTopic() const override { return "paled"; }
  int titleColumn() const override;

  // ---- State, for the program and for tests --------------------------------
  int firstTerm() const { return first_; }
  int cursorTerm() const { return term_; }
  int cursorColumn() const { return column_; }
  // Screen line (0-16) of a term under the current first term.
  int lineOf(int term) const { return term - first_ + term / 8 - first_ / 8; }
  // The term on a screen line; -1 for a separator line or past the last term.
  int termAt(int line) const;
  // Screen row and column of a cell's character.
  static int cellColumn(int column) { return kCellsColumn + 3 * column + 2; }

 private:
  bool canOpen() override { return array_.storeReady(); }
  bool handleKey(uint16_t k) override;
  void mouseClick() override;
  void clampState() override;
  void drawStatic() override;
  void drawData() override;
  void placeCursor() override;

  void scrollToCursor();
  void page(int direction);
  void showView(int first, int direction);
  void moveRight();
  void moveLeft();
  void typeCell(int value);
  void moveTerm(int to);
  void drawLine(int line);
  void drawRule(int row);
  void drawPanel();

  PalArray& array_;

  int first_ = 0;   // first term shown
  int term_ = 0;    // the cursor's term
  int column_ = 0;  // the cursor's display column, 0-15
  PalArray::Term stored_{};
  int drawnVariant_ = -1;
};

}  // namespace rz
