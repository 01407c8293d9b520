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
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kTeeLeft = 0xC3;
constexpr uint8_t kTeeRight = 0xB4;
constexpr uint8_t kTeeDown = 0xC2;
constexpr uint8_t kTeeUp = 0xC1;
constexpr uint8_t kCross = 0xC5;
constexpr int kLastTerm = PalArray::kTerms - 1;
constexpr int kLastColumn = PalArray::kColumns - 1;
// The panel beside the terms: labels, then their values.
constexpr int kPanelLabelColumn = PalEditor::kSplitColumn + 2;
constexpr int kPanelValueColumn = PalEditor::kSplitColumn + 12;
constexpr int kPanelRow = 3;

}  // namespace

PalEditor::PalEditor(Tui& tui, PalArray& array, uint16_t& redrawFlags, LogicEditorHost& host,
                     const EditorsTexts& texts)
    : tui_(tui),
      array_(array),
      redrawFlags_(redrawFlags),
      host_(host),
      tx_(texts),
      status_(std::begin(texts.palStatus), std::end(texts.palStatus)) {}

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

uint16_t PalEditor::run() {
  if (!array_.storeReady()) return 0;
  tui_.pushStatusLine(&status_, &status_);
  fullRedraw();
  for (;;) {
    placeTextCursor();
    uint16_t k = tui_.readKey();
    const int cls = tui_.classifyKey(k);
    if (cls == 1) return leave(k);
    if (cls == 2) {
      // A click on the status line while Alt is held names an Alt key of ours.
      if (!termKey(k)) runCommandKey(k);
      continue;
    }
    if (k == key::Esc) return leave(0);
    if (k == key::F10) return leave(key::F10);
    if (key::isMouse(k)) {
      if (!(k & key::MouseRightBit)) mouseClick();
    } else if (termKey(k)) {
      continue;
    } else {
      switch (k >= 'a' && k <= 'z' ? static_cast<uint16_t>(k - 'a' + 'A') : k) {
        case '.': typeCell(0); break;
        case 'L': typeCell(1); break;
        case 'H': typeCell(2); break;
        case '-': typeCell(3); break;
        case key::Right: moveRight(); break;
        case key::Left: moveLeft(); break;
        case key::Down: moveTerm(term_ + 1); break;
        case key::Up: moveTerm(term_ - 1); break;
        case key::Enter: column_ = column_ == 0 ? kLastColumn : 0; break;
        case key::Home: column_ = 0; break;
        case key::End: column_ = kLastColumn; break;
        case key::PgUp: page(-1); break;
        case key::PgDn: page(1); break;
        case key::CtrlPgUp: showView(0, -1); break;
        case key::CtrlPgDn: showView(kLastFirstTerm, 1); break;
        default: continue;
      }
    }
    drawLines();
    drawPanel();
  }
}

// The Alt keys that work on whole terms; false for any other key.
bool PalEditor::termKey(uint16_t k) {
  switch (k) {
    case key::AltF4: array_.insertTerm(term_); break;
    case key::AltF5: array_.deleteTerm(term_); break;
    case key::AltF6:
      if (term_ == 0) return true;
      array_.exchangeTerms(term_, term_ - 1);
      moveTerm(term_ - 1);
      break;
    case key::AltF7:
      if (term_ == kLastTerm) return true;
      array_.exchangeTerms(term_, term_ + 1);
      moveTerm(term_ + 1);
      break;
    case key::AltF8: stored_ = array_.term(term_); return true;
    case key::AltF9: array_.setTerm(term_, stored_); break;
    case key::AltF10: array_.clearTerms(); break;
    default: return false;
  }
  drawLines();
  drawPanel();
  return true;
}

void PalEditor::typeCell(int value) {
  array_.setCell(term_, column_, value);
  moveRight();
}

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
  column_ = (c - kCellsColumn) / 3;
}

// A command of the main menu; afterwards the screen shows what it changed.
void PalEditor::runCommandKey(uint16_t k) {
  const int answer = host_.runCommandKey(k);
  if (redrawFlags_ & editorLayoutChanged) {
    fullRedraw();
    return;
  }
  if (answer == 1 || (redrawFlags_ & dataChanged)) dataRedraw();
  if (redrawFlags_ & (fileNameChanged | deviceChanged)) host_.drawFrameTitles();
}

uint16_t PalEditor::leave(uint16_t k) {
  tui_.popStatusLine();
  return k;
}

// ---------------------------------------------------------------- drawing

void PalEditor::fullRedraw() {
  drawnVariant_ = array_.variant();
  clampState();
  drawFrame();
  drawHeader();
  drawLines();
  drawPanel();
  placeTextCursor();
  redrawFlags_ &= static_cast<uint16_t>(~(editorLayoutChanged | dataChanged));
}

void PalEditor::dataRedraw() {
  if (drawnVariant_ != array_.variant()) {
    fullRedraw();
    return;
  }
  clampState();
  drawLines();
  drawPanel();
  placeTextCursor();
  redrawFlags_ &= static_cast<uint16_t>(~dataChanged);
}

void PalEditor::drawFrame() {
  const uint8_t frame = tui_.colour(frameColour);
  tui_.fillRect(1, 2, 78, 22, tui_.colour(editorTextColour));
  tui_.drawFrame(0, kTitleRow, kSplitColumn, 23, frame);
  tui_.drawFrame(kSplitColumn, kTitleRow, 79, 23, frame);
  tui_.putCharAttrAt(kSplitColumn, kTitleRow, kTeeDown, frame);
  tui_.putCharAttrAt(kSplitColumn, 23, kTeeUp, frame);
  tui_.gotoXY(tx_.palTitleColumn, kTitleRow);
  tui_.putTextAttr(tx_.palTitle, tui_.colour(titleColour));
  host_.drawFrameTitles();
}

void PalEditor::drawHeader() {
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t frame = tui_.colour(frameColour);
  const PalVariant& v = array_.names();
  // The labels end where the bar stands, whatever their length.
  auto labelled = [&](int row, const char* label, const char* line) {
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
  const uint8_t frame = tui_.colour(frameColour);
  tui_.putCharAttrAt(0, row, kTeeLeft, frame);
  tui_.gotoXY(1, row);
  tui_.repeatCharAttr(kHorizontal, frame, kSplitColumn - 1);
  tui_.putCharAttrAt(kBarColumn, row, kCross, frame);
  tui_.putCharAttrAt(kSplitColumn, row, kTeeRight, frame);
}

void PalEditor::drawLines() {
  for (int line = 0; line < kLines; ++line) drawLine(line);
}

void PalEditor::drawLine(int line) {
  const int row = kFirstLineRow + line;
  const int t = termAt(line);
  if (t < 0) {
    drawRule(row);
    return;
  }
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t frame = tui_.colour(frameColour);
  const uint8_t mark = tui_.colour(editorMarkColour);
  tui_.putCharAttrAt(0, row, kVertical, frame);
  tui_.gotoXY(1, row);
  tui_.repeatCharAttr(' ', text, kSplitColumn - 1);
  tui_.gotoXY(1, row);
  tui_.putTextAttr(array_.label(t), array_.outputEnable(t) ? tui_.colour(titleColour) : text);
  char number[8];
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
  const uint8_t text = tui_.colour(editorTextColour);
  const PalVariant& v = array_.names();
  const uint32_t fuse = PalArray::firstFuse(term_, column_);
  char termText[8], fuses[24];
  std::snprintf(termText, sizeof termText, "%02d", term_);
  std::snprintf(fuses, sizeof fuses, "%04u %04u", fuse, fuse + 1);
  const std::string input(v.columnNames + 3 * column_ + 1, 2);
  const std::string pin(v.pinLine + 3 * column_ + 1, 2);
  const struct {
    const char* label;
    std::string value;
  } rows[] = {{tx_.palTermLabel, termText}, {tx_.palInputLabel, input}, {tx_.palPinLabel, pin}, {tx_.palFusesLabel, fuses}};
  int row = kPanelRow;
  for (const auto& r : rows) {
    tui_.gotoXY(kSplitColumn + 1, row);
    tui_.repeatCharAttr(' ', text, 79 - kSplitColumn - 1);
    tui_.gotoXY(kPanelLabelColumn, row);
    tui_.putTextAttr(std::string_view(r.label).substr(0, kPanelValueColumn - kPanelLabelColumn - 1), text);
    tui_.gotoXY(kPanelValueColumn, row);
    tui_.putTextAttr(r.value, text);
    ++row;
  }
}

void PalEditor::placeTextCursor() {
  tui_.cells().cursorCol = cellColumn(column_);
  tui_.cells().cursorRow = kFirstLineRow + lineOf(term_);
}

}  // namespace rz
