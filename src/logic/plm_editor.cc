// The PLM editor's screen and key loop.
#include "logic/plm_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/redraw.h"
#include "texts/editors_texts.h"

namespace rz {
namespace {

constexpr uint8_t kVertical = 0xB3;
// Screen columns. The term number has columns 1 and 2 to itself, to the left of this bar.
constexpr int kNumberBar = 3;   // after the term numbers
constexpr int kMatrixBar = 37;  // between the AND and the OR matrix
constexpr int kOutputsColumn = PlmEditor::kCellsColumn + PlmEditor::kFirstOutputColumn;  // 39
constexpr int kLastTerm = PlmArray::kTerms - 1;
// Two fuses for each of the 16 inputs, then one for each of the 8 outputs: 32 + 8 = 40.
constexpr uint32_t kFusesPerTerm = 40;
constexpr uint32_t kFirstLevelFuse = 1920;

}  // namespace

PlmEditor::PlmEditor(Tui& tui, PlmArray& array, uint16_t& redrawFlags, EditorHost& host, const EditorsTexts& texts)
    : TermEditor(tui, redrawFlags, host, texts), array_(array) {}

// ---------------------------------------------------------------- movement

int PlmEditor::titleColumn() const { return tx_.plmTitleColumn; }

// column_ counts screen columns from the first input cell, two to a cell, with a gap between the
// inputs and the outputs. A column in the gap falls back to the last input. The level row has
// cells under the outputs only, so there the column is raised to the first output, and this has to
// come after row_ is settled.
void PlmEditor::clampState() {
  first_ = std::clamp(first_, 0, kLastFirstTerm);
  row_ = std::clamp(row_, kLevelCursorRow, kRows - 1);
  column_ = std::clamp(column_ & ~1, 0, kLastOutputColumn);
  if (column_ > kLastInputColumn && column_ < kFirstOutputColumn) column_ = kLastInputColumn;
  if (onLevelRow() && column_ < kFirstOutputColumn) column_ = kFirstOutputColumn;
}

// Steps over the gap between the matrices and goes on from the last output to the first input of
// the next term. It stops at the last term, and on the level row at the last output.
void PlmEditor::moveRight() {
  if (onLevelRow()) {
    if (column_ < kLastOutputColumn) column_ += 2;
  } else if (column_ == kLastInputColumn) {
    column_ = kFirstOutputColumn;
  } else if (column_ < kLastOutputColumn) {
    column_ += 2;
  } else if (cursorTerm() < kLastTerm) {
    column_ = 0;
    moveDown();
  }
}

void PlmEditor::moveLeft() {
  if (onLevelRow()) {
    if (column_ > kFirstOutputColumn) column_ -= 2;
  } else if (column_ == kFirstOutputColumn) {
    column_ = kLastInputColumn;
  } else if (column_ > 0) {
    // The test on the term keeps the cursor at the first cell of term 0. Without it the column
    // would become the last output, and moveUp would then go on to the level row.
    column_ -= 2;
  } else if (cursorTerm() > 0) {
    column_ = kLastOutputColumn;
    moveUp();
  }
}

void PlmEditor::moveUp() {
  if (onLevelRow()) return;
  if (row_ > 0) {
    --row_;
  } else if (first_ > 0) {
    --first_;
  } else if (!inputColumn()) {
    row_ = kLevelCursorRow;
  }
}

void PlmEditor::moveDown() {
  if (onLevelRow()) {
    // Enters at the top term of the view, which need not be term 0: PgDn scrolls the terms while
    // the cursor stays on the level row.
    row_ = 0;
  } else if (row_ < kRows - 1) {
    ++row_;
  } else if (first_ < kLastFirstTerm) {
    ++first_;
  }
}

// Scrolls no further than needed: a target just below the view moves first_ by one and puts the
// cursor on the bottom row. row_ is worked out last because it depends on the new first_.
void PlmEditor::moveTerm(int to) {
  to = std::clamp(to, 0, kLastTerm);
  if (to < first_) first_ = to;
  if (to >= first_ + kRows) first_ = to - kRows + 1;
  row_ = to - first_;
}

// ---------------------------------------------------------------- keys

bool PlmEditor::handleKey(uint16_t k) {
  switch (k) {
    case 'H':
    case 'L':
    case '-':
    case '.':
    case 'A':
      typeKey(k);
      break;
    case key::Right:
      moveRight();
      break;
    case key::Left:
      moveLeft();
      break;
    case key::Up:
      moveUp();
      break;
    case key::Down:
      moveDown();
      break;
    case key::Enter:
      // On a term, Enter goes to the first input, or from there to the last output; on the level
      // row it goes to the first output.
      column_ = onLevelRow() ? kFirstOutputColumn : column_ != 0 ? 0 : kLastOutputColumn;
      break;
    case key::Home:
      if (!onLevelRow()) column_ = 0;
      break;
    case key::End:
      if (!onLevelRow()) column_ = kLastInputColumn;
      break;
    case key::PgUp:
      // row_ is kept, so the cursor holds its screen row while the terms move under it. At the end
      // of the range the view moves by less than a screen.
      first_ = std::max(first_ - kRows, 0);
      break;
    case key::PgDn:
      first_ = std::min(first_ + kRows, kLastFirstTerm);
      break;
    case key::CtrlPgUp:
      first_ = 0;
      row_ = 0;
      break;
    case key::CtrlPgDn:
      first_ = kLastFirstTerm;
      row_ = kRows - 1;
      break;
    case key::AltF10:
      array_.clearAll();
      break;
    case key::AltF4:
    case key::AltF5:
    case key::AltF6:
    case key::AltF7:
    case key::AltF8:
    case key::AltF9:
      termKey(k);
      break;
    default:
      return false;
  }
  return true;
}

// "H", "L", "-", ".", "A": each sets what it means where the cursor stands
// and leaves the rest alone; the cursor moves on after every one of them.
void PlmEditor::typeKey(uint16_t c) {
  if (onLevelRow()) {
    if (c == 'H' || c == 'L') array_.setLevel(output(), c == 'L' ? 1 : 0);
  } else if (inputColumn()) {
    // The numbering differs from the PLD editor's cells: here 'H' is 2 and 'L' is 1. 'A' has no
    // meaning for an input and gives -1, which writes nothing.
    const int value = c == 'H' ? 2 : c == 'L' ? 1 : c == '-' ? 3 : c == '.' ? 0 : -1;
    if (value >= 0) array_.setAndCell(cursorTerm(), input(), value);
  } else if (c == '.' || c == 'A') {
    // In the OR matrix 'A' stores 0 and '.' stores 1; 'H', 'L' and '-' change nothing there.
    array_.setOrCell(cursorTerm(), output(), c == '.' ? 1 : 0);
  }
  moveRight();
}

// The operations on whole terms do nothing on the level row.
void PlmEditor::termKey(uint16_t k) {
  if (onLevelRow()) return;
  const int t = cursorTerm();
  switch (k) {
    case key::AltF4:
      array_.insertTerm(t);
      break;
    case key::AltF5:
      array_.deleteTerm(t);
      break;
    case key::AltF6:
      if (t > 0) {
        array_.exchangeTerms(t, t - 1);
        // The cursor follows the moved term, so pressing the key again carries the same term
        // further up.
        moveTerm(t - 1);
      }
      break;
    case key::AltF7:
      if (t < kLastTerm) {
        array_.exchangeTerms(t, t + 1);
        moveTerm(t + 1);
      }
      break;
    case key::AltF8:
      stored_ = array_.term(t);
      break;
    // handleKey passes Alt-F4 to Alt-F9 only, so Alt-F9 is what is left here. The stored term is
    // not used up and can be written to several places.
    default:
      array_.setTerm(t, stored_);
      break;  // Alt-F9
  }
}

void PlmEditor::mouseClick() {
  const int c = tui_.mouseColumn();
  const int r = tui_.mouseRow();
  if (r <= 0 || r >= kScreenRows - 1) return;
  const bool outputs = c >= kOutputsColumn && c < kOutputsColumn + 2 * PlmArray::kOutputs;
  // An input cell also takes the blank to its left, an output cell the one to its right. Column 42
  // gives (42 - 39) / 2 * 2 = 2, the second output.
  const bool inputs = c >= kCellsColumn - 1 && c < kCellsColumn - 1 + 2 * PlmArray::kInputs;
  if (r == kLevelRow && outputs) {
    row_ = kLevelCursorRow;
    column_ = kFirstOutputColumn + (c - kOutputsColumn) / 2 * 2;
  } else if (r < kFirstTermRow) {
    // Clicks above the terms that miss the levels scroll back one screen, those below the terms
    // scroll on; the cursor's screen row stays.
    first_ = std::max(first_ - kRows, 0);
  } else if (r >= kFirstTermRow + kRows) {
    first_ = std::min(first_ + kRows, kLastFirstTerm);
  } else if (inputs || outputs) {
    row_ = r - kFirstTermRow;
    column_ = inputs ? (c - (kCellsColumn - 1)) / 2 * 2 : kFirstOutputColumn + (c - kOutputsColumn) / 2 * 2;
  }
}

// ---------------------------------------------------------------- drawing

void PlmEditor::drawStatic() {
  drawFrames(kSplitColumn, tx_.plmTitleColumn, tx_.plmTitle);
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t frame = tui_.colour(frameColour);
  // Row 2: the tens of the inputs 15 to 10; the levels follow (drawLevels).
  tui_.putCharAttrAt(kNumberBar, kLevelRow, kVertical, frame);
  tui_.gotoXY(kNumberBar + 1, kLevelRow);
  tui_.putTextAttr(" 1 1 1 1 1 1", text);
  tui_.putCharAttrAt(kMatrixBar, kLevelRow, kVertical, frame);
  // Row 3: the units of the inputs, then the outputs.
  const int n = std::min<int>(static_cast<int>(std::strlen(tx_.palNumber)), kNumberBar - 1);
  tui_.gotoXY(kNumberBar - n, kNumbersRow);
  tui_.putTextAttr(std::string_view(tx_.palNumber, static_cast<size_t>(n)), text);
  tui_.putCharAttrAt(kNumberBar, kNumbersRow, kVertical, frame);
  for (int p = 0; p < PlmArray::kInputs; ++p)
    tui_.putCharAttrAt(kCellsColumn + 2 * p, kNumbersRow, static_cast<uint8_t>('0' + (15 - p) % 10), text);
  tui_.putCharAttrAt(kMatrixBar, kNumbersRow, kVertical, frame);
  for (int j = 0; j < PlmArray::kOutputs; ++j)
    tui_.putCharAttrAt(kOutputsColumn + 2 * j, kNumbersRow, static_cast<uint8_t>('0' + 7 - j), text);
  const int bars[] = {kNumberBar, kMatrixBar};
  drawRule(kRuleRow, kSplitColumn, bars);
}

void PlmEditor::drawLevels() {
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t mark = tui_.colour(editorMarkColour);
  for (int j = 0; j < PlmArray::kOutputs; ++j) {
    const bool cursor = onLevelRow() && column_ == kFirstOutputColumn + 2 * j;
    // The screen runs from the highest output to the lowest while the array counts from 0, hence
    // the reversed index: j = 0 shows output 7.
    tui_.putCharAttrAt(kOutputsColumn + 2 * j, kLevelRow,
                       static_cast<uint8_t>(PlmArray::levelChar(array_.level(PlmArray::kOutputs - 1 - j))),
                       cursor ? mark : text);
  }
}

void PlmEditor::drawData() {
  drawLevels();
  for (int r = 0; r < kRows; ++r) drawTerm(r);
  drawPanel();
}

void PlmEditor::drawTerm(int r) {
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t frame = tui_.colour(frameColour);
  const uint8_t mark = tui_.colour(editorMarkColour);
  const int row = kFirstTermRow + r;
  // Keeping first_ at kLastFirstTerm or less is what keeps this term number inside the array for
  // every row of the view.
  const int t = first_ + r;
  const bool here = !onLevelRow() && r == row_;
  tui_.gotoXY(1, row);
  tui_.repeatCharAttr(' ', text, kSplitColumn - 1);
  char number[16];
  std::snprintf(number, sizeof number, "%02d", t);
  tui_.gotoXY(1, row);
  tui_.putTextAttr(number, text);
  tui_.putCharAttrAt(kNumberBar, row, kVertical, frame);
  for (int p = 0; p < PlmArray::kInputs; ++p) {
    const uint8_t ch = static_cast<uint8_t>(PlmArray::andChar(array_.andCell(t, PlmArray::kInputs - 1 - p)));
    tui_.putCharAttrAt(kCellsColumn + 2 * p, row, ch, here && column_ == 2 * p ? mark : text);
  }
  tui_.putCharAttrAt(kMatrixBar, row, kVertical, frame);
  for (int j = 0; j < PlmArray::kOutputs; ++j) {
    const uint8_t ch = static_cast<uint8_t>(PlmArray::orChar(array_.orCell(t, PlmArray::kOutputs - 1 - j)));
    tui_.putCharAttrAt(kOutputsColumn + 2 * j, row, ch, here && column_ == kFirstOutputColumn + 2 * j ? mark : text);
  }
}

// What the cursor stands on: the term (or the levels), the input or output,
// and the JEDEC numbers of the cell's fuses.
void PlmEditor::drawPanel() {
  char termText[16] = "", place[16], fuses[24];
  const uint32_t t = static_cast<uint32_t>(cursorTerm());
  // Used in the output and level branches only; in an input column the subtraction is negative and
  // the unsigned result means nothing.
  const uint32_t j = static_cast<uint32_t>(column_ - kFirstOutputColumn) / 2;
  if (onLevelRow()) {
    std::snprintf(place, sizeof place, "%d", output());
    std::snprintf(fuses, sizeof fuses, "%04u", kFirstLevelFuse + j);
  } else if (inputColumn()) {
    std::snprintf(termText, sizeof termText, "%02u", t);
    std::snprintf(place, sizeof place, "%02d", input());
    // column_ is also the fuse offset, as a cell is two columns wide and has two fuses. Term 3,
    // column 4 (input 13) gives 120 + 4, so fuses 124 and 125. The leftmost output of that term is
    // 120 + 32 = 152.
    const uint32_t f = kFusesPerTerm * t + static_cast<uint32_t>(column_);
    std::snprintf(fuses, sizeof fuses, "%04u %04u", f, f + 1);
  } else {
    std::snprintf(termText, sizeof termText, "%02u", t);
    std::snprintf(place, sizeof place, "%d", output());
    std::snprintf(fuses, sizeof fuses, "%04u", kFusesPerTerm * t + 2 * PlmArray::kInputs + j);
  }
  const PanelRow rows[] = {{onLevelRow() ? tx_.plmLevelLabel : tx_.palTermLabel, termText},
                           {inputColumn() && !onLevelRow() ? tx_.palInputLabel : tx_.plmOutputLabel, place},
                           {tx_.palFusesLabel, fuses}};
  TermEditor::drawPanel(kSplitColumn, rows);
}

void PlmEditor::placeCursor() {
  tui_.cells().cursorCol = kCellsColumn + column_;
  // kLevelCursorRow is a marker, not an offset from the first term row, so the level row needs its
  // own screen row.
  tui_.cells().cursorRow = onLevelRow() ? kLevelRow : kFirstTermRow + row_;
}

}  // namespace rz
