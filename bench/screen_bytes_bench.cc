// Terminal bytes the program sends for what users do most: the whole program
// runs headless on the real renderer, and every frame it presents is counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/device_table.h"
#include "platform/byte_sink.h"
#include "platform/keyboard.h"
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

// Bytes sent, by the number of keys the program had taken when it sent them:
// [0] before the first key, [k] after the k-th key and before the next one.
// Keys that were waiting together share one frame; counted this way, each
// key's bytes stay its own whatever the frames are.
class KeyBytes : public rz::ByteSink, public rz::KeySource {
 public:
  explicit KeyBytes(rz::ScriptedInput& keys) : keys_(keys) {}
  void write(std::string_view bytes) override {
    if (firstFrame == 0) firstFrame = bytes.size();
    perKey.resize(std::max(perKey.size(), taken_ + 1));
    perKey[taken_] += bytes.size();
  }
  bool keyAvailable() override { return keys_.keyAvailable(); }
  uint16_t takeKey() override {
    ++taken_;
    return keys_.takeKey();
  }
  bool takeMouse(rz::MouseState& out) override { return keys_.takeMouse(out); }
  int mouseButtons() override { return keys_.mouseButtons(); }
  bool takeResize() override { return keys_.takeResize(); }
  void waitingForInput() override { keys_.waitingForInput(); }

  size_t taken() const { return taken_; }
  std::vector<size_t> perKey;
  size_t firstFrame = 0;

 private:
  rz::ScriptedInput& keys_;
  size_t taken_ = 0;
};

// One key as a user types it: the program draws before the next arrives.
rz::ScriptedInput& press(rz::ScriptedInput& k, uint16_t key) { return k.key(key).pause(1); }

struct Session {
  explicit Session(void (*script)(rz::ScriptedInput&)) {
    script(keys);
    int index = 0;
    for (const auto& d : rz::deviceTable()) {
      if (std::string(d.name) == "27C256") break;
      ++index;
    }
    rz::Platform platform{clock, counted, &renderer, speaker, host, &ports};
    rz::App app(platform, rz::englishEdition(), "rezoz");
    app.currentDeviceIndex = index;
    try {
      app.run();
    } catch (const rz::ScriptEnded&) {
    }
    counted.perKey.resize(counted.taken() + 1);
  }
  // The bytes of keys [first, last], 1-based; false when the program did not
  // take that many keys (the script did not run as written).
  bool bytesOfKeys(size_t first, size_t last, std::vector<size_t>& out) const {
    if (last > counted.taken()) return false;
    out.assign(counted.perKey.begin() + static_cast<std::ptrdiff_t>(first),
               counted.perKey.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    return true;
  }
  rz::ProgrammerSim sim{rz::deviceTableResolver()};
  rz::SimPortOpener ports{sim};
  rz::FakeClock clock;
  rz::ScriptedInput keys;
  KeyBytes counted{keys};
  rz::RecordingSpeaker speaker;
  rz::FakeHost host{"./"};
  rz::ScreenRenderer renderer{counted, 437, rz::ColourMode::Colour, *rz::englishEdition().platform};
};

size_t median(std::vector<size_t> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

size_t largest(const std::vector<size_t>& v) { return *std::max_element(v.begin(), v.end()); }

void MenuBarMove(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "rezoz-bench-menu";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  constexpr size_t kMoves = 20;
  size_t first = 0, worst = 0, middle = 0;
  for (auto _ : state) {
    Session s([](rz::ScriptedInput& k) {
      press(press(k, rz::key::Esc), rz::key::AltF);
      for (size_t i = 0; i < kMoves; ++i) press(k, rz::key::Down);
    });
    // Keys: Esc (the About box closes), Alt-F, then one bar move each.
    std::vector<size_t> moves;
    if (!s.bytesOfKeys(3, 2 + kMoves, moves)) {
      state.SkipWithError("the script did not run to its end");
      return;
    }
    first = s.counted.firstFrame;
    worst = largest(moves);
    middle = median(moves);
  }
  state.counters["first_frame_bytes"] = static_cast<double>(first);
  state.counters["bar_move_bytes_median"] = static_cast<double>(middle);
  state.counters["bar_move_bytes_max"] = static_cast<double>(worst);
}
BENCHMARK(MenuBarMove)->Iterations(3);

// The ROM editor on a 27C256: cursor steps within a line and to the next line,
// and a full repaint (Alt+M twice: every cell of the editor changes).
void RomEditorFrames(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "rezoz-bench-romed";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  constexpr size_t kSteps = 40;
  size_t stepMedian = 0, stepMax = 0, repaint = 0, entry = 0;
  for (auto _ : state) {
    Session s([](rz::ScriptedInput& k) {
      press(press(k, rz::key::Esc), rz::key::AltE);
      for (size_t i = 0; i < kSteps; ++i) press(k, i % 4 == 3 ? rz::key::Down : rz::key::Right);
      press(press(k, rz::key::alt('M')), rz::key::alt('M'));
    });
    // Keys: Esc, Alt-E (the editor opens), the steps, the two repaints.
    std::vector<size_t> opened, steps, repaints;
    if (!s.bytesOfKeys(2, 2, opened) || !s.bytesOfKeys(3, 2 + kSteps, steps) ||
        !s.bytesOfKeys(3 + kSteps, 4 + kSteps, repaints)) {
      state.SkipWithError("the script did not run to its end");
      return;
    }
    entry = opened[0];
    stepMax = largest(steps);
    stepMedian = median(steps);
    repaint = largest(repaints);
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
  constexpr size_t kLines = 18, kScrolls = 20;
  size_t down = 0, up = 0;
  for (auto _ : state) {
    Session s([](rz::ScriptedInput& k) {
      press(press(k, rz::key::Esc), rz::key::AltE);
      for (size_t i = 0; i < kLines + kScrolls; ++i) press(k, rz::key::Down);
      for (size_t i = 0; i < kLines + kScrolls; ++i) press(k, rz::key::Up);
    });
    // Keys: Esc, Alt-E; Downs to the last line, then scrolling; Ups likewise.
    constexpr size_t kFirstDown = 3, kFirstUp = kFirstDown + kLines + kScrolls;
    std::vector<size_t> downs, ups;
    if (!s.bytesOfKeys(kFirstDown + kLines, kFirstUp - 1, downs) ||
        !s.bytesOfKeys(kFirstUp + kLines, kFirstUp + kLines + kScrolls - 1, ups)) {
      state.SkipWithError("the script did not run to its end");
      return;
    }
    down = largest(downs);
    up = largest(ups);
  }
  state.counters["scroll_down_bytes_max"] = static_cast<double>(down);
  state.counters["scroll_up_bytes_max"] = static_cast<double>(up);
}
BENCHMARK(RomEditorScroll)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
