// Shows the cell screen on an ANSI/xterm terminal. It remembers what the
// terminal is known to show and sends only the cells that differ, so moving a
// menu bar costs a few dozen bytes; every frame leaves in one write.
//
// Cheap frames: the changed runs of a frame are sent in the order that costs
// the fewest bytes of cursor moves and attribute changes, short unchanged gaps
// are written again rather than jumped, and rows that moved up or down as a
// block (a list scrolled by a line) are moved by the terminal itself: a scroll
// region over whole rows with line delete or insert. The lines this exposes
// are repainted in full, so the terminal's fill colour for them never matters,
// and the region is reset before the frame ends.
//
// Colours: the 16 DOS colours map to the 8 ANSI colours (foregrounds 8-15 as
// the bright 90-97 set); attribute bit 7 is blink, as in DOS text mode.
// Monochrome: a black background is plain, a grey one (0x70, 0x7F) reverse
// video, any other (0x37, the disabled menu items) faint; intensity is bold.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

  // Positions and attributes the renderer does not know, or knows only as
  // the terminal's defaults (after SGR 0); the column after writing column 79,
  // where only absolute moves are safe.
  static constexpr int kUnknown = -1;
  static constexpr int kReset = -2;
  static constexpr int kPastEnd = kScreenCols;

  // The SGR sequence that switches from attribute `from` (kUnknown, kReset or
  // an attribute other than `to`) to `to`.
  static std::string sgr(ColourMode mode, int from, uint8_t to);

 private:
  // Changed cells of one row, [first, last]; `body` is their glyph bytes and
  // the attribute changes inside the run.
  struct Run {
    int row, first, last, body;
    uint8_t firstAttr, lastAttr;
  };
  // Rows [top, bottom] whose content moves up (`by` > 0) or down by |by|.
  struct Shift {
    int top = 0, bottom = 0, by = 0, gain = 0;
  };

  void showTooSmall();
  void paintAll(const CellScreen& screen);
  void paintDamage(const CellScreen& screen);
  Shift bestShift(const CellScreen& screen);
  void applyShift(const Shift& s);
  void collectRuns(const CellScreen& screen);
  void orderRuns(const CellScreen& screen);
  void emitRun(const CellScreen& screen, const Run& run);
  void saveIfThere(int col, int row);
  void placeCursor(const CellScreen& screen);
  void moveTo(int col, int row);
  void setAttr(uint8_t attr);
  int sgrCost(int from, uint8_t to) const;
  int approachCost(const CellScreen& screen, int col, int row, int attr, const Run& run, bool* rewrite) const;
  bool rowDiffers(const CellScreen& screen, int row) const;

  ByteSink& out_;
  const GlyphTable& glyphs_;
  ColourMode mode_;
  const PlatformTexts& texts_;

  std::array<Cell, kScreenCols * kScreenRows> known_{};
  std::array<bool, kScreenRows> stale_{};  // rows whose terminal content is not known
  std::array<uint64_t, kScreenRows> knownHash_{};
  std::array<bool, kScreenRows> knownHashSet_{};
  bool valid_ = false;
  int termCols_ = kScreenCols;
  int termRows_ = kScreenRows;
  bool tooSmallShown_ = false;

  int curCol_ = kUnknown;  // where the terminal's cursor is, as far as known
  int curRow_ = kUnknown;
  int attr_ = kUnknown;         // the attribute the terminal draws with
  int cursorShown_ = kUnknown;  // 0 hidden, 1 shown
  int saveCol_ = kUnknown;      // where this frame saves the cursor for its end
  int saveRow_ = kUnknown;
  bool saved_ = false;
  int savedAttr_ = kUnknown;
  std::string frame_;
  std::vector<Run> runs_;  // the frame's runs, then in the order they are sent
  std::vector<Run> order_;
};

}  // namespace rz
