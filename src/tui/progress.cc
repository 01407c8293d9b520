// The progress window that the back end opens through the UI port: the
// operations' window (title, a centred line, the cancel hint in the bottom
// frame, a bar filled in thirds of a cell).
#include <algorithm>
#include <string>

#include "tui/tui.h"

namespace rz {
namespace {
constexpr int kInsideWidth = 37;
constexpr int kBarCells = 35;
}  // namespace

void Tui::progressOpen(std::string_view title, std::string_view line, std::string_view cancelHint) {
  if (progress_.open) progressClose();
  const WindowRecord& w = openDialog(title, -kInsideWidth, 4, colour(progressColour), 256);
  const int left = w.left, bottom = w.bottom;
  gotoXY(left + 11, bottom);
  putText(cancelHint);
  // A long name keeps its end, where the file's own name is.
  const std::string shown(line.size() > kInsideWidth - 2 ? line.substr(line.size() - (kInsideWidth - 2)) : line);
  printCentered(1, "%s", shown.c_str());
  progress_ = {.open = true, .column = windowOriginColumn(), .row = windowOriginRow() + 2, .cells = kBarCells};
  gotoXY(progress_.column, progress_.row);
  repeatChar(0xB0, kBarCells);
  present();
}

bool Tui::progressUpdate(int percent) {
  if (!progress_.open) return true;
  const int n = std::clamp(percent, 0, 100) * 3 * progress_.cells / 100;
  if (n > progress_.thirds) {
    int cell = progress_.thirds / 3;
    gotoXY(progress_.column + cell, progress_.row);
    for (; cell < n / 3; ++cell) putCharOnly(0xDB);
    if (n % 3 != 0) putCharOnly(n % 3 == 1 ? 0xB1 : 0xB2);
    progress_.thirds = n;
    presentSoon();
  }
  while (platform_.keys.keyAvailable()) {
    if (readKeyUpper() == key::Esc) return false;
  }
  return true;
}

void Tui::progressClose() {
  if (!progress_.open) return;
  progress_ = {};
  closeWindow();
}

}  // namespace rz
