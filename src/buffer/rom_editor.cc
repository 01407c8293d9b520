// The ROM editor's geometry, digit templates, byte access and drawing.
#include "buffer/rom_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "buffer/rom_editor_modes.h"
#include "core/redraw.h"

namespace rz {
namespace {

using romed::kAsciiBit;
using romed::kHexBit;
using romed::kWordBit;

constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kTeeLeft = 0xC3;
constexpr uint8_t kTeeRight = 0xB4;

}  // namespace

RomEditor::RomEditor(Tui& tui, BufferStore& store, ImageFiles& files, DeviceState& dev, Settings& settings,
                     uint16_t& redrawFlags, RomEditorHost& host, const RomEditorTexts& texts)
    : EditorLoop(tui),
      store_(store),
      files_(files),
      dev_(dev),
      settings_(settings),
      redrawFlags_(redrawFlags),
      host_(host),
      tx_(texts),
      status_(std::begin(texts.status), std::end(texts.status)) {
  area_[0].top = dev_.dev_base;
}

// ---------------------------------------------------------------- geometry

// Octal with the ASCII column does not exist.
uint8_t RomEditor::normalMode(uint16_t displayMode) {
  uint8_t m = static_cast<uint8_t>(displayMode & 7);
  if (!(m & kHexBit)) m &= static_cast<uint8_t>(~kAsciiBit);
  return m;
}

// Derives the columns and cursor range from the mode bits. A cell's width includes the blank after
// its digits: a hex byte takes 3 columns, an octal word 7. The ascii flag means that the cursor
// works in the ASCII column; the column itself is drawn in every hex mode.
RomEditor::Layout RomEditor::layoutFor(uint8_t mode) {
  Layout l{};
  l.hex = (mode & kHexBit) != 0;
  l.words = (mode & kWordBit) != 0;
  l.ascii = l.hex && (mode & kAsciiBit) != 0;
  l.addrWidth = l.hex ? 6 : 8;
  l.cellChars = l.words ? (l.hex ? 5 : 7) : (l.hex ? 3 : 4);
  l.cells = l.words ? 8 : 16;
  l.cellCol = kAddressColumn + l.addrWidth + 1;
  // With hex bytes, 16 cells of 3 columns put the ASCII column 50 columns after the first cell.
  // There are then 48 cursor positions among the digits, or 16 when the cursor is in the ASCII
  // column.
  l.asciiCol = l.cellCol + l.cells * l.cellChars + 2;
  l.positions = l.ascii ? 16 : l.cells * l.cellChars;
  l.firstCol = l.ascii ? l.asciiCol : l.cellCol;
  l.format = l.words ? (l.hex ? "%04X" : "%06o") : (l.hex ? "%02X" : "%03o");
  return l;
}

// Snapshot of the values the layout was built from. dataRedraw compares it with the one fullRedraw
// stored, so a new input to the sizes, templates or mode has to be included here or its change
// would not cause a full redraw.
RomEditor::Geometry RomEditor::currentGeometry() const {
  Geometry g;
  g.size = dev_.dev_size;
  g.base = dev_.dev_base;
  g.kind = dev_.dev_kind;
  g.aux = dev_.aux_size;
  g.keys = dev_.key_blocks;
  g.evenMask = dev_.even_mask;
  g.oddMask = dev_.odd_mask;
  g.mcsKey = settings_.mcs196Key;
  g.mode = normalMode(settings_.display_mode);
  return g;
}

void RomEditor::computeSizes() {
  const int64_t size = dev_.dev_size;
  // The line end is rounded up to a full line while the row count is rounded down: a size of 100
  // gives a line end of 112 and 6 rows, and the seventh line is reached by scrolling. The 64-bit
  // sum and the cap keep the result within int32_t.
  lineEnd_ = static_cast<int32_t>(std::min<int64_t>((size + 15) / 16 * 16, INT32_MAX & ~15));
  mainRows_ = static_cast<int>(std::clamp<int64_t>(size / 16, 1, kMaxMainRows));

  const int32_t sideCapacity = static_cast<int32_t>(dev_.aux_image.size());
  sideKind_ = SideKind::None;
  sideSize_ = 0;
  // At most one side area exists, and the first match wins: auxiliary data, then encryption
  // blocks, then the security key.
  if (dev_.aux_size != 0) {
    sideKind_ = SideKind::Eeprom;
    sideSize_ = dev_.aux_size;
  } else if (dev_.key_blocks != 0) {
    sideKind_ = SideKind::Encrypt;
    sideSize_ = int32_t{dev_.key_blocks} * 16;
  } else if (dev_.family().securityKey && settings_.mcs196Key) {
    sideKind_ = SideKind::Key;
    sideSize_ = 16;
  }
  // Cut to what aux_image holds and to full lines; fewer than 16 bytes leave no side area at all.
  sideSize_ = std::min(sideSize_, sideCapacity) / 16 * 16;
  if (sideSize_ == 0) sideKind_ = SideKind::None;
  sideRows_ = std::min<int>(sideSize_ / 16, kMaxSideRows);
  // Both areas share the screen, so 4 side rows leave at most 14 for the main area.
  if (sideKind_ != SideKind::None) mainRows_ = std::min(mainRows_, 18 - sideRows_);
}

int32_t RomEditor::areaFirst(bool side) const { return side ? 0 : dev_.dev_base; }
int32_t RomEditor::areaEnd(bool side) const {
  // The size is itself the exclusive end address, so main addresses run from dev_base to dev_size
  // - 1, not to base plus size.
  return side ? sideSize_ : static_cast<int32_t>(std::min<uint32_t>(dev_.dev_size, INT32_MAX));
}
int32_t RomEditor::areaLineEnd(bool side) const { return side ? sideSize_ : lineEnd_; }
int32_t RomEditor::areaMaxTop(bool side) const {
  // The highest top line that still fills the rows: a line end of 112 with 6 rows gives 16. When
  // the lines do not fill the rows, the first address is used.
  return std::max(areaFirst(side), areaLineEnd(side) - 16 * areaRows(side));
}
int RomEditor::areaScreenRow(bool side) const { return side ? 23 - sideRows_ : kFirstLineRow; }

bool RomEditor::lineExists(bool side, int row) const {
  if (row < 0 || row >= areaRows(side)) return false;
  const int32_t a = lineAddress(side, row);
  return a >= areaFirst(side) && a < areaEnd(side);
}

// Cursors, window position and block are brought inside the current device.
void RomEditor::clampState() {
  // Block: word rounding; a marker outside the device drops it.
  roundBlock();
  // Only markers that are set are tested, and one bad marker discards the whole block.
  auto outside = [&](int32_t a) { return a < dev_.dev_base || a >= areaEnd(false); };
  if (((block_.state & kBeginSet) && outside(block_.begin)) || ((block_.state & kEndSet) && outside(block_.end)))
    block_ = Block{};

  AreaState& m = area_[0];
  m.top &= ~15;
  m.row = std::clamp(m.row, 0, mainRows_ - 1);
  if (m.top < areaFirst(false)) m.top = areaFirst(false);
  // A window reaching past the last line is pulled back, and the cursor goes to the start of its
  // bottom row.
  if (int64_t{m.top} + 16 * mainRows_ > lineEnd_) {
    m.top = areaMaxTop(false);
    m.row = mainRows_ - 1;
    m.col = 0;
  }
  AreaState& s = area_[1];
  // Without a side area the cursor must return to the main one, or later calls would work on an
  // area with no rows.
  if (sideKind_ == SideKind::None) {
    s = AreaState{};
    side_ = false;
  } else {
    s.top = std::clamp(s.top & ~15, 0, areaMaxTop(true));
    s.row = std::clamp(s.row, 0, sideRows_ - 1);
  }
  // The row loop below matters when the device starts high: base 0x40 and size 0x60 give six rows
  // but only two existing lines, so a cursor put on row 5 moves up to row 1.
  for (AreaState& a : area_) a.col = std::clamp(a.col, 0, lay().positions - 1);
  while (!lineExists(false, m.row) && m.row > 0) --m.row;
}

void RomEditor::buildTemplates() {
  for (int side = 0; side < 2; ++side) {
    const bool eeprom = side == 1 && sideKind_ == SideKind::Eeprom;
    const uint16_t even = eeprom ? 0x00FF : dev_.even_mask;
    const uint16_t odd = eeprom ? 0x0000 : dev_.odd_mask;
    Template t;
    if (lay().ascii) {
      // One character per byte, each with the mask of its byte.
      t.value = {static_cast<uint8_t>(even), static_cast<uint8_t>(odd)};
      t.period = 2;
    } else {
      char text[24];
      int n = std::snprintf(text, sizeof text, lay().format, lay().words ? unsigned{even} : unsigned{even & 0xFFu});
      if (!lay().words) {
        text[n++] = '0';
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), lay().format, unsigned{odd & 0xFFu});
      }
      n = std::min<int>(n, static_cast<int>(t.value.size()) - 1);
      for (int i = 0; i < n; ++i)
        t.value[static_cast<size_t>(i)] =
            static_cast<uint8_t>(std::max(0, romed::hexValue(static_cast<uint8_t>(text[i]))));
      t.period = n + 1;
    }
    templates_[static_cast<size_t>(side)] = t;
  }
}

RomEditor::Template RomEditor::digitTemplate(bool side) const { return tmpl(side); }

void RomEditor::setMode(uint8_t mode) {
  mode = normalMode(mode);
  // Only the low three bits hold the mode; the setting's other bits are kept.
  settings_.display_mode = static_cast<uint16_t>((settings_.display_mode & ~7u) | mode);
  adoptMode(mode);
}

void RomEditor::adoptMode(uint8_t mode) {
  if (mode == mode_) return;
  // The old layout is copied before it is replaced, because convertCursor needs both: the copy to
  // find the byte, the new one to place it. The templates depend on the new layout and so come
  // last.
  const Layout from = layout_;
  mode_ = mode;
  layout_ = layoutFor(mode);
  for (AreaState& a : area_) convertCursor(a, from);
  buildTemplates();
}

// ---------------------------------------------------------------- positions

int RomEditor::byteOfPos(int pos) const {
  // A word cell yields its even byte, whichever digit is meant; byteUnder tells the two halves
  // apart.
  if (lay().ascii) return pos;
  const int cell = pos / lay().cellChars;
  return lay().words ? cell * 2 : cell;
}

int RomEditor::cellOfPos(int pos) const {
  if (lay().ascii) return lay().words ? pos / 2 : pos;
  return pos / lay().cellChars;
}

int RomEditor::posOfByte(int byte) const {
  if (lay().ascii) return byte;
  return (lay().words ? byte / 2 : byte) * lay().cellChars;
}

// A position can be edited when its mask digit is not zero and its byte lies inside the area,
// which matters on a partly filled last line.
bool RomEditor::editable(bool side, int32_t line, int pos) const {
  if (pos < 0 || pos >= lay().positions) return false;
  const Template& t = tmpl(side);
  if (t.value[static_cast<size_t>(pos % t.period)] == 0) return false;
  const int32_t a = line + byteOfPos(pos);
  return a >= areaFirst(side) && a < areaEnd(side);
}

// The search starts to the right of pos, so -1 finds the first editable position; the result is -1
// when the line has none left.
int RomEditor::nextEditable(bool side, int32_t line, int pos) const {
  for (int p = std::max(pos + 1, 0); p < lay().positions; ++p)
    if (editable(side, line, p)) return p;
  return -1;
}

// The mirror search starts to the left of pos, so passing the number of positions finds the line's
// last editable one.
int RomEditor::prevEditable(bool side, int32_t line, int pos) const {
  for (int p = std::min(pos, lay().positions) - 1; p >= 0; --p)
    if (editable(side, line, p)) return p;
  return -1;
}

// A cursor on a skipped position moves right, or left at the end of the line.
void RomEditor::fixColumn(bool side) {
  AreaState& a = area_[side];
  const int32_t line = lineAddress(side, a.row);
  a.col = std::clamp(a.col, 0, lay().positions - 1);
  if (editable(side, line, a.col)) return;
  int p = nextEditable(side, line, a.col);
  if (p < 0) p = prevEditable(side, line, a.col);
  // A line with nothing editable leaves the column where it was.
  if (p >= 0) a.col = p;
}

int32_t RomEditor::byteUnder(bool side, int row, int col) const {
  const int32_t line = lineAddress(side, row);
  if (lay().ascii || !lay().words) return line + byteOfPos(col);
  // Words are shown high byte first: the first half of the digits is the odd byte.
  const int digit = col % lay().cellChars;
  // In hex words, column 6 is digit 1 of cell 1, in the upper half, so it belongs to byte 3 of the
  // line; column 7 belongs to byte 2.
  const int digits = lay().cellChars - 1;
  return line + byteOfPos(col) + (digit < digits / 2 ? 1 : 0);
}

// Keeps the cursor on the same byte when the layout changes; the caller then
// moves it off a skipped position.
void RomEditor::convertCursor(AreaState& a, const Layout& from) {
  int byte;
  if (from.ascii) {
    byte = a.col;
  } else {
    const int cell = a.col / from.cellChars;
    byte = from.words ? cell * 2 : cell;
  }
  // The cursor lands on the first digit of the cell holding the byte: column 16 in hex bytes is
  // byte 5, which becomes column 10 in hex words.
  a.col = posOfByte(std::clamp(byte, 0, 15));
}

// ---------------------------------------------------------------- bytes

uint8_t RomEditor::mask(bool side, int32_t a) const {
  // Odd EEPROM addresses have no bits, so they read as 0 and are stored as 0.
  if (side && sideKind_ == SideKind::Eeprom) return (a & 1) ? 0x00 : 0xFF;
  // A full 16-bit even mask covers both bytes of the word, so the odd mask is not consulted.
  if (dev_.even_mask == 0xFFFF) return 0xFF;
  return static_cast<uint8_t>((a & 1) ? dev_.odd_mask : dev_.even_mask);
}

// Brings [a, a + n) into the window: buf_show first, and an explicit placement
// where the window cannot hold the range that way.
bool RomEditor::ensureWindow(int32_t a, int n) {
  const int ws = store_.window_size();
  auto inside = [&] {
    const int64_t wb = store_.window_base();
    return a >= wb && int64_t{a} + n <= wb + ws;
  };
  if (inside()) return true;
  store_.buf_show(a);
  if (inside()) return true;
  const int32_t size = areaEnd(false);
  const int32_t base = std::clamp<int32_t>(a, 0, std::max(0, size - ws));
  store_.buf_flush();
  store_.setWindowBase(base);
  store_.buf_read(base, ws);
  return inside();
}

uint8_t RomEditor::readByte(bool side, int32_t a) {
  if (a < areaFirst(side) || a >= areaEnd(side)) return 0;
  if (side) return dev_.aux_image[static_cast<size_t>(a)] & mask(true, a);
  if (!ensureWindow(a, 1)) return 0;
  return store_.workArea()[a - store_.window_base()] & mask(false, a);
}

void RomEditor::writeByte(bool side, int32_t a, uint8_t v) {
  if (a < areaFirst(side) || a >= areaEnd(side)) return;
  if (side) {
    dev_.aux_image[static_cast<size_t>(a)] = v & mask(true, a);
    return;
  }
  if (!ensureWindow(a, 1)) return;
  store_.workArea()[a - store_.window_base()] = v;
  store_.setWindowDirty();
}

uint16_t RomEditor::cellValue(bool side, int32_t a) {
  if (!lay().words) return readByte(side, a);
  // Either address of a pair gives the same word, low byte first: 34 at address 4 and 12 at
  // address 5 give 1234. An odd byte past the end counts as 0.
  a &= ~1;
  return static_cast<uint16_t>(readByte(side, a) | readByte(side, a + 1) << 8);
}

// The end marker is inclusive, and blocks exist only in the main area.
bool RomEditor::inBlock(bool side, int32_t a) const {
  return !side && block_.active() && a >= block_.begin && a <= block_.end;
}

// In word layouts this is the even address of the cell, even with the cursor on the upper digits.
int32_t RomEditor::cursorAddress() const {
  const AreaState& a = area_[side_];
  return lineAddress(side_, a.row) + byteOfPos(a.col);
}

int RomEditor::cursorScreenRow() const { return areaScreenRow(side_) + area_[side_].row; }
int RomEditor::cursorScreenColumn() const { return lay().firstCol + area_[side_].col; }

// ---------------------------------------------------------------- drawing

void RomEditor::drawFrame() {
  // The inside is cleared first, and the titles follow the frame because they are written over it.
  tui_.fillRect(1, 2, 78, 22, tui_.colour(editorTextColour));
  tui_.drawFrame(0, 1, 79, 23, tui_.colour(frameColour));
  tui_.gotoXY(tx_.titleColumn, kTitleRow);
  tui_.putTextAttr(tx_.title, tui_.colour(titleColour));
  host_.drawFrameTitles();
  tui_.gotoXY(kOffsetColumn, kOffsetRow);
  tui_.putTextAttr(tx_.offset, tui_.colour(editorTextColour));
}

void RomEditor::drawHeader() {
  const uint8_t attr = tui_.colour(editorTextColour);
  tui_.gotoXY(1, kHeaderRow);
  tui_.repeatCharAttr(' ', attr, 78);
  tui_.gotoXY(kAddressColumn, kHeaderRow);
  tui_.putTextAttr(lay().hex ? tx_.addrHeaderHex : tx_.addrHeaderOct, attr);
  // Column numbers stand over the last digits of their cells.
  const int numberDigits = lay().hex ? 2 : 3;
  const int digits = lay().cellChars - 1;
  for (int c = 0; c < lay().cells; ++c) {
    const unsigned number = static_cast<unsigned>(lay().words ? c * 2 : c);
    char text[8];
    std::snprintf(text, sizeof text, lay().hex ? "%02X" : "%03o", number);
    // Right-aligns the number: a hex word has 4 digits and its number 2, so it moves 2 columns
    // right; over byte cells the shift is 0. Word cells are numbered by byte, so cell 3 shows 06.
    tui_.gotoXY(lay().cellCol + c * lay().cellChars + digits - numberDigits, kHeaderRow);
    tui_.putTextAttr(text, attr);
  }
  if (lay().hex) {
    tui_.gotoXY(lay().asciiCol - 2, kHeaderRow);
    tui_.putTextAttr("  0123456789ABCDEF", attr);
  }
}

void RomEditor::drawOffset() {
  int32_t a = cursorAddress();
  if (side_ && sideKind_ == SideKind::Eeprom) a += kEepromAddress;
  char text[16];
  // The two blanks bring the hex form to the 8 columns of the octal one, wiping digits left from
  // it.
  std::snprintf(text, sizeof text, lay().hex ? "%06lX  " : "%08lo", static_cast<unsigned long>(a));
  tui_.gotoXY(kOffsetColumn + 4, kOffsetRow);
  tui_.putTextAttr(text, tui_.colour(editorTextColour));
}

void RomEditor::drawSeparator() {
  if (sideKind_ == SideKind::None) return;
  // This is the row directly above the first side line, which areaScreenRow puts at 23 -
  // sideRows_.
  const int row = 22 - sideRows_;
  const uint8_t frame = tui_.colour(frameColour);
  tui_.putCharAttrAt(0, row, kTeeLeft, frame);
  tui_.gotoXY(1, row);
  tui_.repeatCharAttr(kHorizontal, frame, 78);
  tui_.putCharAttrAt(79, row, kTeeRight, frame);
  const char* title = tx_.eepromTitle;
  int col = tx_.eepromTitleColumn;
  if (dev_.family().securityKey) {
    title = tx_.keyTitle;
    col = tx_.keyTitleColumn;
  } else if (dev_.key_blocks != 0) {
    title = tx_.encryptTitle;
    col = tx_.encryptTitleColumn;
  }
  tui_.gotoXY(col, row);
  tui_.putTextAttr(title, tui_.colour(titleColour));
}

void RomEditor::drawArea(bool side) {
  if (side && sideKind_ == SideKind::None) return;
  for (int r = 0; r < areaRows(side); ++r) drawLine(side, r);
}

void RomEditor::drawLine(bool side, int row) {
  const uint8_t attr = tui_.colour(editorTextColour);
  const int y = areaScreenRow(side) + row;
  tui_.gotoXY(1, y);
  // Blanking comes before the existence test, so a row without a line loses its old contents.
  tui_.repeatCharAttr(' ', attr, 78);
  if (!lineExists(side, row)) return;
  const int32_t line = lineAddress(side, row);
  if (!side) ensureWindow(line, static_cast<int>(std::min<int64_t>(16, int64_t{areaEnd(side)} - line)));
  int32_t shown = line;
  if (side && sideKind_ == SideKind::Eeprom) shown += kEepromAddress;
  char text[16];
  std::snprintf(text, sizeof text, lay().hex ? "%06lX" : "%08lo", static_cast<unsigned long>(shown));
  tui_.gotoXY(kAddressColumn, y);
  tui_.putTextAttr(text, attr);
  for (int c = 0; c < lay().cells; ++c) drawCell(side, row, c);
}

// One digit cell and its bytes in the ASCII column; the cursor's cell, or
// its character in the ASCII column, stands out from the block and the rest.
void RomEditor::drawCell(bool side, int row, int cell) {
  if (!lineExists(side, row)) return;
  const int y = areaScreenRow(side) + row;
  const int32_t line = lineAddress(side, row);
  const int first = lay().words ? cell * 2 : cell;
  const int count = lay().words ? 2 : 1;
  const int32_t a = line + first;
  const uint8_t text = tui_.colour(editorTextColour);
  const uint8_t mark = tui_.colour(editorMarkColour);
  const bool here = side == side_ && row == area_[side].row;
  const bool cursorOnCell = here && !lay().ascii && cellOfPos(area_[side].col) == cell;
  const int digits = lay().cellChars - 1;

  tui_.gotoXY(lay().cellCol + cell * lay().cellChars, y);
  if (a >= areaEnd(side)) {
    tui_.repeatCharAttr(' ', text, digits);
  } else {
    const bool marked = inBlock(side, a);
    uint8_t attr = marked ? mark : text;
    // The cursor takes the opposite colour of its surroundings, so it stays visible inside a
    // marked block too.
    if (cursorOnCell) attr = marked ? text : mark;
    char digitsText[16];
    std::snprintf(digitsText, sizeof digitsText, lay().format, unsigned{cellValue(side, a)});
    tui_.putTextAttr(digitsText, attr);
  }
  if (!lay().hex) return;
  // Each character checks the end and the block for itself, so a word cut by the device end shows
  // a blank for its missing byte.
  for (int i = 0; i < count; ++i) {
    const int32_t b = a + i;
    const int col = lay().asciiCol + first + i;
    if (b >= areaEnd(side)) {
      tui_.putCharAttrAt(col, y, ' ', text);
      continue;
    }
    const bool marked = inBlock(side, b);
    uint8_t attr = marked ? mark : text;
    if (here && lay().ascii && area_[side].col == first + i) attr = marked ? text : mark;
    tui_.putCharAttrAt(col, y, readByte(side, b), attr);
  }
}

void RomEditor::placeCursor() {
  tui_.cells().cursorCol = cursorScreenColumn();
  tui_.cells().cursorRow = cursorScreenRow();
}

// The base stays put; writing back first keeps pending edits from being lost in the new read.
void RomEditor::reReadWindow() {
  store_.buf_flush();
  store_.buf_read(store_.window_base(), store_.window_size());
}

// ---------------------------------------------------------------- redraws

void RomEditor::fullRedraw() {
  const Geometry g = currentGeometry();
  geometry_ = g;
  drawnOnce_ = true;
  computeSizes();
  adoptMode(g.mode);
  buildTemplates();
  clampState();

  // The window starts at the top line, or as far up as the device allows.
  // Pending edits are written back first, so a redraw never loses them.
  store_.buf_flush();
  const int ws = store_.window_size();
  int32_t base = std::min<int32_t>(area_[0].top, std::max<int32_t>(0, areaEnd(false) - ws));
  base = std::max(base, 0);
  store_.setWindowBase(base);
  store_.buf_read(base, ws);
  store_.setWindowDirty(false);

  fixColumn(false);
  if (sideKind_ != SideKind::None) fixColumn(true);

  drawFrame();
  drawHeader();
  drawOffset();
  drawArea(false);
  drawSeparator();
  drawArea(true);
  placeCursor();
  redrawFlags_ &= static_cast<uint16_t>(~(editorLayoutChanged | dataChanged));
}

void RomEditor::dataRedraw() {
  if (!drawnOnce_ || !(currentGeometry() == geometry_)) {
    fullRedraw();
    return;
  }
  if (redrawFlags_ & dataChanged) {
    reReadWindow();
    redrawFlags_ &= static_cast<uint16_t>(~dataChanged);
  }
  clampState();
  fixColumn(side_);
  drawOffset();
  drawArea(false);
  drawArea(true);
  placeCursor();
}

}  // namespace rz
