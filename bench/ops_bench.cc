// Programming and reading whole devices through the program object and the
// paced simulator at 115200 baud: wall time of the operation divided by the
// wire time of every byte the protocol moved (both directions, 11 bit times
// each). 1.00 means the operation never leaves the line idle.
//
// Reads are timed with "Verify after program and read" on (the default: the
// device is read twice) and off (/noverify).
//
// The 2 MB device takes minutes a run and is left out unless a filter names
// it: ops_bench --benchmark_filter=2MB
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>
#include "bench_support.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/device_table.h"
#include "shell/app.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scratch_directory.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"

namespace rz {
namespace {

using bench::SteadyTicks;

// The whole program on a silent platform, its link on the paced simulator.
struct Program {
  explicit Program(const char* device) {
    app = std::make_unique<App>(platform, englishEdition(), "rezoz");
    app->settings.link_speed_code = 11;  // 115200 baud
    app->settings.noConfirmation = 1;
    app->settings.soundOff = 1;
    app->currentDeviceIndex = *findDeviceByName(device);
    app->setUpDevice();
    app->link().driver().link_port_init();
    // Every byte differs from the blank value, so every block is sent.
    BufferStore& b = app->buffer();
    const int32_t size = static_cast<int32_t>(app->dev.dev_size);
    for (int32_t a = 0; a < size; a += b.window_size()) {
      const int n = std::min<int32_t>(b.window_size(), size - a);
      for (int i = 0; i < n; ++i) b.workArea()[i] = static_cast<uint8_t>(((a + i) * 13 + ((a + i) >> 8)) % 255);
      b.buf_write(a, n);
    }
  }
  ~Program() { app.reset(); }
  SimPort& port() { return *opener.lastPort(); }

  ProgrammerSim sim{deviceTableResolver()};
  SimPortOpener opener{sim, &steadyPaceClock()};
  SteadyTicks clock;
  ScriptedInput keys;
  RecordingSpeaker speaker;
  FakeHost host;
  Platform platform{clock, keys, nullptr, speaker, host, &opener};
  std::unique_ptr<App> app;
};

void runOperation(benchmark::State& state, const char* device, bool write, bool verify) {
  Program p(device);
  p.app->settings.noVerify = verify ? 0 : 1;
  const int32_t start = p.app->dev.dev_base;
  const int32_t end = static_cast<int32_t>(p.app->dev.dev_size);
  for (auto _ : state) {
    const uint64_t bytes0 = p.port().bytesSent() + p.port().bytesReceived();
    const auto t0 = std::chrono::steady_clock::now();
    int16_t r = -1;
    try {
      r = write ? p.app->ops().op_program(start, end) : p.app->ops().op_read(start, end);
    } catch (const ScriptEnded&) {
      // An error box waited for a key.
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r != 0) {
      state.SkipWithError("the operation failed");
      break;
    }
    const uint64_t bytes = p.port().bytesSent() + p.port().bytesReceived() - bytes0;
    const double wire = static_cast<double>(bytes) * 11.0 / 115200.0;
    state.SetIterationTime(wall);
    state.counters["wall_over_wire"] = wall / wire;
    state.counters["wire_s"] = wire;
    state.counters["line_bytes"] = static_cast<double>(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (end - start));
}

void registerCases() {
  struct Case {
    const char* label;
    const char* device;
  } cases[] = {{"27C256", "27C256"}, {"28F016SA_2MB", "28F016SA"}};
  for (const Case& c : cases) {
    for (bool write : {true, false}) {
      for (bool verify : {true, false}) {
        if (write && !verify) continue;
        std::string name = std::string(write ? "BM_Program/" : "BM_Read/") + c.label + (verify ? "" : "/noverify");
        benchmark::RegisterBenchmark(
            name.c_str(), [c, write, verify](benchmark::State& s) { runOperation(s, c.device, write, verify); })
            ->Iterations(1)
            ->Repetitions(3)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
      }
    }
  }
}

}  // namespace
}  // namespace rz

int main(int argc, char** argv) {
  // The files a run writes (configuration, parameters) stay out of the caller's directory.
  const rz::ScratchDirectory dir("rezoz-bench", rz::ScratchDirectory::Enter::Yes);
  rz::registerCases();
  benchmark::Initialize(&argc, argv);
  const std::string filter = benchmark::GetBenchmarkFilter();
  if (filter.empty() || filter == "." || filter == "all") benchmark::SetBenchmarkFilter("-2MB");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
