// The text screen as video memory: 80 x 25 cells of (character, attribute).
// The TUI writes cells directly; a Display shows them on a real terminal
// whenever the program waits, at a bounded frame rate.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace rz {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellScreen {
 public:
  CellScreen() { cells_.fill(Cell{}); }
  Cell& at(int col, int row) { return cells_[index(col, row)]; }
  const Cell& at(int col, int row) const { return cells_[index(col, row)]; }
  static bool inside(int col, int row) { return col >= 0 && col < kScreenCols && row >= 0 && row < kScreenRows; }
  // Character text of one row (or a part of it), code-page bytes as stored.
  std::string text(int row, int col = 0, int count = kScreenCols) const;
  const std::array<Cell, kScreenCols * kScreenRows>& cells() const { return cells_; }

  // Text cursor: position and visibility as the BIOS cursor would have them.
  int cursorCol = 0;
  int cursorRow = 0;
  bool cursorVisible = true;

 private:
  static int index(int col, int row) { return row * kScreenCols + col; }
  std::array<Cell, kScreenCols * kScreenRows> cells_;
};

inline std::string CellScreen::text(int row, int col, int count) const {
  std::string s;
  for (int c = col; c < col + count && c < kScreenCols; ++c) s.push_back(static_cast<char>(at(c, row).ch));
  return s;
}

// Shows the cell screen somewhere (a terminal); the headless driver has none.
class Display {
 public:
  virtual ~Display() = default;
  // Sends what changed, now.
  virtual void present(const CellScreen& screen) = 0;
  // The same unless a frame went out very recently: a screen that changes
  // fast (a progress bar on a quick link) costs a bounded number of frames.
  // Whatever is skipped goes out with the next frame.
  virtual void presentSoon(const CellScreen& screen) { present(screen); }
  // The screen that is shown while the program waits (for a key, the link or
  // the clock) without asking; nullptr stops that. It must outlive the call
  // that replaces it.
  virtual void follow(const CellScreen* screen) { (void)screen; }
  // Everything must be sent again (after a resize or a shell escape, or
  // when something else wrote over the terminal).
  virtual void invalidate() = 0;
};

}  // namespace rz
