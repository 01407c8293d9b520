// The ROM editor: the full-screen hexadecimal/octal view of the buffer of a
// memory device, with a second, smaller area for the side image (data EEPROM,
// encryption array or security key) below it.
//
// The main area edits the store's work area in place and marks it dirty; the
// window is moved with buf_show whenever a line outside it is needed, and
// flushed before anything else reads the buffer and when the editor is left.
// The side area edits DeviceState::aux_image directly.
//
// The display mode lives in Settings::display_mode (bit 0 hexadecimal, bit 1
// cursor in the ASCII column, bit 2 16-bit words); everything else (window
// position, cursors, block) is kept in the object between entries and clamped
// to the device on every full redraw.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "buffer/buffer_store.h"
#include "buffer/image_files.h"
#include "core/device_state.h"
#include "core/settings.h"
#include "texts/romed_texts.h"
#include "tui/editor_loop.h"
#include "tui/tui.h"

namespace rz {

// What the ROM editor needs from the program around it besides what every
// editor needs: the device operations of its block commands.
class RomEditorHost : public EditorHost {
 public:
  // Device operations on a buffer range [start, end): 0 on success, -1 otherwise;
  // until the operations exist the program answers -1 and does nothing.
  virtual int readRange(int32_t start, int32_t end) = 0;
  virtual int programRange(int32_t start, int32_t end) = 0;
  virtual int compareRange(int32_t start, int32_t end) = 0;
  virtual int testRange(int32_t start, int32_t end) = 0;
  virtual int printRange(int32_t start, int32_t end) = 0;
};

class RomEditor : public EditorLoop {
 public:
  // Screen geometry.
  static constexpr int kTitleRow = 1;
  static constexpr int kOffsetRow = 2;
  static constexpr int kOffsetColumn = 5;
  static constexpr int kHeaderRow = 3;
  static constexpr int kFirstLineRow = 4;
  static constexpr int kAddressColumn = 2;
  static constexpr int kMaxMainRows = 19;
  static constexpr int kMaxSideRows = 4;
  static constexpr int32_t kEepromAddress = 0x4200;  // shown address of side offset 0

  // Block state bits.
  static constexpr uint8_t kBeginSet = 0x01;
  static constexpr uint8_t kEndSet = 0x02;
  static constexpr uint8_t kOrdered = 0x04;

  struct Block {
    int32_t begin = 0;
    int32_t end = 0;  // inclusive
    uint8_t state = 0;
    bool active() const { return state == (kBeginSet | kEndSet | kOrdered); }
  };

  RomEditor(Tui& tui, BufferStore& store, ImageFiles& files, DeviceState& dev, Settings& settings,
            uint16_t& redrawFlags, RomEditorHost& host, const RomEditorTexts& texts);
  RomEditor(const RomEditor&) = delete;
  RomEditor& operator=(const RomEditor&) = delete;

  // The key loop; 0 after Esc, F10 after F10, or the menu-bar key that leaves.
  uint16_t rom_editor() { return run(); }
  // Entry and full redraw; clears editorLayoutChanged (and dataChanged, as the
  // window is re-read).
  void fullRedraw() override;
  // The data redraw of both areas; re-reads the window when dataChanged asks
  // for it, and clears it.
  void dataRedraw() override;

  // ---- Editor ----------------------------------------------------------------
  const char* helpTopic() const override { return "romed"; }
  int titleColumn() const override { return tx_.titleColumn; }
  // The main area edits the store's work area in place.
  void flushEdits() override { store_.buf_flush(); }

  // ---- State, for the program and for tests --------------------------------
  bool inSideArea() const { return side_; }
  // Buffer address of the line at the top of the main area.
  int32_t topAddress() const { return area_[0].top; }
  // First side-image offset shown in the side area.
  int32_t sideOffset() const { return area_[1].top; }
  // Address of the cell under the cursor: a buffer address in the main area,
  // an offset into the side image in the side area; the byte in the ASCII
  // column, the even address of the word in word mode.
  int32_t cursorAddress() const;
  // Screen row and column of the cursor's digit or character.
  int cursorScreenRow() const;
  int cursorScreenColumn() const;
  const Block& block() const { return block_; }
  int mainRows() const { return mainRows_; }
  int sideRows() const { return sideRows_; }

  // Cursor positions per template period, and the template values: 0 marks a
  // position the cursor skips; a typed digit is ANDed with the value.
  struct Template {
    std::array<uint8_t, 8> value{};
    int period = 1;
  };
  // The template of the current display mode for one area.
  Template digitTemplate(bool side) const;

 private:
  enum class SideKind { None, Eeprom, Encrypt, Key };

  // Layout of one display mode.
  struct Layout {
    bool hex, words, ascii;
    int addrWidth;  // 6 or 8 digits
    int cellChars;  // a digit cell with its trailing space
    int cells;      // digit cells per line: 16 bytes or 8 words
    int cellCol;    // screen column of the first digit cell
    int asciiCol;   // screen column of the ASCII column (hexadecimal only)
    int positions;  // cursor positions per line in the current column
    int firstCol;   // screen column of position 0
    const char* format;
  };
  // One area: the main lines or the side lines.
  struct AreaState {
    int32_t top = 0;  // address (main) or offset (side) of the first line shown
    int row = 0;
    int col = 0;
  };
  // What a full redraw depends on; a data redraw that finds it changed does a
  // full redraw instead.
  struct Geometry {
    uint32_t size = 0;
    int32_t base = 0;
    uint16_t kind = 0, aux = 0, keys = 0, evenMask = 0, oddMask = 0, mcsKey = 0;
    uint8_t mode = 0;
    bool operator==(const Geometry&) const = default;
  };

  // ---- Geometry (rom_editor.cc) ----------------------------------------------
  static uint8_t normalMode(uint16_t displayMode);
  static Layout layoutFor(uint8_t mode);
  Geometry currentGeometry() const;
  void computeSizes();
  void clampState();
  const Layout& lay() const { return layout_; }
  const Template& tmpl(bool side) const { return templates_[side ? 1 : 0]; }
  void buildTemplates();
  void setMode(uint8_t mode);    // sets display_mode and adopts it
  void adoptMode(uint8_t mode);  // converts the cursors to a new layout

  int32_t areaFirst(bool side) const;
  int32_t areaEnd(bool side) const;
  int32_t areaLineEnd(bool side) const;
  int areaRows(bool side) const { return side ? sideRows_ : mainRows_; }
  int32_t areaMaxTop(bool side) const;
  int areaScreenRow(bool side) const;
  int32_t lineAddress(bool side, int row) const { return area_[side].top + 16 * row; }
  bool lineExists(bool side, int row) const;

  // Cursor positions within a line.
  int byteOfPos(int pos) const;   // byte offset of the position's cell
  int cellOfPos(int pos) const;   // digit cell (ASCII: the cell holding the byte)
  int posOfByte(int byte) const;  // first position of the cell holding the byte
  bool editable(bool side, int32_t line, int pos) const;
  int nextEditable(bool side, int32_t line, int pos) const;  // first after pos, -1 when none
  int prevEditable(bool side, int32_t line, int pos) const;  // last before pos, -1 when none
  int firstEditable(bool side, int32_t line) const { return nextEditable(side, line, -1); }
  int lastEditable(bool side, int32_t line) const { return prevEditable(side, line, lay().positions); }
  void fixColumn(bool side);
  // The byte under a position (word digits: the byte that holds the digit).
  int32_t byteUnder(bool side, int row, int col) const;
  void convertCursor(AreaState& a, const Layout& from);

  // Bytes. Main addresses go through the window, side offsets to aux_image;
  // both come back through the area's masks.
  uint8_t mask(bool side, int32_t a) const;
  bool ensureWindow(int32_t a, int n);
  uint8_t readByte(bool side, int32_t a);
  void writeByte(bool side, int32_t a, uint8_t v);
  uint16_t cellValue(bool side, int32_t a);  // byte, or the word at a & ~1 in word mode
  bool inBlock(bool side, int32_t a) const;

  // Drawing.
  void drawFrame();
  void drawHeader();
  void drawOffset();
  void drawArea(bool side);
  void drawLine(bool side, int row);
  void drawCell(bool side, int row, int cell);
  void drawSeparator();
  void placeCursor() override;
  void reReadWindow();

  // ---- Keys (rom_editor_keys.cc) -----------------------------------------------
  // Where the cursor stood before a key, so that only what changed is drawn.
  struct Spot {
    bool side;
    int row, col;
    int32_t top;
    uint8_t mode;
  };
  Spot spot() const;
  void afterMove(const Spot& before);
  const Tui::StatusList& statusLine() const override { return status_; }
  bool ownKey(uint16_t& key) override;
  bool commandKey(uint16_t key) override;
  void leftClick() override;
  void editKey(uint16_t key) override;
  void moveRight(bool toNextCell);
  void moveLeft();
  void moveUp();
  void moveDown();
  int lastRow(bool side) const;
  void pageUp();
  void pageDown();
  void firstScreen();
  void lastScreen();
  void switchArea();
  void moveTo(int32_t a);
  void gotoAddress();
  void toggleWordMode();
  void toggleRadix();
  void toggleAsciiColumn();
  void typeKey(uint16_t key);
  void mouseClick();
  bool clickCell(bool side, int row, int column);
  uint16_t fillFlags() const;
  void fillFromCursor(bool toEnd);
  void invertLine();
  void invertAll();
  void reverseAll();
  void clearAll();
  void sideFill(int32_t start, int32_t end, uint16_t value);
  void sideInvert(int32_t start, int32_t end);
  void blockCommand();
  void setBlockMark(bool begin);
  void roundBlock();
  void blockFile(bool load);
  void showChecksum();
  void afterBufferCommand();

  BufferStore& store_;
  ImageFiles& files_;
  DeviceState& dev_;
  Settings& settings_;
  uint16_t& redrawFlags_;
  RomEditorHost& host_;
  const RomEditorTexts& tx_;
  Tui::StatusList status_;

  // Sizes of the last full redraw.
  Geometry geometry_{};
  bool drawnOnce_ = false;
  int32_t lineEnd_ = 16;
  int mainRows_ = 1;
  SideKind sideKind_ = SideKind::None;
  int32_t sideSize_ = 0;
  int sideRows_ = 0;

  uint8_t mode_ = 1;
  Layout layout_ = layoutFor(1);
  std::array<Template, 2> templates_{};

  std::array<AreaState, 2> area_{};  // [0] main, [1] side
  bool side_ = false;
  Block block_{};
  std::string blockFileName_;
};

}  // namespace rz
