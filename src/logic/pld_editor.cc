/*
 * Shows a PLD's fuses one macrocell at a time and turns keys and clicks into fuse writes. Small
 * functions work out the fuse number behind a cell, resource bit, turbo bit or input bit, and
 * drawing, editing and clearing share them. The page (macrocell_, inputs_) fixes the number of
 * product lines, and with it the grid's width and the panel's place. The drawing and key code
 * follows the pointers in dev_ directly, so adoptDevice has to run first, with canShow true. A key
 * goes to macrocellKey, then to the grid or the panel, and a page or grid change ends in drawPage.
 */
#include "logic/pld_editor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/redraw.h"

namespace rz {
namespace {

constexpr uint16_t kStatusKeys[] = {key::AltF7, key::AltF9, key::AltF10, key::AltX};
constexpr int kRowLabelWidth = 13;  // label and pin text, columns 1-13

// The panel's columns behind a grid whose last cell is at kFirstCellColumn + W.
int panelLabelColumn(int w) { return w + 20; }
// With eight product lines W is 14: the last cell is in column 29, the labels start at 34, the
// title at 37 and the values at 47.
int panelValueColumn(int w) { return w + 33; }
int panelTitleColumn(int w) { return w + 23; }

// Shifts 'a' to 'z' by 32, so 'h' (104) becomes 'H' (72) and gridKey needs cases for the capitals
// only.
uint16_t upper(uint16_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint16_t>(k - 32) : k; }

}  // namespace

PldEditor::PldEditor(Tui& tui, LogicDevices& logic, LogicHost& logicHost, uint16_t& redrawFlags, EditorHost& host,
                     const EditorsTexts& texts)
    : LogicEditor(tui, logic, logicHost, redrawFlags, host, texts.pldTitle, texts.pldTitleColumn, texts.pldStatus,
                  kStatusKeys),
      tx_(texts) {}

void PldEditor::resetState() {
  macrocell_ = firstRow_ = cursorRow_ = cursorCol_ = panelRow_ = inputsRow_ = inputsBit_ = 0;
  panel_ = inputs_ = false;
}

// ---------------------------------------------------------------- the device

PldEditor::Device PldEditor::currentDevice() {
  // Reads the live device on each call. The record and data pointers can be null here; canShow
  // tests them before the device is adopted.
  Device d;
  d.pldType = logic_.pldType();
  d.record = logic_.fuseMap().pldRecord();
  d.data = pldMacrocellData(d.pldType);
  d.fuseCount = logic_.geometry().fuseCount;
  d.inputs = logic_.geometry().rowLength / 2;
  return d;
}

// Asks the live device because dev_ may still be empty or hold the previous one. The counts above
// zero also matter to clampState, since std::clamp needs an upper bound no lower than its lower
// bound.
bool PldEditor::canShow() {
  const Device d = currentDevice();
  return logic_.storeHeld() && d.record != nullptr && d.data != nullptr && d.record->pinData != nullptr &&
         d.record->macrocells > 0 && d.fuseCount != 0 && d.inputs > 0;
}

// A new PLD type starts afresh.
void PldEditor::adoptDevice() {
  const Device d = currentDevice();
  // On the first adoption dev_.record is null and the state stays as it was. If only the fuse
  // count or row length differs, nothing is reset and clampState pulls the cursors into range.
  if (dev_.record != nullptr && d.pldType != dev_.pldType) resetState();
  dev_ = d;
  clampState();
}

bool PldEditor::otherDevice() { return !(currentDevice() == dev_); }

void PldEditor::enter() {
  // Reopening on the inputs page starts at the first macrocell; from any other page the place is
  // kept.
  if (!inputs_) return;
  inputs_ = false;
  macrocell_ = 0;
}

// The order matters: macrocell_ and inputs_ come first because lineCount, and so lastColumn,
// depends on both. Going from a macrocell of 16 lines to one of 8 lowers the limit of cursorCol_
// from 30 to 14.
void PldEditor::clampState() {
  macrocell_ = std::clamp(macrocell_, 0, macrocells() - 1);
  if (!dev_.data->inputsPage) inputs_ = false;
  firstRow_ = std::clamp(firstRow_, 0, maxFirstRow());
  cursorRow_ = std::clamp(cursorRow_, 0, visibleRows() - 1);
  cursorCol_ = std::clamp(cursorCol_ & ~1, 0, lastColumn());
  const int resourceRows = resourceCount() + turboCount();
  panelRow_ = std::clamp(panelRow_, 0, std::max(0, resourceRows - 1));
  // Without resource or turbo fuses the panel has no row to stand on, and panelKey would take a
  // remainder by zero.
  if (resourceRows == 0 && !inputs_) panel_ = false;
  inputsRow_ = std::clamp(inputsRow_, 0, kInputsPageRows - 1);
  inputsBit_ = std::clamp(inputsBit_, 0, kInputsPageBits - 1);
}

int PldEditor::lineCount() const {
  if (inputs_) return kInputsPageLines;
  const auto& counts = dev_.data->lineCounts;
  // Macrocells may differ in their number of lines; one beyond the table's end gets the record's
  // common count.
  if (static_cast<size_t>(macrocell_) < counts.size()) return counts[static_cast<size_t>(macrocell_)];
  return dev_.record->linesPerMacrocell;
}

int PldEditor::productLine(int line) const {
  const PldMacrocellData& d = *dev_.data;
  if (!d.rowBase.empty()) {
    if (line < 2) return d.sharedRows[static_cast<size_t>(line)];
    const size_t m = std::min(static_cast<size_t>(macrocell_), d.rowBase.size() - 1);
    return d.rowBase[m] + line - 2;
  }
  // The inputs page holds the lines behind the last macrocell's.
  if (inputs_) return macrocells() * dev_.record->linesPerMacrocell + line;
  return macrocell_ * dev_.record->linesPerMacrocell + line;
}

// Returns the first of the cell's two fuses; the second is the next number. With 22 inputs an
// array row takes 44 fuses, so product row 3, input row 5 gives 2 * (5 + 66) = 142, and the pair
// is 142 and 143.
uint32_t PldEditor::cellFuse(int inputRow, int line) const {
  return 2 * (static_cast<uint32_t>(inputRow) +
              static_cast<uint32_t>(productLine(line)) * static_cast<uint32_t>(dev_.inputs));
}

uint32_t PldEditor::resourceFuse(int bit) const {
  const uint32_t first = dev_.record->firstResourceFuse;
  const uint32_t n = static_cast<uint32_t>(resourceCount());
  const uint32_t m = static_cast<uint32_t>(macrocell_);
  const uint32_t k = static_cast<uint32_t>(bit);
  switch (dev_.data->resourceRule) {
    case ResourceRule::Pair:
      return first + 2 * (m * n + k);
    // Bits 0 and 1 lie side by side, the last macrocell's pair first; each higher bit has a block
    // of its own, also in reverse macrocell order. With 10 macrocells, index 0 has a = 10: bits 0
    // and 1 are at first + 18 and + 19, bit 2 at first + 29.
    case ResourceRule::Spread22v10: {
      const uint32_t t = static_cast<uint32_t>(macrocells());
      const uint32_t a = t - m;
      return first + (k > 1 ? k * t + a - 1 : k + 2 * (a - 1));
    }
    case ResourceRule::Plain:
      break;
  }
  return first + m * n + k;
}

// The turbo fuses are the last of the device: with 1000 fuses and two turbo fuses they are 998 and
// 999.
uint32_t PldEditor::turboFuse(int index) const { return static_cast<uint32_t>(dev_.fuseCount - turboCount() + index); }

// Counts downwards: row 0, bit 0 is the last fuse but one, each further bit is one lower and each
// further row kInputsPageBits lower.
uint32_t PldEditor::inputsFuse(int row, int bit) const {
  return static_cast<uint32_t>(dev_.fuseCount - 2 - kInputsPageBits * row - bit);
}

int PldEditor::cellValue(int inputRow, int line) {
  const uint32_t f = cellFuse(inputRow, line);
  return (logic_.testFuse(f) ? 1 : 0) + (logic_.testFuse(f + 1) ? 2 : 0);
}

// Splits the value the way cellValue joins it: 'L' is 2, so the first fuse gets zero and the
// second a nonzero value.
void PldEditor::setCell(int inputRow, int line, int value) {
  const uint32_t f = cellFuse(inputRow, line);
  logic_.setFuse(value & 1, f);
  logic_.setFuse(value & 2, f + 1);
}

int PldEditor::resourceValue(int bit) { return logic_.testFuse(resourceFuse(bit)) ? 1 : 0; }

// A pair of the 85C220 kind is set alike; its first fuse is the one shown.
void PldEditor::setResource(int bit, int value) {
  const uint32_t f = resourceFuse(bit);
  logic_.setFuse(value, f);
  if (dev_.data->resourceRule == ResourceRule::Pair) logic_.setFuse(value, f + 1);
}

// Panel rows list the resource bits from the last to the first, then the
// turbo fuses.
uint32_t PldEditor::panelFuse(int row) const {
  const int n = resourceCount();
  // With three resource bits, row 0 is bit 2, row 2 is bit 0 and row 3 is the first turbo fuse.
  return row < n ? resourceFuse(n - 1 - row) : turboFuse(row - n);
}

int PldEditor::panelScreenRow(int row) const {
  const int n = resourceCount();
  return row < n ? kFirstGridRow + row : kTurboRow + row - n;
}

// ---------------------------------------------------------------- drawing

void PldEditor::drawData() {
  drawGrid();
  drawPanel();
}

// Everything inside the frame below the title line: the grid's width and the
// panel's place follow the macrocell.
void PldEditor::drawPage() {
  // The whole area is cleared because a narrower macrocell moves the panel to the left and would
  // leave parts of the old one standing.
  tui_.fillRect(1, kHeaderRow - 1, 78, 22, tui_.colour(editorTextColour));
  drawHeader();
  drawGrid();
  drawPanel();
}

void PldEditor::drawHeader() {
  const uint8_t attr = tui_.colour(editorTextColour);
  const int w = lastColumn();
  tui_.gotoXY(1, kHeaderRow);
  tui_.repeatCharAttr(' ', attr, 78);
  tui_.gotoXY(kMacrocellColumn, kHeaderRow);
  if (inputs_) {
    tui_.putTextAttr(tx_.pldInputs, attr);
  } else {
    tui_.putTextAttr(tx_.pldMacrocell, attr);
    tui_.gotoXY(tx_.pldMacrocellNumberColumn, kHeaderRow);
    tui_.printAttr(attr, "%-2d", macrocell_ + 1);
  }
  tui_.gotoXY(panelTitleColumn(w), kHeaderRow);
  tui_.putTextAttr(tx_.pldResources, attr);

  const char* labels = inputs_ ? kInputsPageLineLabels : dev_.data->lineLabels;
  // The label string may be shorter than the page has lines; the lines beyond its end get no
  // label.
  const int known = static_cast<int>(std::char_traits<char>::length(labels));
  tui_.gotoXY(1, kLabelRow);
  tui_.repeatCharAttr(' ', attr, 78);
  for (int l = 0; l < lineCount() && l < known; ++l)
    tui_.putCharAttrAt(kFirstCellColumn + 2 * l, kLabelRow, static_cast<uint8_t>(labels[l]), attr);
}

void PldEditor::drawGrid() {
  for (int r = 0; r < kGridRows; ++r) drawGridRow(r);
}

void PldEditor::drawGridRow(int screenRow) {
  const uint8_t attr = tui_.colour(editorTextColour);
  const int y = kFirstGridRow + screenRow;
  tui_.gotoXY(1, y);
  tui_.repeatCharAttr(' ', attr, kFirstCellColumn + lastColumn());
  // The row is blanked before this test, so a device with fewer than 18 inputs leaves the rest of
  // the grid empty.
  if (screenRow >= visibleRows()) return;
  const int r = firstRow_ + screenRow;
  const uint8_t pin = dev_.record->pinData[r];
  // The low six bits of the pin byte are the pin number; bit 7 gives the low bit of the label
  // index and bit 6 the high one. 0x85 is label 1, pin 5; 0x4C is label 2, pin 12.
  const int kind = ((pin >> 7) & 1) | (((pin >> 6) & 1) << 1);
  char text[48];
  const int n = std::snprintf(text, sizeof text, "%s", tx_.pldRowLabels[kind]);
  std::snprintf(text + n, sizeof text - static_cast<size_t>(n), tx_.pldPin, pin & 0x3F);
  std::string label(text);
  // Padding or cutting to 13 columns keeps column 14 blank and the cells from column 15 clear of
  // the label.
  label.resize(kRowLabelWidth, ' ');
  tui_.gotoXY(1, y);
  tui_.putTextAttr(label, attr);
  for (int l = 0; l < lineCount(); ++l) drawCell(screenRow, l);
}

void PldEditor::drawCell(int screenRow, int line) {
  const int v = cellValue(firstRow_ + screenRow, line);
  tui_.putCharAttrAt(kFirstCellColumn + 2 * line, kFirstGridRow + screenRow, static_cast<uint8_t>(kCellChars[v]),
                     tui_.colour(editorTextColour));
}

void PldEditor::drawPanel() {
  const uint8_t attr = tui_.colour(editorTextColour);
  const int w = lastColumn();
  auto row = [&](int y, const char* label) {
    tui_.gotoXY(panelLabelColumn(w), y);
    // Blanks through column 78, so that a shorter label leaves nothing of a longer one behind it.
    tui_.repeatCharAttr(' ', attr, 78 - panelLabelColumn(w) + 1);
    tui_.gotoXY(panelLabelColumn(w), y);
    tui_.putTextAttr(label, attr);
  };
  if (inputs_) {
    for (int j = 0; j < kInputsPageRows; ++j) {
      row(kFirstGridRow + j, tx_.pldInputRows[j]);
      for (int k = 0; k < kInputsPageBits; ++k)
        tui_.putCharAttrAt(panelValueColumn(w) + k, kFirstGridRow + j, logic_.testFuse(inputsFuse(j, k)) ? '1' : '0',
                           attr);
    }
    // The inputs page lists its input bits alone; resource and turbo rows belong to the macrocell
    // pages.
    return;
  }
  const int n = resourceCount();
  const auto& labels = dev_.data->resourceLabels;
  for (int i = 0; i < panelRows(); ++i) {
    const char* label = "";
    if (i >= n) {
      // A missing or out-of-range label number leaves the label empty, but the fuse value is still
      // drawn.
      label = tx_.pldTurbo[std::min(i - n, 1)];
    } else if (static_cast<size_t>(i) < labels.size() && labels[static_cast<size_t>(i)] < kResourceLabelCount) {
      label = tx_.pldResourceLabels[labels[static_cast<size_t>(i)]];
    }
    const int y = panelScreenRow(i);
    row(y, label);
    tui_.putCharAttrAt(panelValueColumn(w), y, logic_.testFuse(panelFuse(i)) ? '1' : '0', attr);
  }
}

void PldEditor::placeCursor() {
  const int w = lastColumn();
  if (!panel_) {
    tui_.cells().cursorCol = kFirstCellColumn + cursorCol_;
    tui_.cells().cursorRow = kFirstGridRow + cursorRow_;
  } else if (inputs_) {
    tui_.cells().cursorCol = panelValueColumn(w) + inputsBit_;
    tui_.cells().cursorRow = kFirstGridRow + inputsRow_;
  } else {
    tui_.cells().cursorCol = panelValueColumn(w);
    tui_.cells().cursorRow = panelScreenRow(panelRow_);
  }
}

// ---------------------------------------------------------------- keys

void PldEditor::handleKey(uint16_t key) {
  key = upper(key);
  bool page = false;
  // The page keys come first, so they work wherever the cursor is. The panel keys draw their own
  // changes and leave page false.
  if (!macrocellKey(key, page)) {
    if (!panel_) {
      page = gridKey(key);
    } else if (inputs_) {
      inputsPanelKey(key);
    } else {
      panelKey(key);
    }
  }
  if (page) drawPage();
}

// The keys that work alike in the grid and in the panel; true when taken.
bool PldEditor::macrocellKey(uint16_t key, bool& page) {
  const int last = macrocells() - 1;
  switch (key) {
    case key::PgUp:
      if (inputs_) {
        // The inputs page lies behind the last macrocell, so going back from it leads to that one.
        goToMacrocell(last, false);
      } else if (macrocell_ > 0) {
        goToMacrocell(macrocell_ - 1, false);
      }
      break;
    case key::PgDn:
      if (inputs_) break;
      if (macrocell_ < last) {
        goToMacrocell(macrocell_ + 1, false);
      } else if (dev_.data->inputsPage) {
        goToMacrocell(macrocell_, true);
      }
      break;
    case key::CtrlPgUp:
      goToMacrocell(0, false);
      break;
    case key::CtrlPgDn:
      goToMacrocell(last, false);
      break;
    case key::AltF9:
      clearMacrocell();
      break;
    case key::AltF10:
      logic_.fillFuses(0);
      break;
    case key::Tab:
      // The test keeps the cursor out of a panel without rows. Tab returns before page is set,
      // because only the cursor moves.
      if (panelRows() > 0) panel_ = !panel_;
      return true;
    default:
      return false;
  }
  page = true;
  return true;
}

void PldEditor::goToMacrocell(int m, bool inputsPage) {
  macrocell_ = m;
  inputs_ = inputsPage;
  clampState();
}

// Every cell of the page and its resource bits (the inputs page: its input
// bits) become 0.
void PldEditor::clearMacrocell() {
  for (int r = 0; r < dev_.inputs; ++r)
    for (int l = 0; l < lineCount(); ++l) setCell(r, l, 0);
  if (inputs_) {
    for (int j = 0; j < kInputsPageRows; ++j)
      for (int k = 0; k < kInputsPageBits; ++k) logic_.setFuse(0, inputsFuse(j, k));
    return;
  }
  for (int k = 0; k < resourceCount(); ++k) setResource(k, 0);
}

bool PldEditor::gridKey(uint16_t key) {
  const int line = cursorCol_ / 2;
  switch (key) {
    case '-':
    case '.':
    case 'H':
    case 'L': {
      const int value = key == '-' ? 3 : key == '.' ? 0 : key == 'H' ? 1 : 2;
      setCell(inputRow(), line, value);
      // Drawn before nextCell, which may move cursorRow_ or scroll the view.
      drawCell(cursorRow_, line);
      return nextCell();
    }
    case key::Space:
    case key::Right:
      return nextCell();
    case key::Left:
      return previousCell();
    case key::Down:
      return rowDown();
    case key::Up:
      return rowUp();
    case key::Home:
      // The first press goes to the top of the view, the next one to the first input row.
      if (cursorRow_ != 0) {
        cursorRow_ = 0;
        return false;
      }
      firstRow_ = 0;
      return true;
    case key::End:
      if (cursorRow_ != visibleRows() - 1) {
        cursorRow_ = visibleRows() - 1;
        return false;
      }
      // Unlike Home this moves on by one screen at a time: with 44 inputs, firstRow_ goes from 0
      // to 18 and then to 26.
      firstRow_ = std::min(firstRow_ + kGridRows, maxFirstRow());
      return true;
    case key::Enter:
      cursorCol_ = cursorCol_ == 0 ? lastColumn() : 0;
      return false;
    case key::AltF7: {
      const int value = cellValue(inputRow(), line);
      // Copies the cell under the cursor into the same line of all input rows below it, seen or
      // not.
      for (int r = inputRow() + 1; r < dev_.inputs; ++r) setCell(r, line, value);
      return true;
    }
    default:
      return false;
  }
}

bool PldEditor::nextCell() {
  if (cursorCol_ < lastColumn()) {
    cursorCol_ += 2;
    return false;
  }
  // On the last cell of the last row the cursor stays put; without this test it would jump back to
  // column 0.
  if (inputRow() + 1 >= dev_.inputs) return false;
  cursorCol_ = 0;
  return rowDown();
}

bool PldEditor::previousCell() {
  if (cursorCol_ > 0) {
    cursorCol_ -= 2;
    return false;
  }
  if (inputRow() == 0) return false;
  cursorCol_ = lastColumn();
  return rowUp();
}

// The cursor moves inside the view first, and only at its bottom does the view scroll; true
// reports the scroll, which needs a redraw.
bool PldEditor::rowDown() {
  if (cursorRow_ < visibleRows() - 1) {
    ++cursorRow_;
    return false;
  }
  if (firstRow_ >= maxFirstRow()) return false;
  ++firstRow_;
  return true;
}

bool PldEditor::rowUp() {
  if (cursorRow_ > 0) {
    --cursorRow_;
    return false;
  }
  if (firstRow_ == 0) return false;
  --firstRow_;
  return true;
}

void PldEditor::panelKey(uint16_t key) {
  const int rows = panelRows();
  switch (key) {
    case '0':
    case '1': {
      const int value = key - '0';
      // Resource rows go through setResource so that both fuses of a pair are written; a turbo row
      // is a single fuse.
      if (panelRow_ < resourceCount()) {
        setResource(resourceCount() - 1 - panelRow_, value);
      } else {
        logic_.setFuse(value, panelFuse(panelRow_));
      }
      drawPanel();
      panelRow_ = (panelRow_ + 1) % rows;
      break;
    }
    case key::Down:
      panelRow_ = (panelRow_ + 1) % rows;
      break;
    case key::Up:
      // Adding rows - 1 steps back without a negative remainder: from row 0 of 5 it gives 4.
      panelRow_ = (panelRow_ + rows - 1) % rows;
      break;
    default:
      break;
  }
}

void PldEditor::inputsPanelKey(uint16_t key) {
  switch (key) {
    case '0':
    case '1':
      logic_.setFuse(key - '0', inputsFuse(inputsRow_, inputsBit_));
      drawPanel();
      break;
    case key::Left:
      inputsBit_ = std::max(inputsBit_ - 1, 0);
      break;
    case key::Right:
      inputsBit_ = std::min(inputsBit_ + 1, kInputsPageBits - 1);
      break;
    case key::Up:
    case key::Down:
      inputsRow_ = (inputsRow_ + 1) % kInputsPageRows;
      break;
    default:
      break;
  }
}

// A click on a cell puts the cursor there; one on a row of the panel moves
// the panel's cursor to it.
void PldEditor::mouseClick(int column, int row) {
  const int w = lastColumn();
  const int gridRow = row - kFirstGridRow;
  const int offset = column - kFirstCellColumn;
  // Odd offsets are the blanks between cells and select nothing.
  if (gridRow >= 0 && gridRow < visibleRows() && offset >= 0 && offset <= w && offset % 2 == 0) {
    panel_ = false;
    cursorRow_ = gridRow;
    cursorCol_ = offset;
    return;
  }
  if (column < panelLabelColumn(w)) return;
  if (inputs_) {
    if (gridRow < 0 || gridRow >= kInputsPageRows) return;
    panel_ = true;
    inputsRow_ = gridRow;
    // A click on the label selects the row and keeps the bit; a click on a value selects both.
    const int bit = column - panelValueColumn(w);
    if (bit >= 0 && bit < kInputsPageBits) inputsBit_ = bit;
    return;
  }
  // Searched row by row because the turbo rows start at screen row 19, apart from the resource
  // rows.
  for (int i = 0; i < panelRows(); ++i) {
    if (panelScreenRow(i) != row) continue;
    panel_ = true;
    panelRow_ = i;
    return;
  }
}

}  // namespace rz
