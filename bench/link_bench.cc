// Link throughput against the paced simulator at 115200 baud: wall time of a
// transfer divided by the wire time of every byte that crossed the line (both
// directions, 11 bit times each). 1.00 means the link never leaves the line
// idle.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "link/link.h"
#include "platform/monotonic.h"
#include "platform/terminal_clock.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"

namespace rz {
namespace {

using bench::SteadyTicks;

// Setup uses this model both for the resolver's list and for the chip it inserts, so the two
// agree. With arrayTop equal to size, the array reaches to the end of the device.
ChipModel chipOf(uint32_t size) {
  ChipModel m;
  m.name = "bench";
  m.key = "bench";
  m.size = m.arrayTop = size;
  m.rule = CellRule::Rewritable;
  return m;
}

// Members are constructed in the order they stand here, so everything passed to link exists before
// it and outlives it. Moving link further up would hand it objects that are not yet built.
struct Setup {
  explicit Setup(uint32_t size) : sim(resolverOver(std::vector<ChipModel>{chipOf(size)})) {
    // Speed code 11 is 115200 baud, the rate that transfer() divides by, and is set before the
    // port is initialised.
    settings.link_speed_code = 11;
    link.driver().link_port_init();
    sim.insert(chipOf(size));
  }
  ProgrammerSim sim;
  SimPortOpener opener{sim, &steadyPaceClock()};
  Settings settings;
  SteadyTicks clock;
  RecordingUi ui;
  DeviceState device;
  Link link{settings, clock, opener, ui, kLinkTextsEn, device};
};

// An iteration sets address 0 once, then moves size / 256 blocks without naming an address again,
// so it relies on the link to step forward. The size must be a multiple of 256, or the last block
// would run past the end of data.
void transfer(benchmark::State& state, bool write) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  Setup s(size);
  std::vector<uint8_t> data(size);
  // i * 13 alone would repeat in every block; i >> 8 shifts each one. Block 0 starts with 0, block
  // 1 with the low byte of 256 * 13 + 1 = 3329, which is 1.
  for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
  SimPort& port = *s.opener.lastPort();
  double ratioSum = 0;
  for (auto _ : state) {
    // The port's counts keep running between iterations, so only differences are used. Starting
    // before the address is set puts its cost into both wall and wire time.
    uint64_t bytes0 = port.bytesSent() + port.bytesReceived();
    auto t0 = std::chrono::steady_clock::now();
    if (s.link.link_set_address(0) != 0) state.SkipWithError("set address failed");
    for (uint32_t a = 0; a < size; a += 256) {
      int16_t r = write ? s.link.link_write_block(&data[a], 256) : s.link.link_read_block(&data[a], 256);
      if (r != 0) {
        state.SkipWithError("transfer failed");
        break;
      }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    uint64_t bytes = port.bytesSent() + port.bytesReceived() - bytes0;
    // For 32 KB the data bytes alone need 32768 * 11 / 115200, about 3.13 s.
    double wire = static_cast<double>(bytes) * 11.0 / 115200.0;
    ratioSum += wall / wire;
    state.counters["wire_s"] = wire;
    state.counters["line_bytes"] = static_cast<double>(bytes);
  }
  state.counters["wall_over_wire"] = ratioSum / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void BM_ReadPaced115200(benchmark::State& state) { transfer(state, false); }
void BM_WritePaced115200(benchmark::State& state) { transfer(state, true); }

// 32 KB and 512 KB, each run once, three times over, in wall time.
void pacedRuns(benchmark::internal::Benchmark* b) {
  b->Arg(32 << 10)->Arg(512 << 10)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_ReadPaced115200)->Apply(pacedRuns);
BENCHMARK(BM_WritePaced115200)->Apply(pacedRuns);

// The frame code alone, unpaced: what one 256-byte read costs the CPU.
void BM_ReadBlockUnpaced(benchmark::State& state) {
  ProgrammerSim sim(resolverOver(std::vector<ChipModel>{chipOf(65536)}));
  SimPortOpener opener(sim);
  Settings settings;
  FakeClock clock;
  RecordingUi ui;
  DeviceState device;
  Link link(settings, clock, opener, ui, kLinkTextsEn, device);
  link.driver().link_port_init();
  sim.insert(chipOf(65536));
  uint8_t buf[256];
  for (auto _ : state) {
    if (link.link_read_block(buf, 256) != 0) state.SkipWithError("read failed");
    // Reads of 256 bytes bring the address to 65536, the end of this chip, so it returns to 0
    // before the next read.
    if (link.link_address >= 65536) link.link_set_address(0);
    benchmark::DoNotOptimize(buf);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256);
}
BENCHMARK(BM_ReadBlockUnpaced);

// The reset signal on the program's own clock: break for more than two ticks.
// overshoot_ms is how long after the start of the tick that ends the wait
// the break is let go (the idle wait sleeps up to 20 ms at a time); the
// time is the whole break (mean), begun at a random point of a tick.
void BM_ResetSignalOnTheTerminalClock(benchmark::State& state) {
  ProgrammerSim sim(resolverOver(std::vector<ChipModel>{}));
  SimPortOpener opener(sim);
  Settings settings;
  TerminalClock clock(-1, nullptr);
  RecordingUi ui;
  DeviceState device;
  Link link(settings, clock, opener, ui, kLinkTextsEn, device);
  std::vector<double> overshoots;
  std::mt19937 rng(1);
  for (auto _ : state) {
    // A user's start falls anywhere in a tick.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 55000));
    const uint64_t t0 = monotonicNs();
    link.driver().link_port_init();
    const uint64_t t1 = monotonicNs();
    const uint64_t tickStart = clock.tickStartNs(clock.ticks());
    state.SetIterationTime(static_cast<double>(t1 - t0) / 1e9);
    overshoots.push_back(static_cast<double>(t1 - tickStart) / 1e6);
  }
  std::sort(overshoots.begin(), overshoots.end());
  state.counters["overshoot_ms_median"] = overshoots[overshoots.size() / 2];
  state.counters["overshoot_ms_max"] = overshoots.back();
}
BENCHMARK(BM_ResetSignalOnTheTerminalClock)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rz

BENCHMARK_MAIN();
