// Terminal bytes the program sends for what users do most: the whole program
// runs headless on the real renderer, and every frame it presents is counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/byte_sink.h"
#include "platform/fake_host.h"
#include "platform/recording_speaker.h"
#include "platform/renderer.h"
#include "platform/scripted_input.h"
#include "shell/app.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "texts/edition.h"

namespace {

class SizeSink : public rz::ByteSink {
 public:
  void write(std::string_view bytes) override { sizes.push_back(bytes.size()); }
  std::vector<size_t> sizes;
};

struct Session {
  explicit Session(void (*script)(rz::ScriptedInput&)) {
    script(keys);
    rz::Platform platform{clock, keys, &renderer, speaker, host, &ports};
    rz::App app(platform, rz::englishEdition(), "rezoz");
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
      k.key(rz::key::Esc).key(rz::key::AltF);
      for (int i = 0; i < 20; ++i) k.key(rz::key::Down);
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

}  // namespace

BENCHMARK_MAIN();
