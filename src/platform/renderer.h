// Shows the cell screen on an ANSI/xterm terminal. It remembers what the
// terminal is known to show and sends only the cells that differ, so moving a
// menu bar costs a few dozen bytes; every frame leaves in one write.
//
// Colours: the 16 DOS colours map to the 8 ANSI colours (foregrounds 8-15 as
// the bright 90-97 set); attribute bit 7 is blink, as in DOS text mode.
// Monochrome: a black background is plain, a grey one (0x70, 0x7F) reverse
// video, any other (0x37, the disabled menu items) faint; intensity is bold.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/byte_sink.h"
#include "platform/codepage.h"
#include "platform/screen.h"

namespace rz {

struct PlatformTexts;

enum class ColourMode { Colour, Mono };

class ScreenRenderer : public Display {
 public:
  ScreenRenderer(ByteSink& out, int codePage, ColourMode mode, const PlatformTexts& texts);

  void present(const CellScreen& screen) override;
  void invalidate() override;

  // The terminal's size; the screen is shown at its top-left when it is large
  // enough, else a message. Any call repaints everything (a resize
  // may have reflowed or cleared what the terminal showed).
  void setTerminalSize(int cols, int rows);

  // Too small for the screen: a message (how to grow it or quit) stands instead.
  bool tooSmall() const { return termCols_ < kScreenCols || termRows_ < kScreenRows; }

  // The SGR sequence that switches from attribute `from` (-1: unknown) to `to`.
  static std::string sgr(ColourMode mode, int from, uint8_t to);

 private:
  static constexpr int kUnknown = -1;
  static constexpr int kPastEnd = kScreenCols;  // after writing column 79

  void showTooSmall();
  void paintAll(const CellScreen& screen);
  void paintDamage(const CellScreen& screen);
  void placeCursor(const CellScreen& screen);
  void moveTo(int col, int row);
  void emitCell(int col, int row, Cell cell);
  int moveCost(int col, int row) const;

  ByteSink& out_;
  const GlyphTable& glyphs_;
  ColourMode mode_;
  const PlatformTexts& texts_;

  std::array<Cell, kScreenCols * kScreenRows> known_{};
  bool valid_ = false;
  int termCols_ = kScreenCols;
  int termRows_ = kScreenRows;
  bool tooSmallShown_ = false;

  int curCol_ = kUnknown;  // where the terminal's cursor is, as far as known
  int curRow_ = kUnknown;
  int attr_ = kUnknown;        // the attribute the terminal draws with
  int cursorShown_ = kUnknown; // 0 hidden, 1 shown
  std::string frame_;
};

}  // namespace rz
