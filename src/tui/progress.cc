// The progress window of long work, the device operations' and the large file
// loads': the title in the frame, a centred line, the cancel hint in the
// bottom frame, a bar filled in thirds of a cell.
#include <algorithm>
#include <string>
#include <vector>

#include "tui/tui_dialogs.h"

namespace rz {
namespace {
constexpr int kInsideWidth = 37;
constexpr int kBarCells = 35;
constexpr uint8_t kBarEmpty = 0xB0, kBarFull = 0xDB, kBarOneThird = 0xB1, kBarTwoThirds = 0xB2;
}  // namespace

bool TuiDialogs::progressShown() const {
  if (!progress_.open || windows_.size() != progress_.depth) return false;
  const WindowRecord& w = windows_.back();
  return w.left == progress_.left && w.top == progress_.top && w.right == progress_.right;
}

void TuiDialogs::progressOpen(const ProgressWindow& window) {
  const WindowRecord& w = openDialog(window.title, DialogLayout::framed(kInsideWidth), 4, colour(progressColour));
  const int left = w.left, top = w.top, right = w.right, bottom = w.bottom;
  gotoXY(left + 11, bottom);
  putText(window.cancelHint);
  const std::string_view line = window.line;
  const std::string shown(line.size() > kInsideWidth - 2 ? line.substr(line.size() - (kInsideWidth - 2)) : line);
  printCentered(1, "%s", shown.c_str());
  progress_ = {.open = true,
               .depth = windows_.size(),
               .left = left,
               .top = top,
               .right = right,
               .column = windowOriginColumn(),
               .row = windowOriginRow() + 2,
               .cells = kBarCells,
               .thirds = 0};
  if (window.bar) {
    gotoXY(progress_.column, progress_.row);
    repeatChar(kBarEmpty, kBarCells);
  }
  // At once: an answered question must not stay up while the chip is worked on.
  present();
}

void TuiDialogs::progressRetitle(std::string_view title) {
  if (!progressShown()) return;
  // The frame's own line goes back under the old title, then the new one is
  // centred on it as the window opened it.
  const int inside = progress_.right - progress_.left - 1;
  const Cell frame = cells_.at(progress_.left + 1, progress_.top);
  const std::vector<Cell> frameLine(static_cast<size_t>(std::max(0, inside)), frame);
  putCells(progress_.left + 1, progress_.top, inside, frameLine.data());
  const int length = static_cast<int>(title.size());
  gotoXY(progress_.left + 1 + std::max(0, inside - length) / 2, progress_.top);
  putText(title.substr(0, static_cast<size_t>(std::min(length, inside))));
  progress_.thirds = 0;
  gotoXY(progress_.column, progress_.row);
  repeatChar(kBarEmpty, progress_.cells);
}

void TuiDialogs::progressBar(int percent) {
  if (!progressShown()) return;
  const int n = static_cast<int16_t>(std::clamp(percent, 0, 100) * 3 * progress_.cells / 100);
  if (n <= progress_.thirds) return;
  int cell = progress_.thirds / 3;
  gotoXY(progress_.column + cell, progress_.row);
  for (; cell < n / 3; ++cell) putCharOnly(kBarFull);
  if (n % 3 != 0) putCharOnly(n % 3 == 1 ? kBarOneThird : kBarTwoThirds);
  progress_.thirds = n;
  presentSoon();
}

bool TuiDialogs::progressCancelled() { return escPressed() != 0; }

void TuiDialogs::progressClose() {
  if (progressShown()) closeWindow();
  progress_ = {};
}

}  // namespace rz
