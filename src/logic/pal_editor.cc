// The PAL editor's screen and key loop.
#include "logic/pal_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/redraw.h"
#include "texts/editors_texts.h"

namespace rz {
namespace {

constexpr uint8_t kVertical = 0xB3;
constexpr int kLastTerm = PalArray::kTerms - 1;
constexpr int kLastColumn = PalArray::kColumns - 1;

}  // namespace

PalEditor::PalEditor(Tui& tui, PalArray& array, uint16_t& redrawFlags, EditorHost& host, const EditorsTexts& texts)
    : TermEditor(tui, redrawFlags, host, texts), array_(array) {}

// ---------------------------------------------------------------- lines and views

int PalEditor::termAt(int line) const {
  int l = 0;
  for (int t = first_; t < PalArray::kTerms; ++t) {
    if (l == line) return t;
    ++l;
    if (t % PalArray::kGroupTerms == PalArray::kGroupTerms - 1) {
      if (l == line) return -1;
      ++l;
    }
  }
  return -1;
}

int PalEditor::titleColumn() const { return tx_.palTitleColumn; }

// Brings the kept state back into range before it is used; the scroll comes last because it relies
// on a valid term and first term.
void PalEditor::clampState() {
  first_ = std::clamp(first_, 0, kLastFirstTerm);
  term_ = std::clamp(term_, 0, kLastTerm);
  column_ = std::clamp(column_, 0, kLastColumn);
  scrollToCursor();
}

void PalEditor::scrollToCursor() {
  if (term_ < first_) first_ = term_;
  while (lineOf(term_) >= kLines && first_ < kLastFirstTerm) ++first_;
}

// A new first term with the cursor kept on its screen line; a cursor that
// would stand on a separator moves one line in the direction of the move.
void PalEditor::showView(int first, int direction) {
  const int line = lineOf(term_);
  first_ = std::clamp(first, 0, kLastFirstTerm);
  int t = termAt(line);
  if (t < 0) t = termAt(line + direction);
  if (t < 0) t = termAt(line - direction);
  if (t >= 0) term_ = t;
  scrollToCursor();
}

// A screen whose first term follows a separator holds only 15 terms.
void PalEditor::page(int direction) {
  const int step = first_ % PalArray::kGroupTerms == 1 ? 15 : 16;
  showView(first_ + direction * step, direction);
}

void PalEditor::moveRight() {
  // Runs on from the last column to the next term's first; on the last cell of term 63 the cursor
  // stays where it is.
  if (column_ < kLastColumn) {
    ++column_;
  } else if (term_ < kLastTerm) {
    ++term_;
    column_ = 0;
    scrollToCursor();
  }
}

void PalEditor::moveLeft() {
  if (column_ > 0) {
    --column_;
  } else if (term_ > 0) {
    --term_;
    column_ = kLastColumn;
    scrollToCursor();
  }
}

void PalEditor::moveTerm(int to) {
  term_ = std::clamp(to, 0, kLastTerm);
  scrollToCursor();
}

// ---------------------------------------------------------------- keys

bool PalEditor::handleKey(uint16_t k) {
  switch (k) {
    case '.':
      typeCell(0);
      break;
    case 'L':
      typeCell(1);
      break;
    case 'H':
      typeCell(2);
      break;
    case '-':
      typeCell(3);
      break;
    case key::Right:
      moveRight();
      break;
    case key::Left:
      moveLeft();
      break;
    case key::Down:
      moveTerm(term_ + 1);
      break;
    case key::Up:
      moveTerm(term_ - 1);
      break;
    case key::Enter:
      // From any column but the first this returns to column 0; from column 0 it jumps to the
      // last.
      column_ = column_ == 0 ? kLastColumn : 0;
      break;
    case key::Home:
      column_ = 0;
      break;
    case key::End:
      column_ = kLastColumn;
      break;
    case key::PgUp:
      page(-1);
      break;
    case key::PgDn:
      page(1);
      break;
    case key::CtrlPgUp:
      showView(0, -1);
      break;
    case key::CtrlPgDn:
      showView(kLastFirstTerm, 1);
      break;
    // Whole terms, across the groups.
    case key::AltF4:
      array_.insertTerm(term_);
      break;
    case key::AltF5:
      array_.deleteTerm(term_);
      break;
    case key::AltF6:
      // The cursor follows the term it moved, so repeated presses carry one term upwards. The
      // guard keeps the partner's index from going below 0.
      if (term_ > 0) {
        array_.exchangeTerms(term_, term_ - 1);
        moveTerm(term_ - 1);
      }
      break;
    case key::AltF7:
      if (term_ < kLastTerm) {
        array_.exchangeTerms(term_, term_ + 1);
        moveTerm(term_ + 1);
      }
      break;
    case key::AltF8:
      // Holds a copy of the two fuse words, so later edits of the term do not alter it. Until the
      // first store it is an empty term, and AltF9 would then write 32 zero fuses.
      stored_ = array_.term(term_);
      break;
    case key::AltF9:
      array_.setTerm(term_, stored_);
      break;
    case key::AltF10:
      array_.clearTerms();
      break;
    default:
      return false;
  }
  return true;
}

// Writes at the cursor before moving on, so a term can be typed from left to right; at the very
// last cell further typing overwrites the same cell.
void PalEditor::typeCell(int value) {
  array_.setCell(term_, column_, value);
  moveRight();
}

// Rows 1 to 5, above the terms, page up, and row 23 onwards pages down, short of the bottom row.
// Between them the cursor moves only for a click on a cell of a term line; separators, labels and
// the side panel are ignored.
void PalEditor::mouseClick() {
  const int c = tui_.mouseColumn();
  const int r = tui_.mouseRow();
  if (r <= 0 || r >= kScreenRows - 1) return;
  if (r < kFirstLineRow) {
    page(-1);
    return;
  }
  if (r >= kFirstLineRow + kLines) {
    page(1);
    return;
  }
  const int t = termAt(r - kFirstLineRow);
  if (t < 0 || c < kCellsColumn || c >= kCellsColumn + 3 * PalArray::kColumns) return;
  term_ = t;
  // Each cell is three columns wide, and a click on its blanks counts too: screen columns 10 to 12
  // all give cell 1.
  column_ = (c - kCellsColumn) / 3;
}

// ---------------------------------------------------------------- drawing

// Frames and heads; the pins and names are the variant's.
void PalEditor::drawStatic() {
  // Remembered so that drawData can tell when the heads on the screen belong to another variant.
  drawnVariant_ = array_.variant();
  drawFrames(kSplitColumn, tx_.palTitleColumn, tx_.palTitle);
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t frame = tui_.colour(frameColour);
  const PalVariant& v = array_.names();
  // The labels end where the bar stands, whatever their length.
  auto labelled = [&](int row, const char* label, const char* line) {
    // Cuts a label to five characters, so that it starts at column 1 at the earliest and leaves
    // the frame in column 0 alone. A label of three starts at column 3 and ends at 5, next to the
    // bar.
    const int n = std::min<int>(static_cast<int>(std::strlen(label)), kBarColumn - 1);
    tui_.gotoXY(kBarColumn - n, row);
    tui_.putTextAttr(std::string_view(label, static_cast<size_t>(n)), text);
    tui_.putCharAttrAt(kBarColumn, row, kVertical, frame);
    tui_.gotoXY(kCellsColumn, row);
    tui_.putTextAttr(line, text);
  };
  labelled(kPinsRow, tx_.palPins, v.pinLine);
  labelled(kNamesRow, tx_.palNumber, v.columnNames);
  drawRule(kRuleRow);
}

void PalEditor::drawRule(int row) {
  const int bars[] = {kBarColumn};
  TermEditor::drawRule(row, kSplitColumn, bars);
}

void PalEditor::drawData() {
  // The pin and name heads differ between variants, so a changed device needs them drawn again
  // before the terms.
  if (drawnVariant_ != array_.variant()) drawStatic();
  for (int line = 0; line < kLines; ++line) drawLine(line);
  drawPanel();
}

void PalEditor::drawLine(int line) {
  const int row = kFirstLineRow + line;
  const int t = termAt(line);
  // As first_ is at most 48, the 17 lines never run past term 63, and a negative answer here means
  // a separator.
  if (t < 0) {
    drawRule(row);
    return;
  }
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t frame = tui_.colour(frameColour);
  const uint8_t mark = tui_.colour(editorMarkColour);
  tui_.putCharAttrAt(0, row, kVertical, frame);
  tui_.gotoXY(1, row);
  // Blanks the whole line up to the split first; the label and number then fill columns 1 to 5,
  // just short of the bar.
  tui_.repeatCharAttr(' ', text, kSplitColumn - 1);
  tui_.gotoXY(1, row);
  tui_.putTextAttr(array_.label(t), array_.outputEnable(t) ? tui_.colour(titleColour) : text);
  char number[16];
  std::snprintf(number, sizeof number, " %02d", t);
  tui_.putTextAttr(number, text);
  tui_.putCharAttrAt(kBarColumn, row, kVertical, frame);
  for (int k = 0; k < PalArray::kColumns; ++k) {
    const uint8_t attr = t == term_ && k == column_ ? mark : text;
    tui_.putCharAttrAt(cellColumn(k), row, static_cast<uint8_t>(PalArray::cellChar(array_.cell(t, k))), attr);
  }
  tui_.putCharAttrAt(kSplitColumn, row, kVertical, frame);
}

// What the cursor stands on: the term, the input, its pin and the JEDEC
// numbers of the cell's two fuses.
void PalEditor::drawPanel() {
  const PalVariant& v = array_.names();
  // Each term owns 32 consecutive fuses, and the column order picks a pair among them. For term 5
  // the base is 160, so a column whose order entry is 3 shows 0166 0167.
  const uint32_t fuse = PalArray::firstFuse(term_, column_);
  char termText[16], fuses[24];
  std::snprintf(termText, sizeof termText, "%02d", term_);
  std::snprintf(fuses, sizeof fuses, "%04u %04u", fuse, fuse + 1);
  // The name and pin strings hold three characters a column, a lead character and two of text,
  // hence the offset 3 * column + 1. They must be at least 48 characters long for column 15.
  const PanelRow rows[] = {{tx_.palTermLabel, termText},
                           {tx_.palInputLabel, std::string(v.columnNames + 3 * column_ + 1, 2)},
                           {tx_.palPinLabel, std::string(v.pinLine + 3 * column_ + 1, 2)},
                           {tx_.palFusesLabel, fuses}};
  TermEditor::drawPanel(kSplitColumn, rows);
}

void PalEditor::placeCursor() {
  tui_.cells().cursorCol = cellColumn(column_);
  tui_.cells().cursorRow = kFirstLineRow + lineOf(term_);
}

}  // namespace rz
