// Cell output, windows, frames, dialog boxes, the cursor and colours.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "texts/edition.h"
#include "texts/tui_texts.h"
#include "tui/tui_screen.h"

namespace rz {
namespace {

// Both attribute bytes of one colour slot: the constructor loads the first, and adaptColours
// replaces it with the second.
struct ColourPair {
  uint8_t colour, mono;
};
// The position in the table is the slot number, so an entry inserted in the middle would shift the
// colour of each slot after it.
constexpr ColourPair kColourTable[kColourSlots] = {
    {0x1E, 0x07}, {0x1B, 0x0F}, {0x71, 0x70}, {0x3E, 0x0F}, {0x71, 0x07}, {0x5E, 0x7F}, {0x21, 0x70}, {0x4F, 0x7F},
    {0x74, 0x0F}, {0x1F, 0x7F}, {0x70, 0x7F}, {0x3F, 0x07}, {0x71, 0x70}, {0x2F, 0x70}, {0x78, 0x70}, {0x4F, 0x7F},
    {0x70, 0x7F}, {0x1F, 0x0F}, {0x1F, 0x07}, {0x3B, 0x7F}, {0x30, 0x07}, {0x0F, 0x0F}, {0x37, 0x37},
};

// Top-left, bottom-left, bottom-right, top-right, horizontal, vertical.
constexpr uint8_t kFrameChars[2][6] = {{0xDA, 0xC0, 0xD9, 0xBF, 0xC4, 0xB3}, {0xC9, 0xC8, 0xBC, 0xBB, 0xCD, 0xBA}};

}  // namespace

TuiScreen::TuiScreen(Platform& platform, const Edition& edition, const Settings& settings)
    : platform_(platform), edition_(edition), settings_(settings), texts_(edition.tui) {
  for (int i = 0; i < kColourSlots; ++i) colours_[i] = kColourTable[i].colour;
  // The display is handed the address of cells_, a member of this object, so the destructor has to
  // detach it before the cells go away. Without a display the screen still works on its cells
  // alone.
  if (platform_.display != nullptr) platform_.display->follow(&cells_);
}

TuiScreen::~TuiScreen() {
  if (platform_.display != nullptr) platform_.display->follow(nullptr);
}

// ---- Output --------------------------------------------------------------

// Nothing wraps at the end of a line, but nothing may write past the screen.
void TuiScreen::clampedPut(int pos, uint8_t ch, const uint8_t* attr) {
  // The check is on the linear position, not on the column: writing on past the last column lands
  // in the first column of the next row, and text is dropped only before the first cell or after
  // the last.
  if (pos < 0 || pos >= kScreenCols * kScreenRows) return;
  Cell& c = cells_.at(pos % kScreenCols, pos / kScreenCols);
  c.ch = ch;
  // A null attribute keeps the colour the cell already has, which is how putText writes over a
  // filled window without knowing its colours.
  if (attr != nullptr) c.attr = *attr;
}

void TuiScreen::gotoXY(int column, int row) { writePos_ = row * kScreenCols + column; }
// Counts from the origin openWindow sets, two columns and one row in from the window's corner, so
// column 0 leaves one free cell beside the frame.
void TuiScreen::gotoInWindow(int column, int row) { gotoXY(originCol_ + column, originRow_ + row); }

void TuiScreen::putText(std::string_view text) {
  for (char ch : text) clampedPut(writePos_++, static_cast<uint8_t>(ch), nullptr);
}

void TuiScreen::putTextAttr(std::string_view text, uint8_t attr) {
  for (char ch : text) clampedPut(writePos_++, static_cast<uint8_t>(ch), &attr);
}

// Takes its own position and leaves writePos_ alone, so a caller has to use gotoXY before any
// following putText.
void TuiScreen::putCells(int column, int row, int count, const Cell* cells) {
  int pos = row * kScreenCols + column;
  for (int i = 0; i < count; ++i, ++pos) clampedPut(pos, cells[i].ch, &cells[i].attr);
}

void TuiScreen::repeatChar(uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) clampedPut(writePos_++, ch, nullptr);
}

void TuiScreen::repeatCharAttr(uint8_t ch, uint8_t attr, int count) {
  for (int i = 0; i < count; ++i) clampedPut(writePos_++, ch, &attr);
}

void TuiScreen::putCharAttr(uint8_t ch, uint8_t attr) { clampedPut(writePos_++, ch, &attr); }

// Checks column and row separately, so the part of a frame beyond the right edge is dropped
// instead of turning up on the next row, as it would through clampedPut.
void TuiScreen::putCharAttrAt(int column, int row, uint8_t ch, uint8_t attr) {
  if (CellScreen::inside(column, row)) cells_.at(column, row) = Cell{ch, attr};
}

void TuiScreen::putCharAt(int column, int row, uint8_t ch) {
  if (CellScreen::inside(column, row)) cells_.at(column, row).ch = ch;
}

void TuiScreen::setAttrOnly(uint8_t attr) {
  if (writePos_ >= 0 && writePos_ < kScreenCols * kScreenRows)
    cells_.at(writePos_ % kScreenCols, writePos_ / kScreenCols).attr = attr;
  // Advances even when the cell was off the screen, so the rest of a run stays in its place.
  ++writePos_;
}

void TuiScreen::putCharOnly(uint8_t ch) { clampedPut(writePos_++, ch, nullptr); }

void TuiScreen::putKeyText(std::string_view text, uint8_t keyAttr, uint8_t textAttr) {
  uint8_t attr = keyAttr;
  for (char ch : text) {
    // The switch happens at the first dash, dash included, and lasts to the end: "F1-Help" gets
    // "F1" in keyAttr and "-Help" in textAttr. Text without a dash stays in keyAttr throughout.
    if (ch == '-') attr = textAttr;
    clampedPut(writePos_++, static_cast<uint8_t>(ch), &attr);
  }
}

// The formatted print methods share this one buffer: longer text is cut to fit, and a returned
// pointer holds its text only until the next formatted call. Never pass that pointer back as an
// argument to one of them, since source and target would overlap.
const char* TuiScreen::vformat(const char* fmt, va_list args) {
  std::vsnprintf(formatBuffer_, sizeof formatBuffer_, fmt, args);
  return formatBuffer_;
}

const char* TuiScreen::format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  return formatBuffer_;
}

void TuiScreen::printHere(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  putText(formatBuffer_);
}

int TuiScreen::printAttr(uint8_t attr, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  putTextAttr(formatBuffer_, attr);
  return static_cast<int>(std::strlen(formatBuffer_));
}

int TuiScreen::printCentered(int row, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  int length = static_cast<int>(std::strlen(formatBuffer_));
  int left = 0, right = kScreenCols - 1;
  if (!windows_.empty()) left = windows_.back().left, right = windows_.back().right;
  // The 2 makes up for the origin's inset from the left frame. With a window from column 20 to 58
  // and 10 characters, (58 - 20 - 10 - 2) / 2 = 13, and from origin column 22 the text fills
  // columns 35 to 44.
  gotoInWindow((right - left - length - 2) / 2, row);
  putText(formatBuffer_);
  return length;
}

// ---- Areas and windows ------------------------------------------------------

void TuiScreen::fillRect(int left, int top, int right, int bottom, uint8_t attr) {
  for (int r = std::max(top, 0); r <= std::min(bottom, kScreenRows - 1); ++r)
    for (int c = std::max(left, 0); c <= std::min(right, kScreenCols - 1); ++c) cells_.at(c, r) = Cell{' ', attr};
}

void TuiScreen::drawFrame(int left, int top, int right, int bottom, uint8_t frameAttr) {
  const uint8_t* f = kFrameChars[(frameAttr & kDoubleFrame) ? 1 : 0];
  // Drops the top bit so that it does not reach the cells as part of the colour; openFramedWindow
  // masks the inside the same way.
  uint8_t attr = frameAttr & 0x7F;
  putCharAttrAt(left, top, f[0], attr);
  putCharAttrAt(left, bottom, f[1], attr);
  putCharAttrAt(right, bottom, f[2], attr);
  putCharAttrAt(right, top, f[3], attr);
  for (int c = left + 1; c < right; ++c) {
    putCharAttrAt(c, top, f[4], attr);
    putCharAttrAt(c, bottom, f[4], attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    putCharAttrAt(left, r, f[5], attr);
    putCharAttrAt(right, r, f[5], attr);
  }
}

// Off-screen parts of a rectangle are neither saved nor restored.
void TuiScreen::saveRect(int left, int top, int right, int bottom, std::vector<Cell>& store) const {
  store.clear();
  // An off-screen cell still gets a blank placeholder, because restoreRect finds cells purely by
  // counting in this same row-by-row order.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) store.push_back(CellScreen::inside(c, r) ? cells_.at(c, r) : Cell{});
}

void TuiScreen::restoreRect(int left, int top, int right, int bottom, const std::vector<Cell>& store) {
  size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c, ++i)
      if (i < store.size() && CellScreen::inside(c, r)) cells_.at(c, r) = store[i];
}

// The area is saved before anything is drawn, so closing can bring it back. The returned reference
// points into windows_ and may dangle once another window opens; progressOpen copies the edges it
// needs.
TuiScreen::WindowRecord& TuiScreen::openWindow(int left, int top, int right, int bottom) {
  WindowRecord w{left, top, right, bottom, {}};
  saveRect(left, top, right, bottom, w.saved);
  windows_.push_back(std::move(w));
  setWindowOrigin(left + 2, top + 1);
  return windows_.back();
}

TuiScreen::WindowRecord& TuiScreen::openFramedWindow(int left, int top, int right, int bottom, uint8_t frameAttr) {
  WindowRecord& w = openWindow(left, top, right, bottom);
  fillRect(left + 1, top + 1, right - 1, bottom - 1, frameAttr & 0x7F);
  drawFrame(left, top, right, bottom, frameAttr);
  return w;
}

void TuiScreen::closeWindow() {
  if (windows_.empty()) return;
  // This reference dies with pop_back, so the cells must be restored first. Windows close strictly
  // last-opened first, as each saved area holds what lay beneath at opening.
  const WindowRecord& w = windows_.back();
  restoreRect(w.left, w.top, w.right, w.bottom, w.saved);
  windows_.pop_back();
  if (windows_.empty()) {
    setWindowOrigin(0, 0);
  } else {
    setWindowOrigin(windows_.back().left + 2, windows_.back().top + 1);
  }
}

const TuiScreen::WindowRecord& TuiScreen::currentWindow() const {
  static const WindowRecord base{0, 0, kScreenCols - 1, kScreenRows - 1, {}};
  return windows_.empty() ? base : windows_.back();
}

void TuiScreen::scrollWindowUp() {
  const WindowRecord& w = currentWindow();
  // With top 5 and bottom 10 the inside rows are 6 to 9: rows 7 to 9 move up by one, then row 9 is
  // blanked but keeps its colours.
  for (int r = w.top + 1; r < w.bottom - 1; ++r)
    for (int c = w.left + 1; c < w.right; ++c)
      if (CellScreen::inside(c, r + 1) && CellScreen::inside(c, r)) cells_.at(c, r) = cells_.at(c, r + 1);
  for (int c = w.left + 1; c < w.right; ++c) putCharAt(c, w.bottom - 1, ' ');
}

// Exchanges each window's picture with what it covers. Direction 1 peels them off from the topmost
// down, any other value lays them back from the lowest up. The calls must come in pairs, with no
// window opened or closed in between, because meanwhile the saved areas hold the windows' own
// pictures.
void TuiScreen::swapWindows(int direction) {
  auto swapOne = [this](WindowRecord& w) {
    std::vector<Cell> current;
    saveRect(w.left, w.top, w.right, w.bottom, current);
    restoreRect(w.left, w.top, w.right, w.bottom, w.saved);
    w.saved = std::move(current);
  };
  if (direction == 1) {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) swapOne(*it);
  } else {
    for (auto& w : windows_) swapOne(w);
  }
}

TuiScreen::WindowRecord& TuiScreen::openDialog(std::string_view title, DialogLayout layout, int height,
                                               uint8_t colour) {
  const int titleLength = static_cast<int>(title.size());
  const bool fixed = layout.widthKind == DialogLayout::Width::Fixed;
  const int w = fixed ? layout.width : layout.width + titleLength + 2;
  // A fixed width of 37 gives left = (77 - 37) >> 1 = 20 and a right edge at 58. Height 4 with no
  // row offset gives top = 8 and bottom = 13, so width and height count the inside only.
  const int left = (77 - w) >> 1;
  const int top = layout.rowOffset + (20 - height) / 2;
  WindowRecord& win = openFramedWindow(left, top, left + w + 1, top + height + 1, colour | kDoubleFrame);
  // A fixed-width title is centred: 11 characters in width 37 start at 20 + 1 + 13 = 34. Otherwise
  // the box was sized from the title, which simply starts one cell in from the inside edge.
  const int titleCol = fixed ? left + 1 + (layout.width - titleLength) / 2 : left + 2;
  gotoXY(titleCol, layout.titleOnFrame ? top : top + 1);
  putText(title);
  return win;
}

// ---- Cursor and colours -------------------------------------------------

bool TuiScreen::hideCursor() {
  bool wasVisible = cells_.cursorVisible;
  cells_.cursorVisible = false;
  cursorHidden_ = true;
  return wasVisible;
}

void TuiScreen::showCursor() {
  cells_.cursorVisible = true;
  cursorHidden_ = false;
}

void TuiScreen::adaptColours(bool monochrome) {
  // Works one way only: false does not bring the colour set back. Cells already drawn keep their
  // old attributes, so this belongs before the first drawing.
  if (!monochrome) return;
  for (int i = 0; i < kColourSlots; ++i) colours_[i] = kColourTable[i].mono;
}

// The output methods change only cells_; this passes them to the display, as progressOpen does at
// once, while progressBar uses presentSoon for its frequent steps.
void TuiScreen::present() {
  if (platform_.display != nullptr) platform_.display->present(cells_);
}

void TuiScreen::presentSoon() {
  if (platform_.display != nullptr) platform_.display->presentSoon(cells_);
}

void TuiScreen::repaintTerminal() {
  if (platform_.display != nullptr) platform_.display->invalidate();
}

}  // namespace rz
