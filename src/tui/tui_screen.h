// The cell screen the program draws on: direct cell output at a write
// position, formatted output, areas, frames and the window stack, the text
// cursor and the colours.
#pragma once
#include <array>
#include <cstdarg>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace rz {

struct Edition;
struct Settings;
struct TuiTexts;

enum Colour : uint8_t {
  editorTextColour,
  frameColour,
  editorMarkColour,
  spareColour1,
  aboutColour,
  warningColour,
  infoColour,
  errorColour,
  spareColour2,
  titleColour,
  spareColour3,
  buttonColour,
  progressColour,
  confirmColour,
  chooserColour,
  spareColour4,
  chooserListColour,
  chooserMarkColour,
  desktopColour,
  hotKeyColour,
  menuColour,
  menuSelectColour,
  disabledColour,
  kColourSlots
};

// Where openDialog puts its box and the title. The box is centred across the
// screen and, by height, in rows 1-21, then moved by `rowOffset`.
struct DialogLayout {
  enum class Width : uint8_t {
    Fixed,        // `width` is the inside width; the title is centred
    AroundTitle,  // the title and `width` blanks beside it; the title starts a blank in
  };
  Width widthKind = Width::Fixed;
  int width = 0;
  bool titleOnFrame = true;  // else on the first inside line
  int rowOffset = 0;

  // A box `insideWidth` wide with its title on the top frame.
  static constexpr DialogLayout framed(int insideWidth, int rowOffset = 0) {
    return {Width::Fixed, insideWidth, true, rowOffset};
  }
  // The same with the title on the first inside line.
  static constexpr DialogLayout titled(int insideWidth, int rowOffset = 0) {
    return {Width::Fixed, insideWidth, false, rowOffset};
  }
  // As wide as the title and `blanks` more, the title on the first inside line.
  static constexpr DialogLayout aroundTitle(int blanks, int rowOffset = 0) {
    return {Width::AroundTitle, blanks, false, rowOffset};
  }
};

// Frame attribute: bit 7 selects the double-line style.
inline constexpr uint8_t kDoubleFrame = 0x80;

class TuiScreen {
 public:
  TuiScreen(Platform& platform, const Edition& edition, const Settings& settings);
  ~TuiScreen();
  TuiScreen(const TuiScreen&) = delete;
  TuiScreen& operator=(const TuiScreen&) = delete;

  CellScreen& cells() { return cells_; }
  const CellScreen& cells() const { return cells_; }
  const Edition& edition() const { return edition_; }
  const TuiTexts& texts() const { return *texts_; }

  // ---- Positioning and plain output -------------------------------------
  void gotoXY(int column, int row);
  void gotoInWindow(int column, int row);
  void setWindowOrigin(int column, int row) { originCol_ = column, originRow_ = row; }
  int windowOriginColumn() const { return originCol_; }
  int windowOriginRow() const { return originRow_; }
  void putText(std::string_view text);
  void putTextAttr(std::string_view text, uint8_t attr);
  void putCells(int column, int row, int count, const Cell* cells);
  void repeatChar(uint8_t ch, int count);
  void repeatCharAttr(uint8_t ch, uint8_t attr, int count);
  void putCharAttr(uint8_t ch, uint8_t attr);
  void putCharAttrAt(int column, int row, uint8_t ch, uint8_t attr);
  void putCharAt(int column, int row, uint8_t ch);
  void setAttrOnly(uint8_t attr);
  void putCharOnly(uint8_t ch);
  int currentColumn() const { return writePos_ % kScreenCols; }
  int currentRow() const { return writePos_ / kScreenCols; }
  void putKeyText(std::string_view text, uint8_t keyAttr, uint8_t textAttr);
  // Formatted output through the 82-byte format buffer: longer results are cut.
  void printHere(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int printAttr(uint8_t attr, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int printCentered(int row, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Formats into the format buffer and returns it (valid until the next format).
  const char* format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* vformat(const char* format, va_list args);

  // ---- Areas and windows --------------------------------------------------
  struct WindowRecord {
    int left, top, right, bottom;
    std::vector<Cell> saved;
  };
  void fillRect(int left, int top, int right, int bottom, uint8_t attr);
  void drawFrame(int left, int top, int right, int bottom, uint8_t frameAttr);
  void saveRect(int left, int top, int right, int bottom, std::vector<Cell>& store) const;
  void restoreRect(int left, int top, int right, int bottom, const std::vector<Cell>& store);
  WindowRecord& openWindow(int left, int top, int right, int bottom);
  WindowRecord& openFramedWindow(int left, int top, int right, int bottom, uint8_t frameAttr);
  void closeWindow();
  void scrollWindowUp();
  void swapWindows(int direction);
  WindowRecord& openDialog(std::string_view title, DialogLayout layout, int height, uint8_t colour);
  int openWindowCount() const { return static_cast<int>(windows_.size()); }
  const WindowRecord& currentWindow() const;

  // ---- Cursor and colours ---------------------------------------------------
  bool hideCursor();
  void showCursor();
  void adaptColours(bool monochrome);
  uint8_t colour(Colour slot) const { return colours_[slot]; }

  // Puts the cells on the terminal now. Every wait for a key does, once the
  // keys already typed are handled; the platform also shows them while the
  // program waits for the link or the clock.
  void present();
  // The same, unless a frame went out very recently (for screens that change
  // fast, such as a progress bar).
  void presentSoon();
  // The next frame sends every cell again: repairs a terminal that something
  // else wrote over.
  void repaintTerminal();

 protected:
  Platform& platform_;
  const Edition& edition_;
  const Settings& settings_;
  const TuiTexts* texts_;
  CellScreen cells_;
  int originCol_ = 0, originRow_ = 0;
  std::vector<WindowRecord> windows_;  // open windows above the base entry
  char formatBuffer_[82] = {};

 private:
  void clampedPut(int pos, uint8_t ch, const uint8_t* attr);

  int writePos_ = 0;
  std::array<uint8_t, kColourSlots> colours_;
  bool cursorHidden_ = false;
};

}  // namespace rz
