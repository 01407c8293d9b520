// Terminal bytes the program sends for what users do most: the whole program
// runs headless on the real renderer, and every frame it presents is counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/device_table.h"
#include "platform/byte_sink.h"
#include "platform/renderer.h"
#include "shell/app.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"

namespace {

class SizeSink : public rz::ByteSink {
 public:
  void write(std::string_view bytes) override { sizes.push_back(bytes.size()); }
  std::vector<size_t> sizes;
};

// One key as a user types it: the program draws before the next arrives
// (keys that are already waiting are handled first, in one frame).
rz::ScriptedInput& press(rz::ScriptedInput& k, uint16_t key) { return k.key(key).pause(1); }

struct Session {
  explicit Session(void (*script)(rz::ScriptedInput&)) {
    script(keys);
    int index = 0;
    for (const auto& d : rz::deviceTable()) {
      if (std::string(d.name) == "27C256") break;
      ++index;
    }
    rz::Platform platform{clock, keys, &renderer, speaker, host, &ports};
    rz::App app(platform, rz::englishEdition(), "rezoz");
    app.currentDeviceIndex = index;
    try {
      app.run();
    } catch (const rz::ScriptEnded&) {
    }
  }
  rz::ProgrammerSim sim{rz::deviceTableResolver()};
  rz::SimPortOpener ports{sim};
  rz::FakeClock clock;
  rz::ScriptedInput keys;
  rz::RecordingSpeaker speaker;
  rz::FakeHost host{"./"};
  SizeSink sink;
  rz::ScreenRenderer renderer{sink, 437, rz::ColourMode::Colour, *rz::englishEdition().platform};
};

void MenuBarMove(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "rezoz-bench-menu";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  size_t first = 0, worst = 0, median = 0;
  for (auto _ : state) {
    Session s([](rz::ScriptedInput& k) {
      press(press(k, rz::key::Esc), rz::key::AltF);
      for (int i = 0; i < 20; ++i) press(k, rz::key::Down);
    });
    // Frames: About box, menu bar, open pull-down, then one per bar move.
    std::vector<size_t> moves(s.sink.sizes.end() - 20, s.sink.sizes.end());
    first = s.sink.sizes.front();
    worst = *std::max_element(moves.begin(), moves.end());
    std::nth_element(moves.begin(), moves.begin() + 10, moves.end());
    median = moves[10];
  }
  state.counters["first_frame_bytes"] = static_cast<double>(first);
  state.counters["bar_move_bytes_median"] = static_cast<double>(median);
  state.counters["bar_move_bytes_max"] = static_cast<double>(worst);
}
BENCHMARK(MenuBarMove)->Iterations(3);

// The ROM editor on a 27C256: cursor steps within a line and to the next line,
// and a full repaint (Alt+M twice: every cell of the editor changes).
void RomEditorFrames(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "rezoz-bench-romed";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  constexpr int kSteps = 40;
  size_t stepMedian = 0, stepMax = 0, repaint = 0, entry = 0;
  for (auto _ : state) {
    Session s([](rz::ScriptedInput& k) {
      press(press(k, rz::key::Esc), rz::key::AltE);
      for (int i = 0; i < kSteps; ++i) press(k, i % 4 == 3 ? rz::key::Down : rz::key::Right);
      press(press(k, rz::key::alt('M')), rz::key::alt('M'));
    });
    const auto& z = s.sink.sizes;
    // ... entry, kSteps steps, then the two repaints.
    entry = z[z.size() - kSteps - 3];
    std::vector<size_t> steps(z.end() - kSteps - 2, z.end() - 2);
    stepMax = *std::max_element(steps.begin(), steps.end());
    std::nth_element(steps.begin(), steps.begin() + kSteps / 2, steps.end());
    stepMedian = steps[kSteps / 2];
    repaint = std::max(z[z.size() - 2], z[z.size() - 1]);
  }
  state.counters["entry_bytes"] = static_cast<double>(entry);
  state.counters["cursor_step_bytes_median"] = static_cast<double>(stepMedian);
  state.counters["cursor_step_bytes_max"] = static_cast<double>(stepMax);
  state.counters["full_repaint_bytes"] = static_cast<double>(repaint);
}
BENCHMARK(RomEditorFrames)->Iterations(3);

// The ROM editor on a 27C256 scrolled by one line: Down on the last line of
// the screen, then Up on the first.
void RomEditorScroll(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "rezoz-bench-romed";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  constexpr int kLines = 18, kScrolls = 20;
  size_t down = 0, up = 0;
  for (auto _ : state) {
    Session s([](rz::ScriptedInput& k) {
      k.key(rz::key::Esc).key(rz::key::AltE);
      for (int i = 0; i < kLines + kScrolls; ++i) k.key(rz::key::Down);
      for (int i = 0; i < kLines + kScrolls; ++i) k.key(rz::key::Up);
    });
    const auto& z = s.sink.sizes;
    up = *std::max_element(z.end() - kScrolls, z.end());
    down = *std::max_element(z.end() - kScrolls - kLines - kScrolls, z.end() - kScrolls - kLines);
  }
  state.counters["scroll_down_bytes_max"] = static_cast<double>(down);
  state.counters["scroll_up_bytes_max"] = static_cast<double>(up);
}
BENCHMARK(RomEditorScroll)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
