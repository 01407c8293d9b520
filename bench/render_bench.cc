// Bytes sent to the terminal per present(), on a screen like the program's:
// the desktop, the menu bar, the status line and an open pull-down menu.
//   build/bench/render_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/platform_texts.h"
#include "platform/renderer.h"

namespace rz {
namespace {

// Takes the place of the terminal and only counts. largest is the biggest single write, which
// equals the biggest frame as long as a frame goes out in one write; writes_per_present shows
// whether it does.
class CountingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    total += bytes.size();
    largest = std::max(largest, bytes.size());
    ++writes;
  }
  size_t total = 0, largest = 0, writes = 0;
};

// Both ends are included, so l == r fills one column and t == b one row.
void fill(CellScreen& s, int l, int t, int r, int b, uint8_t ch, uint8_t attr) {
  for (int row = t; row <= b; ++row)
    for (int col = l; col <= r; ++col) s.at(col, row) = Cell{ch, attr};
}

// Nothing is clipped or wrapped: the caller must keep col plus the length of t within the row.
void text(CellScreen& s, int col, int row, std::string_view t, uint8_t attr) {
  for (char c : t) s.at(col++, row) = Cell{static_cast<uint8_t>(c), attr};
}

// The edges run through the corner cells, so the four corners have to be written last. The codes
// are the double-line box characters of code page 437.
void frame(CellScreen& s, int l, int t, int r, int b, uint8_t attr) {
  fill(s, l, t, r, t, 0xCD, attr);
  fill(s, l, b, r, b, 0xCD, attr);
  fill(s, l, t, l, b, 0xBA, attr);
  fill(s, r, t, r, b, 0xBA, attr);
  s.at(l, t) = {0xC9, attr};
  s.at(r, t) = {0xBB, attr};
  s.at(l, b) = {0xC8, attr};
  s.at(r, b) = {0xBC, attr};
}

// The bar fits just inside the menu's frame: the frame stands in columns 10 and 33, the bar covers
// 11 to 32.
constexpr int kMenuLeft = 10, kMenuTop = 2, kBarLeft = 11, kBarWidth = 22;
const char* const kItems[] = {" Load file       F3  ", " Save file       F2  ", " Print buffer        ",
                              " OS shell            ", " About               ", " Quit         Alt-X  "};

// The pull-down menu with its bar on item `selected`.
void drawMenu(CellScreen& s, int selected) {
  for (int i = 0; i < 6; ++i) {
    uint8_t attr = i == selected ? 0x0F : 0x30;
    // An item has 21 characters and the bar 22 cells, so the fill is needed to colour the last
    // one. All six rows are rewritten, but only those whose attribute changes end up different.
    fill(s, kBarLeft, kMenuTop + 1 + i, kBarLeft + kBarWidth - 1, kMenuTop + 1 + i, ' ', attr);
    text(s, kBarLeft, kMenuTop + 1 + i, kItems[i], attr);
  }
}

// Painted from back to front on 80 by 25 cells: the menu comes last because it covers part of the
// desktop and its frame. Item 0 is selected, which is where BM_MenuBarMove starts counting.
CellScreen programScreen() {
  CellScreen s;
  fill(s, 0, 0, 79, 0, ' ', 0x30);
  text(s, 4, 0, " File  Edit  Device  Commands  Option ", 0x30);
  fill(s, 0, 1, 79, 23, ' ', 0x1F);
  frame(s, 0, 1, 79, 23, 0x1B);
  text(s, 8, 1, "ROM.BIN", 0x1F);
  text(s, 50, 1, " Device 27C256 ", 0x1F);
  fill(s, 0, 24, 79, 24, ' ', 0x30);
  text(s, 0, 24, " F1-Help  F2-Save  F3-Load  F5-Read  F6-Write  F7-Compare  F8-Check  F10-Menu", 0x30);
  fill(s, kMenuLeft, kMenuTop, kMenuLeft + kBarWidth + 1, kMenuTop + 7, ' ', 0x30);
  frame(s, kMenuLeft, kMenuTop, kMenuLeft + kBarWidth + 1, kMenuTop + 7, 0x30);
  drawMenu(s, 0);
  s.cursorVisible = false;
  return s;
}

// The totals are divided by presents, so it must be at least 1; largest_frame is a maximum and is
// not averaged.
void report(benchmark::State& state, const CountingSink& sink, size_t presents) {
  state.counters["bytes_per_present"] = static_cast<double>(sink.total) / static_cast<double>(presents);
  state.counters["largest_frame"] = static_cast<double>(sink.largest);
  state.counters["writes_per_present"] = static_cast<double>(sink.writes) / static_cast<double>(presents);
}

void BM_FirstFrame(benchmark::State& state) {
  CountingSink sink;
  ScreenRenderer r(sink, 437, ColourMode::Colour, kPlatformTextsEn);
  CellScreen s = programScreen();
  size_t presents = 0;
  for (auto _ : state) {
    // The screen never changes here, so the renderer's picture of the terminal is dropped each
    // time to make it send a whole frame again.
    r.invalidate();
    r.present(s);
    ++presents;
  }
  report(state, sink, presents);
}
BENCHMARK(BM_FirstFrame);

// The bar moves down one item and back: two rows of 22 cells change.
void BM_MenuBarMove(benchmark::State& state) {
  CountingSink sink;
  ScreenRenderer r(sink, 437, ColourMode::Colour, kPlatformTextsEn);
  CellScreen s = programScreen();
  r.present(s);
  // The first present sends the whole screen. Clearing the counts afterwards leaves only the bar
  // moves in the averages.
  sink = CountingSink{};
  int selected = 0;
  size_t presents = 0;
  for (auto _ : state) {
    selected = selected == 0 ? 1 : 0;
    drawMenu(s, selected);
    r.present(s);
    ++presents;
  }
  report(state, sink, presents);
}
BENCHMARK(BM_MenuBarMove);

// The text cursor steps one column in an input field.
void BM_CursorStep(benchmark::State& state) {
  CountingSink sink;
  ScreenRenderer r(sink, 437, ColourMode::Colour, kPlatformTextsEn);
  CellScreen s = programScreen();
  s.cursorVisible = true;
  s.cursorRow = 12;
  s.cursorCol = 20;
  r.present(s);
  sink = CountingSink{};
  size_t presents = 0;
  for (auto _ : state) {
    // Alternating between columns 20 and 21 gives every present a cursor move while no cell
    // changes.
    s.cursorCol = s.cursorCol == 20 ? 21 : 20;
    r.present(s);
    ++presents;
  }
  report(state, sink, presents);
}
BENCHMARK(BM_CursorStep);

}  // namespace
}  // namespace rz

BENCHMARK_MAIN();
