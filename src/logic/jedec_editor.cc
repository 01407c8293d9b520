/*
 * Shows the fuses of a logic device as rows of 0 and 1 and lets keys and mouse clicks edit them
 * through logic_. The place is held as firstFuse_, hscroll_, cursorRow_ and cursorCol_, and
 * currentFuse() turns these into a fuse number. adoptDevice() has to run before drawing or input
 * for a device, since the limits the other methods divide by and clamp to come from there.
 * handleKey() and mouseClick() note the scroll position, let the movement helpers change it, then
 * redraw what the difference calls for. firstFuse_ stays a multiple of lineLength_ throughout.
 */
#include "logic/jedec_editor.h"

#include <algorithm>

#include "core/redraw.h"

namespace rz {
namespace {

constexpr uint16_t kStatusKeys[] = {key::AltF4, key::AltF8, key::AltF9, key::AltF10, key::AltX};

}  // namespace

JedecEditor::JedecEditor(Tui& tui, LogicDevices& logic, LogicHost& logicHost, uint16_t& redrawFlags, EditorHost& host,
                         const EditorsTexts& texts)
    : LogicEditor(tui, logic, logicHost, redrawFlags, host, texts.jedecTitle, texts.jedecTitleColumn, texts.jedecStatus,
                  kStatusKeys),
      tx_(texts) {}

// A map without fuses would have no rows, and showRow() takes totalRows() - 1 as its upper limit,
// so such a device is turned away here.
bool JedecEditor::canShow() {
  const LogicGeometry& g = logic_.geometry();
  return g.fuseCount != 0 && g.rowLength != 0 && (logic_.fuseMap().isPlm() || logic_.storeHeld());
}

// ---------------------------------------------------------------- limits

uint32_t JedecEditor::totalRows() const {
  // Rounds up so that a partial last row counts: 100 fuses in rows of 32 give (100 + 31) / 32 = 4
  // rows.
  return (uint32_t{fuseCount_} + static_cast<uint32_t>(lineLength_) - 1) / static_cast<uint32_t>(lineLength_);
}

// With 100 fuses in rows of 32, row 3 has 4 fuses and the others 32. A row past the end also gets
// lineLength_, which is why fullRow() checks the range itself.
int JedecEditor::rowFuses(uint32_t row) const {
  return row + 1 == totalRows() && partialRow_ != 0 ? partialRow_ : lineLength_;
}

void JedecEditor::adoptDevice() {
  computeLimits();
  clampState();
}

bool JedecEditor::otherDevice() {
  const LogicGeometry& g = logic_.geometry();
  return g.fuseCount != fuseCount_ || g.rowLength != lineLength_;
}

void JedecEditor::computeLimits() {
  const LogicGeometry& g = logic_.geometry();
  fuseCount_ = g.fuseCount;
  // The floor of 1 keeps the divisions by lineLength_ defined. Both this and fuseCount_ must be
  // set before totalRows() is called.
  lineLength_ = std::max<int>(g.rowLength, 1);
  const uint32_t rows = totalRows();
  visibleRows_ = static_cast<int>(std::min<uint32_t>(rows, kMaxRows));
  visibleCols_ = lineLength_ <= kMaxColumns ? lineLength_ : kScrolledColumns;
  // The first fuse of the last full screen: 2048 fuses in rows of 64 make 32 rows, and with 19 of
  // them visible this is (32 - 19) * 64 = 832.
  lastFirstFuse_ = (rows - static_cast<uint32_t>(visibleRows_)) * static_cast<uint32_t>(lineLength_);
  partialRow_ = fuseCount_ % lineLength_;
}

// The saved place, brought inside the device's limits (it may have changed
// since the last opening).
void JedecEditor::clampState() {
  // Rounds down to the start of a row, as the row arithmetic expects: a saved 100 becomes 96 when
  // rows are 32 long. The pull back comes last because it needs a valid row and column.
  firstFuse_ -= firstFuse_ % static_cast<uint32_t>(lineLength_);
  if (firstFuse_ > lastFirstFuse_) firstFuse_ = lastFirstFuse_;
  if (hscroll_ > lineLength_ - visibleCols_) hscroll_ = 0;
  if (cursorRow_ >= visibleRows_) cursorRow_ = 0;
  if (cursorCol_ >= visibleCols_) cursorCol_ = 0;
  pullBack();
}

uint32_t JedecEditor::currentFuse() const {
  return static_cast<uint32_t>(cursorRow_) * static_cast<uint32_t>(lineLength_) + firstFuse_ +
         static_cast<uint32_t>(cursorCol_ + hscroll_);
}

// ---------------------------------------------------------------- placement

void JedecEditor::showColumn(int index) {
  // Scrolls just far enough: with 71 visible columns and no scroll, index 80 gives hscroll_ 10 and
  // cursorCol_ 70.
  index = std::clamp(index, 0, lineLength_ - 1);
  if (index < hscroll_) hscroll_ = index;
  if (index >= hscroll_ + visibleCols_) hscroll_ = index - visibleCols_ + 1;
  cursorCol_ = index - hscroll_;
}

// Leaves the column alone, so a caller that may land on a partial last row has to call pullBack()
// or set the column itself. With 19 rows shown from row 0, row 19 makes row 1 the top and puts the
// cursor on screen row 18.
void JedecEditor::showRow(uint32_t row) {
  row = std::min(row, totalRows() - 1);
  const uint32_t top = firstRowShown();
  const uint32_t shown = static_cast<uint32_t>(visibleRows_);
  if (row < top) {
    firstFuse_ = row * static_cast<uint32_t>(lineLength_);
  } else if (row >= top + shown) {
    firstFuse_ = (row - shown + 1) * static_cast<uint32_t>(lineLength_);
  }
  cursorRow_ = static_cast<int>(row - firstRowShown());
}

void JedecEditor::pullBack() {
  const int fuses = rowFuses(rowOfCursor());
  if (columnIndex() >= fuses) showColumn(fuses - 1);
}

void JedecEditor::rowStart() {
  cursorCol_ = 0;
  hscroll_ = 0;
}

void JedecEditor::rowEnd() { showColumn(rowFuses(rowOfCursor()) - 1); }

// ---------------------------------------------------------------- drawing

void JedecEditor::drawContents() {
  tui_.gotoXY(kNumberColumn, kRulerRow);
  tui_.putTextAttr(tx_.jedecAddress, tui_.colour(editorTextColour));
  drawRuler();
  drawData();
}

void JedecEditor::drawData() {
  drawRows();
  drawCurrentFuse();
}

void JedecEditor::drawRuler() {
  const uint8_t attr = tui_.colour(editorTextColour);
  // Runs over the full width, not just the visible columns, so that digits left from a device with
  // longer rows are blanked.
  for (int c = 0; c < kMaxColumns; ++c) {
    const int x = kFirstFuseColumn + c;
    const bool shown = c < visibleCols_;
    const int n = hscroll_ + c;
    tui_.putCharAttrAt(x, kRulerRow, shown ? static_cast<uint8_t>('0' + n / 10 % 10) : ' ', attr);
    tui_.putCharAttrAt(x, kRulerRow + 1, shown ? static_cast<uint8_t>('0' + n % 10) : ' ', attr);
  }
}

void JedecEditor::drawRows() {
  for (int r = 0; r < kMaxRows; ++r) drawRow(r);
}

void JedecEditor::drawRow(int screenRow) {
  const uint8_t attr = tui_.colour(editorTextColour);
  const int y = kFirstRow + screenRow;
  tui_.gotoXY(1, y);
  // Blanking the line first removes old arrows and fuses, and it is all that happens for screen
  // rows below a short map.
  tui_.repeatCharAttr(' ', attr, 78);
  if (screenRow >= visibleRows_) return;
  const uint32_t start = firstFuse_ + static_cast<uint32_t>(screenRow) * static_cast<uint32_t>(lineLength_);
  tui_.gotoXY(kNumberColumn, y);
  tui_.printAttr(attr, "%05u", static_cast<unsigned>(start));
  if (hscroll_ > 0) tui_.putCharAttrAt(kLeftArrowColumn, y, kLeftArrow, attr);
  for (int c = 0; c < visibleCols_; ++c) {
    const uint32_t n = start + static_cast<uint32_t>(hscroll_ + c);
    if (n >= fuseCount_) break;
    tui_.putCharAttrAt(kFirstFuseColumn + c, y, logic_.testFuse(n) ? '1' : '0', attr);
  }
  if (visibleCols_ == kScrolledColumns) {
    // The first column right of the view. The arrow needs a fuse there both in the row length and
    // in the map, so a partial last row may lack it while the rows above show it.
    const int beyond = hscroll_ + visibleCols_;
    const bool more = beyond < lineLength_ && start + static_cast<uint32_t>(beyond) < fuseCount_;
    if (more) tui_.putCharAttrAt(kFirstFuseColumn + visibleCols_, y, kRightArrow, attr);
  }
}

void JedecEditor::drawCurrentFuse() {
  tui_.gotoXY(kNumberColumn, kCurrentFuseRow);
  tui_.printAttr(tui_.colour(editorTextColour), "%05u", static_cast<unsigned>(currentFuse()));
}

void JedecEditor::placeCursor() {
  tui_.cells().cursorCol = kFirstFuseColumn + cursorCol_;
  tui_.cells().cursorRow = kFirstRow + cursorRow_;
}

// ---------------------------------------------------------------- keys

void JedecEditor::handleKey(uint16_t key) {
  // The position before the command, compared at the end to choose what to redraw.
  const uint32_t top = firstFuse_;
  const int scroll = hscroll_;
  const uint32_t row = rowOfCursor();
  // Row commands leave a partial last row alone.
  const bool partial = rowFuses(row) != lineLength_;
  bool rows = false;
  switch (key) {
    case '0':
    case '1':
      // The row is drawn before the cursor advances, because right() may move cursorRow_ to the
      // next row.
      logic_.setFuse(key - '0', currentFuse());
      drawRow(cursorRow_);
      right();
      break;
    case key::Right:
      right();
      break;
    case key::Left:
      left();
      break;
    case key::Down:
      showRow(row + 1);
      pullBack();
      break;
    case key::Up:
      // Without the test, row - 1 would wrap at row 0 and showRow() would clamp it to the last
      // row. A row above another is always full, so no pull back is needed.
      if (row > 0) showRow(row - 1);
      break;
    case key::Enter:
      if (cursorCol_ == 0) {
        rowEnd();
      } else {
        rowStart();
      }
      break;
    case key::End:
      rowEnd();
      break;
    case key::Home:
      rowStart();
      break;
    case key::PgUp:
      pageUp();
      break;
    case key::PgDn:
      pageDown();
      break;
    case key::CtrlPgUp:
      firstFuse_ = 0;
      cursorRow_ = 0;
      break;
    case key::CtrlPgDn:
      // The column is kept, but the last row may be partial, so the cursor may have to be pulled
      // back.
      firstFuse_ = lastFirstFuse_;
      cursorRow_ = visibleRows_ - 1;
      pullBack();
      break;
    case key::AltF4:
    case key::AltF5:
      if (!partial) fillRow(key == key::AltF5 ? 1 : 0);
      break;
    case key::AltF6:
      // The cursor follows the moved row, so repeated presses carry it further. Past either end
      // nothing moves: row 0 is tested here, and below the last row fullRow() refuses the
      // exchange.
      if (row > 0 && exchangeRows(row, row - 1)) showRow(row - 1);
      break;
    case key::AltF7:
      if (exchangeRows(row, row + 1)) showRow(row + 1);
      break;
    case key::AltF8:
      if (partial) break;
      // The second bound keeps the index inside rowBuffer_, which has a fixed size whatever the
      // row length.
      for (int c = 0; c < lineLength_ && c < kRowBufferFuses; ++c)
        rowBuffer_[static_cast<size_t>(c)] =
            logic_.testFuse(row * static_cast<uint32_t>(lineLength_) + static_cast<uint32_t>(c)) != 0;
      break;
    case key::AltF9:
      if (partial) break;
      for (int c = 0; c < lineLength_ && c < kRowBufferFuses; ++c)
        logic_.setFuse(rowBuffer_[static_cast<size_t>(c)] ? 1 : 0,
                       row * static_cast<uint32_t>(lineLength_) + static_cast<uint32_t>(c));
      drawRow(cursorRow_);
      break;
    case key::AltF10:
      logic_.fillFuses(logic_.geometry().blankFuseState);
      // The fill changes fuses without scrolling, so the redraw has to be forced.
      rows = true;
      break;
    default:
      break;
  }
  if (hscroll_ != scroll) drawRuler();
  if (rows || hscroll_ != scroll || firstFuse_ != top) drawRows();
  drawCurrentFuse();
}

void JedecEditor::right() {
  const uint32_t row = rowOfCursor();
  if (columnIndex() + 1 < rowFuses(row)) {
    showColumn(columnIndex() + 1);
  } else if (row + 1 < totalRows()) {
    showRow(row + 1);
    rowStart();
  }
}

// Uses up the columns on the screen first, then scrolls one column at a time, and only then goes
// to the end of the row above.
void JedecEditor::left() {
  if (cursorCol_ > 0) {
    --cursorCol_;
  } else if (hscroll_ > 0) {
    --hscroll_;
  } else {
    const uint32_t row = rowOfCursor();
    if (row > 0) showRow(row - 1);
    rowEnd();
  }
}

void JedecEditor::pageUp() {
  const uint32_t window = static_cast<uint32_t>(visibleRows_) * static_cast<uint32_t>(lineLength_);
  // Two stages: a page that can still scroll does so with the cursor on its screen row, and at the
  // top the cursor goes to the first row. pageDown() mirrors this at the bottom.
  if (firstFuse_ == 0) {
    cursorRow_ = 0;
  } else {
    firstFuse_ = firstFuse_ > window ? firstFuse_ - window : 0;
  }
}

void JedecEditor::pageDown() {
  const uint32_t window = static_cast<uint32_t>(visibleRows_) * static_cast<uint32_t>(lineLength_);
  if (firstFuse_ >= lastFirstFuse_) {
    cursorRow_ = visibleRows_ - 1;
  } else {
    firstFuse_ = std::min(firstFuse_ + window, lastFirstFuse_);
  }
  pullBack();
}

// The caller makes sure the row is full; on a partial row the loop would run past the last fuse of
// the map.
void JedecEditor::fillRow(int value) {
  const uint32_t start = rowOfCursor() * static_cast<uint32_t>(lineLength_);
  for (int c = 0; c < lineLength_; ++c) logic_.setFuse(value, start + static_cast<uint32_t>(c));
  drawRow(cursorRow_);
}

// Fuse by fuse; only two full rows of the map are exchanged.
bool JedecEditor::exchangeRows(uint32_t a, uint32_t b) {
  if (!fullRow(a) || !fullRow(b)) return false;
  const uint32_t l = static_cast<uint32_t>(lineLength_);
  for (uint32_t c = 0; c < l; ++c) {
    // Both fuses are read before either is written, and any nonzero result of testFuse() is
    // brought to 1.
    const int fa = logic_.testFuse(a * l + c) ? 1 : 0;
    const int fb = logic_.testFuse(b * l + c) ? 1 : 0;
    logic_.setFuse(fb, a * l + c);
    logic_.setFuse(fa, b * l + c);
  }
  for (const uint32_t r : {a, b}) {
    if (r >= firstRowShown() && r < firstRowShown() + static_cast<uint32_t>(visibleRows_))
      drawRow(static_cast<int>(r - firstRowShown()));
  }
  return true;
}

// On a fuse the cursor goes there; beside the fuse columns the row's start or
// end; above and below the rows a page up or down.
void JedecEditor::mouseClick(int column, int row) {
  const uint32_t top = firstFuse_;
  const int scroll = hscroll_;
  if (row < kFirstRow) {
    if (row > 0) pageUp();
  } else if (row >= kFirstRow + visibleRows_) {
    pageDown();
  } else {
    // The row is settled first, since rowEnd() and pullBack() measure the row the cursor stands
    // on.
    showRow(firstRowShown() + static_cast<uint32_t>(row - kFirstRow));
    const int c = column - kFirstFuseColumn;
    if (c < 0) {
      rowStart();
    } else if (c >= visibleCols_) {
      rowEnd();
    } else {
      cursorCol_ = c;
      pullBack();
    }
  }
  if (hscroll_ != scroll) drawRuler();
  if (hscroll_ != scroll || firstFuse_ != top) drawRows();
  drawCurrentFuse();
}

}  // namespace rz
