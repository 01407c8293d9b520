// What the ROM editor puts on the terminal: the number of screen cells that
// one key changes, counted by comparing cell-screen snapshots before and after
// each key, the bytes the real renderer sends for them (in a separate run), and
// the time the editor takes per key (without a renderer). Counters: "cells/key",
// "bytes/key" (mean) and "bytes/key_max"; BM_CursorKeys gives the largest frame
// of each cursor key, BM_FullRepaint the bytes of a repaint of every cell.
// Timings are medians of repeated runs.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buffer/buffer_store.h"
#include "buffer/image_files.h"
#include "buffer/rom_editor.h"
#include "platform/renderer.h"
#include "shell/app.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "testing/scratch_directory.h"
#include "texts/buffer_texts.h"
#include "texts/edition.h"
#include "texts/romed_texts.h"
#include "tui/tui.h"

namespace rz {
namespace {

struct Stop {};

// The prefix keys once, then the script over and over; before each key the
// hook decides whether to go on (and sees the screen the last key left).
class CyclingKeys : public KeySource {
 public:
  bool keyAvailable() override { return true; }
  uint16_t takeKey() override {
    if (!beforeKey()) throw Stop{};
    const uint16_t k = taken < prefix.size() ? prefix[taken] : script[(taken - prefix.size()) % script.size()];
    ++taken;
    return k;
  }
  bool takeMouse(MouseState&) override { return false; }
  int mouseButtons() override { return 0; }
  std::vector<uint16_t> prefix, script;
  size_t taken = 0;
  std::function<bool()> beforeKey = [] { return true; };
};

class CountingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { total += bytes.size(); }
  size_t total = 0;
};

class QuietSpeaker : public Speaker {
 public:
  void tone(int, int) override {}
};

class NoServices : public HostServices {
 public:
  std::string programDirectory() override { return "./"; }
  std::optional<std::string> runShell(std::string_view) override { return std::nullopt; }
};

class NoHost : public RomEditorHost {
 public:
  void drawFrameTitles() override {}
  int runCommandKey(uint16_t) override { return 0; }
  int readRange(int32_t, int32_t) override { return -1; }
  int programRange(int32_t, int32_t) override { return -1; }
  int compareRange(int32_t, int32_t) override { return -1; }
  int testRange(int32_t, int32_t) override { return -1; }
  int printRange(int32_t, int32_t) override { return -1; }
};

// An 8-bit device of `size` bytes holding random data, in the editor.
struct Rig {
  // With `render`, every frame goes through the real renderer into `sink`.
  explicit Rig(uint32_t size, bool render = false)
      : platform{clock, keys, render ? &renderer : nullptr, speaker, services, nullptr} {
    dev.dev_size = size;
    dev.window_size = static_cast<uint16_t>(size < 4096 ? size : 4096);
    dev.blank_value = 0xFF;
    dev.setKind(kEprom);
    store.buf_alloc();
    std::mt19937 gen(1);
    for (uint32_t a = 0; a < size; a += 4096) {
      for (int i = 0; i < 4096; ++i) store.workArea()[i] = static_cast<uint8_t>(gen());
      store.buf_write(static_cast<int32_t>(a), static_cast<int>(std::min<uint32_t>(4096, size - a)));
    }
    store.buf_read(0, store.window_size());
    // The desktop the editor is entered from.
    tui.fillRect(0, 1, 79, 23, tui.colour(desktopColour));
    tui.drawFrame(0, 1, 79, 23, tui.colour(frameColour));
  }
  void run() {
    try {
      editor.rom_editor();
    } catch (const Stop&) {
    }
  }

  FakeClock clock;
  CyclingKeys keys;
  QuietSpeaker speaker;
  NoServices services;
  CountingSink sink;
  ScreenRenderer renderer{sink, 437, ColourMode::Colour, *englishEdition().platform};
  Platform platform;
  ScratchDirectory dir;
  DeviceState dev;
  Settings settings;
  RecordingFileErrors errors;
  RecordingUi ui;
  BufferStore store{dev, settings, errors, dir.str()};
  ImageFiles files{store, dev, settings, ui, errors, kBufferTextsEn};
  Tui tui{platform, englishEdition(), settings};
  uint16_t flags = editorShown;
  NoHost host;
  RomEditor editor{tui, store, files, dev, settings, flags, host, kRomEditorTextsEn};
};

int changedCells(const CellScreen& a, const CellScreen& b) {
  int n = 0;
  for (size_t i = 0; i < a.cells().size(); ++i) n += a.cells()[i] == b.cells()[i] ? 0 : 1;
  return n;
}

struct KeyFigures {
  double cells = 0;  // cells changed, mean per key
  double bytes = 0;  // terminal bytes, mean per key
  size_t maxBytes = 0;
  std::map<uint16_t, size_t> maxBytesOf;  // the largest frame after each key
  int entryCells = 0;                     // cells that entering the editor changed
};

// Figures per script key over `keys` keys after the prefix.
KeyFigures measureKeys(uint32_t size, const std::vector<uint16_t>& prefix, const std::vector<uint16_t>& script,
                       size_t keys) {
  Rig rig(size, true);
  rig.tui.present();
  const CellScreen desktop = rig.tui.cells();
  CellScreen previous;
  KeyFigures f;
  long cells = 0;
  size_t bytes = 0, bytesBefore = 0;
  uint16_t lastKey = 0;
  rig.keys.prefix = prefix;
  rig.keys.script = script;
  rig.keys.beforeKey = [&] {
    const size_t taken = rig.keys.taken;
    if (taken == 0) f.entryCells = changedCells(desktop, rig.tui.cells());
    if (taken > prefix.size()) {
      cells += changedCells(previous, rig.tui.cells());
      const size_t sent = rig.sink.total - bytesBefore;
      bytes += sent;
      f.maxBytes = std::max(f.maxBytes, sent);
      f.maxBytesOf[lastKey] = std::max(f.maxBytesOf[lastKey], sent);
    }
    previous = rig.tui.cells();
    bytesBefore = rig.sink.total;
    if (taken >= prefix.size()) lastKey = script[(taken - prefix.size()) % script.size()];
    return taken < prefix.size() + keys;
  };
  rig.run();
  f.cells = static_cast<double>(cells) / static_cast<double>(keys);
  f.bytes = static_cast<double>(bytes) / static_cast<double>(keys);
  return f;
}

KeyFigures runScenario(benchmark::State& state, uint32_t size, const std::vector<uint16_t>& prefix,
                       const std::vector<uint16_t>& script) {
  const KeyFigures f = measureKeys(size, prefix, script, script.size() * 4);
  Rig rig(size);
  rig.keys.prefix = prefix;
  rig.keys.script = script;
  rig.keys.beforeKey = [&] { return rig.keys.taken < prefix.size() || state.KeepRunning(); };
  rig.run();
  state.counters["cells/key"] = f.cells;
  state.counters["bytes/key"] = f.bytes;
  state.counters["bytes/key_max"] = static_cast<double>(f.maxBytes);
  return f;
}

std::vector<uint16_t> repeat(uint16_t k, int n) { return std::vector<uint16_t>(static_cast<size_t>(n), k); }
std::vector<uint16_t> join(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Left and right along a line: digit steps inside a cell and steps to the
// neighbouring cell.
void BM_CursorStepRight(benchmark::State& state) {
  runScenario(state, 32768, {}, join(repeat(key::Right, 31), repeat(key::Left, 31)));
}
BENCHMARK(BM_CursorStepRight)->Repetitions(5)->ReportAggregatesOnly(true);

// Cell to cell with Space, and back to the line start with Home.
void BM_CursorStepCell(benchmark::State& state) {
  runScenario(state, 32768, {}, join(repeat(key::Space, 15), {key::Home}));
}
BENCHMARK(BM_CursorStepCell)->Repetitions(5)->ReportAggregatesOnly(true);

// Down and up over the 19 lines, no scrolling.
void BM_CursorStepLine(benchmark::State& state) {
  runScenario(state, 32768, {}, join(repeat(key::Down, 18), repeat(key::Up, 18)));
}
BENCHMARK(BM_CursorStepLine)->Repetitions(5)->ReportAggregatesOnly(true);

// Scrolling by one line at the bottom of the screen, down through a 2 MB
// device (the window moves every 256 lines, beyond 800 KB through the swap file).
void BM_ScrollLine(benchmark::State& state) { runScenario(state, 2 * 1024 * 1024, repeat(key::Down, 18), {key::Down}); }
BENCHMARK(BM_ScrollLine)->Iterations(100000)->Repetitions(5)->ReportAggregatesOnly(true);

// Scrolling by one line at the top of the screen, up from the end of a 2 MB device.
void BM_ScrollLineUp(benchmark::State& state) {
  runScenario(state, 2 * 1024 * 1024, join({key::CtrlPgDn}, repeat(key::Up, 18)), {key::Up});
}
BENCHMARK(BM_ScrollLineUp)->Iterations(100000)->Repetitions(5)->ReportAggregatesOnly(true);

// Every cursor key in a mixed walk over the screen (no scrolling), each
// key's largest frame in bytes_max/<key>.
void BM_CursorKeys(benchmark::State& state) {
  const std::vector<uint16_t> walk = {
      key::Right, key::Right, key::Right, key::Right, key::Right, key::Down, key::Down, key::Down, key::End,
      key::Tab,   key::Left,  key::Left,  key::Left,  key::Right, key::Tab,  key::Up,   key::Up,   key::Up,
      key::Home,  '5',        'A',        '5',        key::Up,    key::Down, key::Home, key::Down, key::End,
      key::Left,  key::Up,    key::Home,  key::Tab,   key::Down,  key::End,  key::Up,   key::Tab,  key::Home};
  const KeyFigures f = runScenario(state, 32768, repeat(key::Down, 9), walk);
  const std::pair<uint16_t, const char*> names[] = {{key::Left, "Left"}, {key::Right, "Right"}, {key::Up, "Up"},
                                                    {key::Down, "Down"}, {key::Home, "Home"},   {key::End, "End"},
                                                    {key::Tab, "Tab"},   {'5', "digit5"},       {'A', "digitA"}};
  for (const auto& [k, name] : names)
    state.counters[std::string("bytes_max/") + name] = static_cast<double>(f.maxBytesOf.at(k));
}
BENCHMARK(BM_CursorKeys)->Repetitions(5)->ReportAggregatesOnly(true);

// A page forward and back.
void BM_Page(benchmark::State& state) { runScenario(state, 32768, {key::PgDn}, {key::PgDn, key::PgUp}); }
BENCHMARK(BM_Page)->Repetitions(5)->ReportAggregatesOnly(true);

// The same at the end of a 2 MB device, in its swapped part.
void BM_PageSwapped(benchmark::State& state) {
  runScenario(state, 2 * 1024 * 1024, {key::CtrlPgDn}, {key::PgUp, key::PgDn});
}
BENCHMARK(BM_PageSwapped)->Repetitions(5)->ReportAggregatesOnly(true);

// Typing a byte: two digits, each echoed, and the step to the next digit.
void BM_TypeByte(benchmark::State& state) {
  runScenario(state, 32768, {}, join(join(repeat('5', 32), {key::Home}), repeat('A', 32)));
}
BENCHMARK(BM_TypeByte)->Repetitions(5)->ReportAggregatesOnly(true);

// A full repaint in place (Alt+R): everything is drawn again, nothing changes.
void BM_RepaintInPlace(benchmark::State& state) { runScenario(state, 32768, {}, {key::alt('R')}); }
BENCHMARK(BM_RepaintInPlace)->Repetitions(5)->ReportAggregatesOnly(true);

// Every cell of the editor sent again (the terminal's picture invalidated, as
// after a resize or Alt+R): the time and bytes of one full repaint.
void BM_FullRepaint(benchmark::State& state) {
  Rig rig(32768, true);
  size_t bytes = 0;
  rig.keys.beforeKey = [&] {
    for (auto _ : state) {
      rig.renderer.invalidate();
      const size_t before = rig.sink.total;
      rig.tui.present();
      bytes = rig.sink.total - before;
    }
    return false;
  };
  rig.run();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRepaint)->Repetitions(5)->ReportAggregatesOnly(true);

// Switching between hexadecimal and octal: a full repaint with a new layout.
void BM_RepaintRadix(benchmark::State& state) { runScenario(state, 32768, {}, {key::alt('M')}); }
BENCHMARK(BM_RepaintRadix)->Repetitions(5)->ReportAggregatesOnly(true);

// Entering the editor from the desktop: the whole editor screen is new.
void BM_Entry(benchmark::State& state) {
  const int entryCells = measureKeys(32768, {}, {key::Right}, 1).entryCells;
  Rig rig(32768);
  rig.keys.script = {key::Esc};
  for (auto _ : state) benchmark::DoNotOptimize(rig.editor.rom_editor());
  state.counters["cells/entry"] = entryCells;
}
BENCHMARK(BM_Entry)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace rz

BENCHMARK_MAIN();
