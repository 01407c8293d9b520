// The ROM editor's key loop: cursor movement, data entry, the Alt commands
// and the F4 block commands.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "buffer/rom_editor.h"
#include "buffer/rom_editor_modes.h"
#include "core/redraw.h"
#include "tui/file_chooser.h"

namespace rz {
namespace {

using romed::hexValue;
using romed::kAsciiBit;
using romed::kHexBit;
using romed::kWordBit;
// Number of leading config_image bytes that clearAll sets to 0xFF; the image must hold at least
// this many, as std::fill_n checks no bounds.
constexpr int kConfigBytesCleared = 14;

// One digit of a formatted number replaced, and the number read back.
unsigned replaceDigit(const char* format, unsigned value, int digit, int newDigit, int base) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, format, value);
  // A digit index outside the printed text leaves the value as it was.
  if (digit < 0 || digit >= n) return value;
  text[digit] = "0123456789ABCDEF"[newDigit & 15];
  // The base has to match the format. With "%02X", value 0x3F, digit 0 and new digit 10, the text
  // "3F" becomes "AF" and 0xAF is returned.
  return static_cast<unsigned>(std::strtoul(text, nullptr, base));
}

}  // namespace

// F4 is a command key of the menus; here it starts the block commands.
bool RomEditor::ownKey(uint16_t& k) {
  if (k != key::F4) return false;
  // In the side area F4 does nothing but still counts as handled, because a block exists only in
  // the main area.
  if (!side_) blockCommand();
  return true;
}

void RomEditor::leftClick() { mouseClick(); }

// Works in two stages. The first switch handles keys that only move the cursor, and afterMove then
// redraws the difference from the spot saved here. Keys that leave moved false go on to the second
// switch, whose commands do their own drawing.
void RomEditor::editKey(uint16_t k) {
  const Spot before = spot();
  bool moved = true;
  switch (k) {
    case key::Left:
      moveLeft();
      break;
    case key::Right:
      moveRight(false);
      break;
    case key::Up:
      moveUp();
      break;
    case key::Down:
      moveDown();
      break;
    case key::PgUp:
      pageUp();
      break;
    case key::PgDn:
      pageDown();
      break;
    case key::CtrlPgUp:
      firstScreen();
      break;
    case key::CtrlPgDn:
      lastScreen();
      break;
    case key::Home: {
      const int p = firstEditable(side_, lineAddress(side_, area_[side_].row));
      // A line without an editable position gives -1, and the cursor then keeps its column.
      if (p >= 0) area_[side_].col = p;
      break;
    }
    case key::End: {
      const int p = lastEditable(side_, lineAddress(side_, area_[side_].row));
      if (p >= 0) area_[side_].col = p;
      break;
    }
    case key::Enter: {
      const int32_t line = lineAddress(side_, area_[side_].row);
      const int first = firstEditable(side_, line);
      // Enter toggles: from the first editable position to the last, from anywhere else to the
      // first.
      const int p = area_[side_].col == first ? lastEditable(side_, line) : first;
      if (p >= 0) area_[side_].col = p;
      break;
    }
    case key::Space:
      // In the ASCII column a space is data to be typed; among the digits it jumps to the next
      // cell.
      if (lay().ascii) {
        moved = false;
        typeKey(k);
      } else {
        moveRight(true);
      }
      break;
    case key::alt('N'):
      switchArea();
      break;
    default:
      moved = false;
      break;
  }
  if (moved) {
    afterMove(before);
    return;
  }
  switch (k) {
    // The first switch has already typed this space. Without this case the default branch would
    // type it a second time at the next position.
    case key::Space:
      break;
    case key::Tab:
      toggleAsciiColumn();
      break;
    case key::alt('W'):
    case key::alt('B'):
      toggleWordMode();
      break;
    case key::alt('M'):
      toggleRadix();
      break;
    case key::alt('G'):
      gotoAddress();
      break;
    case key::alt('R'):
      tui_.repaintTerminal();
      fullRedraw();
      break;
    case key::AltF4:
      invertAll();
      break;
    case key::AltF5:
      invertLine();
      break;
    case key::AltF6:
      reverseAll();
      break;
    case key::AltF7:
    case key::CtrlF:
      fillFromCursor(false);
      break;
    case key::AltF8:
      fillFromCursor(true);
      break;
    case key::AltF10:
      clearAll();
      break;
    default:
      // Codes from 256 up are not characters, so those not handled above are ignored.
      if (k < 256) typeKey(k);
      break;
  }
}

// A command of the main menu: the buffer is written back first; afterwards the
// window is re-read (the command may have left other data in the work area)
// and the screen redrawn as the refresh flags ask.
bool RomEditor::commandKey(uint16_t key) {
  flushEdits();
  const int answer = host_.runCommandKey(key);
  // A command may have changed the device or its sizes without setting the flag, so the geometry
  // of the last full redraw is compared as well.
  if ((redrawFlags_ & editorLayoutChanged) || !(currentGeometry() == geometry_)) {
    fullRedraw();
    return true;
  }
  reReadWindow();
  if (answer == key::CommandRefresh || (redrawFlags_ & dataChanged)) {
    // The window has just been re-read, so the flag is cleared first to spare dataRedraw a second
    // read.
    redrawFlags_ &= static_cast<uint16_t>(~dataChanged);
    dataRedraw();
  }
  if (redrawFlags_ & (fileNameChanged | deviceChanged)) host_.drawFrameTitles();
  return true;
}

// ---------------------------------------------------------------- movement

RomEditor::Spot RomEditor::spot() const {
  const AreaState& a = area_[side_];
  return Spot{side_, a.row, a.col, a.top, mode_};
}

// Only what a step changed is drawn again: the old and the new cursor cell,
// or the whole area when it scrolled; and the offset field.
void RomEditor::afterMove(const Spot& o) {
  const AreaState& a = area_[side_];
  // The tops are comparable only within one area, since each area has its own.
  if (o.side == side_ && o.top != a.top) {
    drawArea(side_);
  } else if (o.mode != mode_) {
    // A mode change here means the cursor went between the digits and the ASCII column, so both
    // the line it left and the line it reached are drawn whole.
    drawLine(o.side, o.row);
    drawLine(side_, a.row);
  } else if (o.side != side_ || o.row != a.row || cellOfPos(o.col) != cellOfPos(a.col) ||
             (lay().ascii && o.col != a.col)) {
    // A step between two digits of one cell changes no cell and skips this. In the ASCII column
    // every step counts, because in word mode two characters share a cell.
    drawCell(o.side, o.row, cellOfPos(o.col));
    drawCell(side_, a.row, cellOfPos(a.col));
  }
  drawOffset();
  placeCursor();
}

// Looks for the next editable position on the line, then on the following line, scrolling by 16
// bytes when the cursor is on the bottom row. At the end of the area the cursor stays put.
void RomEditor::moveRight(bool toNextCell) {
  AreaState& a = area_[side_];
  int from = a.col;
  // Starts the search at the blank that ends the current cell. With 3 characters per cell and
  // column 4, from becomes 5, so position 6, the first digit of the next cell, is the first one
  // tried.
  if (toNextCell && !lay().ascii) from = a.col / lay().cellChars * lay().cellChars + lay().cellChars - 1;
  const int p = nextEditable(side_, lineAddress(side_, a.row), from);
  if (p >= 0) {
    a.col = p;
    return;
  }
  if (lineExists(side_, a.row + 1)) {
    ++a.row;
  } else if (a.row + 1 >= areaRows(side_) && a.top < areaMaxTop(side_)) {
    a.top += 16;
  } else {
    return;
  }
  const int first = firstEditable(side_, lineAddress(side_, a.row));
  if (first >= 0) a.col = first;
}

// Mirror of moveRight: past the first editable position it goes to the last one of the line above,
// scrolling when the cursor is on the top row, and stops at the start of the area.
void RomEditor::moveLeft() {
  AreaState& a = area_[side_];
  const int p = prevEditable(side_, lineAddress(side_, a.row), a.col);
  if (p >= 0) {
    a.col = p;
    return;
  }
  if (a.row > 0) {
    --a.row;
  } else if (a.top > areaFirst(side_)) {
    a.top -= 16;
  } else {
    return;
  }
  const int last = lastEditable(side_, lineAddress(side_, a.row));
  if (last >= 0) a.col = last;
}

void RomEditor::moveUp() {
  AreaState& a = area_[side_];
  if (a.row > 0) {
    --a.row;
  } else if (a.top > areaFirst(side_)) {
    a.top -= 16;
  }
  // Which positions are editable depends on the line, so the column is checked again after a
  // vertical step.
  fixColumn(side_);
}

void RomEditor::moveDown() {
  AreaState& a = area_[side_];
  if (lineExists(side_, a.row + 1)) {
    ++a.row;
  } else if (a.row + 1 >= areaRows(side_) && a.top < areaMaxTop(side_)) {
    a.top += 16;
  }
  fixColumn(side_);
}

// Counts back from the bottom row to the last row that holds a line; the result is 0 at the least.
int RomEditor::lastRow(bool side) const {
  int row = areaRows(side) - 1;
  while (row > 0 && !lineExists(side, row)) --row;
  return row;
}

void RomEditor::pageUp() {
  AreaState& a = area_[side_];
  // The cursor keeps its screen row while the top moves by a full page. With 19 rows a page is 304
  // bytes, so top 0x200 goes to 0x0D0, and the next press is clamped to the area's first line.
  const int32_t top = std::clamp<int32_t>(a.top - 16 * areaRows(side_), areaFirst(side_), areaMaxTop(side_));
  // When the top can't move any further, the key takes the cursor to the first row instead; the
  // side area keeps its row.
  if (top == a.top && !side_) a.row = 0;
  a.top = top;
  fixColumn(side_);
}

void RomEditor::pageDown() {
  AreaState& a = area_[side_];
  const int32_t top = std::clamp<int32_t>(a.top + 16 * areaRows(side_), areaFirst(side_), areaMaxTop(side_));
  // Already at the last page: the cursor goes to the last row that holds a line, in the main area
  // only.
  if (top == a.top && !side_) a.row = lastRow(false);
  a.top = top;
  fixColumn(side_);
}

void RomEditor::firstScreen() {
  AreaState& a = area_[side_];
  a.top = areaFirst(side_);
  if (!side_) a.row = 0;
  fixColumn(side_);
}

void RomEditor::lastScreen() {
  AreaState& a = area_[side_];
  a.top = areaMaxTop(side_);
  // lastRow depends on the top, so the top has to be set before it is called.
  if (!side_) a.row = lastRow(false);
  fixColumn(side_);
}

// Each area keeps its own top, row and column, so switching back returns to the earlier place. The
// column is checked again because the display mode is shared and may have changed meanwhile.
void RomEditor::switchArea() {
  if (sideKind_ == SideKind::None) return;
  side_ = !side_;
  fixColumn(side_);
}

// Puts the cursor on the cell holding `a` (an address, or a side offset),
// scrolling as little as the area's limits allow.
void RomEditor::moveTo(int32_t a) {
  AreaState& s = area_[side_];
  const int32_t line = a & ~15;
  s.top = std::clamp<int32_t>(line, areaFirst(side_), areaMaxTop(side_));
  // If the clamped window still doesn't contain the line, the line itself becomes the top, which
  // keeps the row within the area.
  if (line < s.top || line >= s.top + 16 * areaRows(side_)) s.top = line;
  s.row = static_cast<int>((line - s.top) / 16);
  s.col = posOfByte(a & 15);
  fixColumn(side_);
}

void RomEditor::gotoAddress() {
  // Both lengths cover 24 bits: 6 hexadecimal digits of 4 bits or 8 octal digits of 3.
  const int digits = lay().hex ? 6 : 8;
  const int promptLength = static_cast<int>(std::strlen(tx_.gotoPrompt));
  const Tui::WindowRecord& box =
      tui_.openDialog(tx_.gotoPrompt, DialogLayout::aroundTitle(digits + 1, 3), 1, tui_.colour(chooserColour));
  const int col = box.left + 2 + promptLength;
  const int row = box.top + 1;
  tui_.gotoXY(col, row);
  tui_.repeatCharAttr(' ', 0x0F, digits);
  tui_.gotoXY(col, row);
  std::string text;
  const int answer = tui_.inputLine(text, digits, lay().hex ? 4 : 3, 0);
  tui_.closeWindow();
  // The dialog is already closed here, so a cancelled or empty input leaves the cursor and the
  // screen state alone.
  if (answer != 0 || text.empty()) return;
  const int64_t value = static_cast<int64_t>(std::strtoul(text.c_str(), nullptr, lay().hex ? 16 : 8));

  const Spot before = spot();
  int64_t a = value;
  // The data EEPROM is shown from kEepromAddress on, so a typed 4210 (hexadecimal) means offset
  // 0x10.
  if (side_ && sideKind_ == SideKind::Eeprom) a -= kEepromAddress;
  // An address outside the area is not refused but moved to the nearest end. The 64-bit type
  // leaves room for values beyond int32_t and for a negative difference.
  a = std::clamp<int64_t>(a, areaFirst(side_), int64_t{areaEnd(side_)} - 1);
  moveTo(static_cast<int32_t>(std::max<int64_t>(a, 0)));
  afterMove(before);
}

// ---------------------------------------------------------------- display mode

void RomEditor::toggleWordMode() {
  setMode(static_cast<uint8_t>(mode_ ^ kWordBit));
  // roundBlock looks at the current layout, so it must follow setMode. Going back to bytes does
  // not undo the rounding.
  roundBlock();
  fullRedraw();
}

void RomEditor::toggleRadix() {
  uint8_t m = static_cast<uint8_t>(mode_ ^ kHexBit);
  // Octal has no ASCII column, so its bit must go too. Mode 7 (hexadecimal, ASCII, words) becomes
  // 6 and then 4; switching back gives 5, with the cursor among the digits.
  if (!(m & kHexBit)) m &= static_cast<uint8_t>(~kAsciiBit);
  setMode(m);
  fullRedraw();
}

void RomEditor::toggleAsciiColumn() {
  if (!lay().hex) return;
  const Spot before = spot();
  setMode(static_cast<uint8_t>(mode_ ^ kAsciiBit));
  // The mode applies to both areas, so the column of the inactive one has to be made valid as
  // well.
  fixColumn(false);
  if (sideKind_ != SideKind::None) fixColumn(true);
  afterMove(before);
}

// ---------------------------------------------------------------- data entry

void RomEditor::typeKey(uint16_t k) {
  AreaState& s = area_[side_];
  const int32_t line = lineAddress(side_, s.row);
  const int pos = s.col;
  if (!editable(side_, line, pos)) return;
  const Template& t = tmpl(side_);
  // Bits the position may hold; the typed digit or character is ANDed with them before it is
  // stored.
  const uint8_t allowed = t.value[static_cast<size_t>(pos % t.period)];
  const int32_t a = line + byteOfPos(pos);
  const int digit = lay().ascii ? 0 : pos % lay().cellChars;

  if (lay().ascii) {
    if (k < 32 || k > 255) return;
    writeByte(side_, a, static_cast<uint8_t>(k & allowed));
  } else if (!lay().hex) {
    if (k < '0' || k > '7') return;
    const int d = (k - '0') & allowed;
    if (lay().words) {
      // Octal digits cross the byte boundary, so the whole word is formatted and both bytes are
      // written back. Word 0x1234 prints as 011064; a 7 at digit 2 gives 017064, which is 0x1E34:
      // 0x34 goes to a and 0x1E to a + 1.
      const unsigned w = replaceDigit("%06o", cellValue(side_, a), digit, d, 8) & 0xFFFF;
      writeByte(side_, a, static_cast<uint8_t>(w));
      writeByte(side_, a + 1, static_cast<uint8_t>(w >> 8));
    } else {
      writeByte(side_, a, static_cast<uint8_t>(replaceDigit("%03o", readByte(side_, a), digit, d, 8)));
    }
  } else {
    const int v = hexValue(k);
    if (v < 0) return;
    // In a word the first two digits belong to the high (odd) byte.
    const int32_t target = lay().words && digit < 2 ? a + 1 : a;
    // Gives the place within the two digits of one byte. In the word 1234, digit 1 is the second
    // digit of the high byte 12, and digit 3 the second digit of the low byte 34.
    const int nibble = digit % 2;
    writeByte(side_, target,
              static_cast<uint8_t>(replaceDigit("%02X", readByte(side_, target), nibble, v & allowed, 16)));
  }
  // The cell must be drawn before the cursor moves: moveRight may scroll, and afterMove draws no
  // cell when the cursor stays within it.
  drawCell(side_, s.row, cellOfPos(pos));
  const Spot before = spot();
  moveRight(false);
  afterMove(before);
}

// ---------------------------------------------------------------- mouse

void RomEditor::mouseClick() {
  const int c = tui_.mouseColumn();
  const int r = tui_.mouseRow();
  if (r <= 0 || r >= kScreenRows - 1) return;
  const Spot before = spot();
  for (const bool side : {false, true}) {
    if (side && sideKind_ == SideKind::None) continue;
    const int row = r - areaScreenRow(side);
    if (row < 0 || row >= areaRows(side)) continue;
    // A click inside an area ends here even if it hits nothing editable; only clicks outside both
    // areas turn pages.
    if (clickCell(side, row, c)) afterMove(before);
    return;
  }
  // Paging acts on the area that holds the cursor, wherever the click was.
  if (r < kFirstLineRow) {
    pageUp();
  } else {
    pageDown();
  }
  afterMove(before);
}

// A click on a digit cell or a character of the ASCII column puts the cursor
// there, switching between the two columns as needed; false when the click
// hit no editable position.
bool RomEditor::clickCell(bool side, int row, int c) {
  if (!lineExists(side, row)) return false;
  // A copy, because setMode below replaces the layout that lay() refers to.
  const Layout l = lay();
  const int digitSpan = l.cells * l.cellChars;
  bool ascii;
  int pos;
  if (c >= l.cellCol && c < l.cellCol + digitSpan) {
    ascii = false;
    pos = c - l.cellCol;
    if (pos % l.cellChars == l.cellChars - 1) return false;  // the blank between two cells
  } else if (l.hex && c >= l.asciiCol && c < l.asciiCol + 16) {
    ascii = true;
    pos = c - l.asciiCol;
  } else {
    return false;
  }
  const uint8_t oldMode = mode_;
  // setMode converts the cursors of both areas, so the old ones are kept to restore them exactly
  // if the click comes to nothing.
  const auto oldAreas = area_;
  // editable() judges positions by the current layout, so the column has to be switched before the
  // test.
  if (ascii != l.ascii) setMode(static_cast<uint8_t>(mode_ ^ kAsciiBit));
  const int32_t line = lineAddress(side, row);
  int target = editable(side, line, pos) ? pos : -1;
  if (target < 0 && !ascii) {
    // Another digit of the same cell, if it has one the cursor may visit.
    const int start = pos / l.cellChars * l.cellChars;
    // Tries the digits of the clicked cell from the left and leaves out its trailing blank.
    for (int p = start; p < start + l.cellChars - 1 && target < 0; ++p)
      if (editable(side, line, p)) target = p;
  }
  if (target < 0) {
    if (mode_ != oldMode) {
      setMode(oldMode);
      area_ = oldAreas;
    }
    return false;
  }
  side_ = side;
  area_[side].row = row;
  area_[side].col = target;
  return true;
}

// ---------------------------------------------------------------- buffer commands

void RomEditor::afterBufferCommand() {
  // The command changed the buffer behind the window, so the window must be read again before the
  // lines are drawn from it.
  reReadWindow();
  drawArea(false);
  drawOffset();
  placeCursor();
}

void RomEditor::sideFill(int32_t start, int32_t end, uint16_t value) {
  // An even start keeps the byte order right: value 0x1234 is stored as 34 12 34 12, low byte at
  // the even offset.
  if (lay().words) start &= ~1;
  start = std::max(start, 0);
  end = std::min(end, sideSize_);
  for (int32_t i = start; i < end; ++i) {
    const uint8_t b = lay().words && (i & 1) ? static_cast<uint8_t>(value >> 8) : static_cast<uint8_t>(value);
    dev_.aux_image[static_cast<size_t>(i)] = b & mask(true, i);
  }
}

// The complement keeps the bits the area's masks hide at 0, as the main
// area's inversion does through the store's masks.
void RomEditor::sideInvert(int32_t start, int32_t end) {
  start = std::max(start, 0);
  end = std::min(end, sideSize_);
  for (int32_t i = start; i < end; ++i) {
    uint8_t& b = dev_.aux_image[static_cast<size_t>(i)];
    // With mask 0x3F, byte 0x15 becomes 0xEA and then 0x2A.
    b = static_cast<uint8_t>(~b) & mask(true, i);
  }
}

uint16_t RomEditor::fillFlags() const { return lay().words ? BufferStore::kFillWord : 0; }

void RomEditor::fillFromCursor(bool toEnd) {
  const AreaState& s = area_[side_];
  const int32_t a = cursorAddress();
  // The value of the cell under the cursor is repeated from that cell up to the exclusive end: the
  // end of the line, or of the area when toEnd is set.
  const uint16_t value = cellValue(side_, a);
  const int32_t line = lineAddress(side_, s.row);
  const int32_t end = toEnd ? areaEnd(side_) : std::min(line + 16, areaEnd(side_));
  if (side_) {
    // The side image is edited directly, so a redraw is enough; the main area goes through the
    // store and needs its window re-read.
    sideFill(a, end, value);
    drawArea(true);
    drawOffset();
    return;
  }
  store_.buf_fill(a, end, value, fillFlags());
  afterBufferCommand();
}

void RomEditor::invertLine() {
  const int32_t line = lineAddress(side_, area_[side_].row);
  // The last line may be shorter than 16 bytes.
  const int32_t end = std::min(line + 16, areaEnd(side_));
  if (side_) {
    sideInvert(line, end);
    drawArea(true);
    return;
  }
  store_.buf_fill(line, end, 0, BufferStore::kFillInvert | fillFlags());
  afterBufferCommand();
}

void RomEditor::invertAll() {
  if (side_) {
    sideInvert(0, sideSize_);
    drawArea(true);
    return;
  }
  store_.buf_fill(dev_.dev_base, areaEnd(false), 0, BufferStore::kFillInvert | fillFlags());
  afterBufferCommand();
}

// The side image is reversed like the main area: by words in word mode, by
// bytes otherwise; the data EEPROM always by words, as each of its bytes
// lives in one.
void RomEditor::reverseAll() {
  if (!side_) {
    store_.buf_reverse();
    afterBufferCommand();
    return;
  }
  const int unit = (lay().words || sideKind_ == SideKind::Eeprom) ? 2 : 1;
  auto* image = dev_.aux_image.data();
  // Swaps units from both ends towards the middle and keeps the byte order within each. Bytes A B
  // C D become C D A B with unit 2 and D C B A with unit 1. An empty image gives a negative j and
  // no pass.
  for (int32_t i = 0, j = sideSize_ - unit; i < j; i += unit, j -= unit)
    for (int b = 0; b < unit; ++b) std::swap(image[i + b], image[j + b]);
  drawArea(true);
}

void RomEditor::clearAll() {
  if (side_) {
    // The side image clears to 0xFF, while the main buffer takes the device's blank_value and
    // clears the leading configuration bytes with it.
    std::fill_n(dev_.aux_image.begin(), sideSize_, uint8_t{0xFF});
    drawArea(true);
    return;
  }
  store_.buf_fill(dev_.dev_base, areaEnd(false), dev_.blank_value, 0);
  std::fill_n(dev_.config_image.begin(), kConfigBytesCleared, uint8_t{0xFF});
  afterBufferCommand();
}

// ---------------------------------------------------------------- block commands

void RomEditor::roundBlock() {
  if (!lay().words) return;
  // The end is inclusive, so it is rounded up to the odd byte of its word: 0x105 to 0x108 becomes
  // 0x104 to 0x109.
  block_.begin &= ~1;
  block_.end |= 1;
}

void RomEditor::setBlockMark(bool begin) {
  const int32_t a = cursorAddress();
  if (begin) {
    block_.begin = a;
    block_.state |= kBeginSet;
  } else {
    block_.end = a;
    block_.state |= kEndSet;
  }
  roundBlock();
  // Worked out anew at each mark, so setting either one can also bring back a block hidden with H.
  // Equal marks form a block of one cell. A begin beyond the end makes the block inactive until a
  // mark moves.
  if (block_.begin <= block_.end) {
    block_.state |= kOrdered;
  } else {
    block_.state &= static_cast<uint8_t>(~kOrdered);
  }
}

void RomEditor::blockCommand() {
  const int promptLength = static_cast<int>(std::strlen(tx_.blockPrompt));
  tui_.gotoXY(1, kOffsetRow);
  tui_.putTextAttr(tx_.blockPrompt, tui_.colour(editorMarkColour));
  uint16_t k = tui_.readKey();
  if (k >= 'a' && k <= 'z') k = static_cast<uint16_t>(k - 'a' + 'A');
  const int32_t begin = block_.begin;
  // The stored end is inclusive, but the fill and the device operations take an exclusive one.
  const int32_t end = block_.end + 1;
  // Setting a mark works at any time; the other commands need an active block.
  if (k == 'B' || k == 'E') {
    setBlockMark(k == 'B');
  } else if (block_.active()) {
    switch (k) {
      case 'C': {
        int32_t d = cursorAddress();
        if (lay().words) d &= ~1;
        // The copy is cut off at the end of the area. A block of 0x100 bytes copied to 0x7F80 with
        // the area ending at 0x8000 gets last = 0x7FFF, so 0x80 bytes are copied.
        const int64_t last = std::min<int64_t>(int64_t{d} + (block_.end - block_.begin), int64_t{areaEnd(false)} - 1);
        if (last >= d) {
          store_.buf_move(block_.begin, d, static_cast<int32_t>(last + 1));
          // The block follows the copy, shortened if the copy was.
          block_.begin = d;
          block_.end = static_cast<int32_t>(last);
        }
        break;
      }
      case 'F':
        // The fill value is read at the cursor, which may lie outside the block.
        store_.buf_fill(begin, end, cellValue(false, cursorAddress()), fillFlags());
        break;
      case 'H':
        // Hides the block but keeps both marks and their addresses.
        block_.state &= static_cast<uint8_t>(~kOrdered);
        break;
      case 'I':
        store_.buf_fill(begin, end, 0, BufferStore::kFillInvert | fillFlags());
        break;
      case 'L':
      case 'U':
        blockFile(k == 'L');
        break;
      case 'S':
        showChecksum();
        break;
      case 'P':
      case 'R':
      case 'W':
      case 'V':
      case 'T': {
        // The operations work on the buffer, so edits still held in the window have to be written
        // back first.
        store_.buf_flush();
        if (k == 'P') host_.printRange(begin, end);
        if (k == 'R') host_.readRange(begin, end);
        if (k == 'W') host_.programRange(begin, end);
        if (k == 'V') host_.compareRange(begin, end);
        if (k == 'T') host_.testRange(begin, end);
        break;
      }
      default:
        break;
    }
  }
  // Runs for every key, even an unknown one: the prompt lies on the offset row, so it is blanked
  // and the offset field drawn again.
  tui_.gotoXY(1, kOffsetRow);
  tui_.repeatCharAttr(' ', tui_.colour(editorTextColour), promptLength);
  afterBufferCommand();
}

void RomEditor::blockFile(bool load) {
  uint16_t choice = static_cast<uint16_t>(kShowFormat | (settings_.defaultFormat ? kHexFormat : 0));
  const char* extension = dev_.dev_extension != nullptr ? dev_.dev_extension : "";
  if (fileDialog(tui_, load ? tx_.loadBlock : tx_.saveBlock, blockFileName_, extension, choice) != 0) return;
  // When saving, the file must include the latest edits; when loading, edits left in the window
  // could later be written over the loaded data.
  store_.buf_flush();
  files_.load_save_range(block_.begin, block_.end + 1, blockFileName_, load ? "rb" : "wb", (choice & kHexFormat) != 0);
}

void RomEditor::showChecksum() {
  // Takes the inclusive end, unlike the fill and file calls, which get block_.end + 1.
  const uint16_t sum = store_.buf_checksum(block_.begin, block_.end);
  // Six octal digits are enough for 16 bits, as 0xFFFF is 177777.
  tui_.showMessageAttr(tui_.colour(infoColour), lay().hex ? "%s%04X" : "%s%06o", tx_.checksum, unsigned{sum});
}

}  // namespace rz
