// Program and read of a 512 KB EPROM (27C040) through a noisy line, with the
// verify after program and read switched off and on: 50 seeded runs each.
// The link's checksum misses two bit flips that cancel out, so with the
// verify off some runs report success with wrong data.
//
// The simulator runs in process, unpaced, on a fake clock: time-outs cost no
// real time. Faults per byte and each way: a byte with one bit flipped, a
// byte lost. Retry counter 16, the most the menus offer.
//
// Counters:
//   runs            runs made
//   successes       the operation reported success
//   wrong_successes of those, the chip does not hold the buffer (Program) or
//                   the buffer does not hold the chip (Read)
//   clear_failures  the operation failed with a message
//   by_verify       of those, the verify's: a difference list or "Read
//                   verify error" (the others are the link's own reports)
//   silent_failures the operation failed with no message (should be 0)
//   wire_s          bytes on the line both ways, in seconds at 115200 baud
//                   (11 bit times a byte), a run's mean
//   wall_s          wall time of a run, mean
//
//   fault_soak_bench                               every case
//   fault_soak_bench --benchmark_filter=clean      the wire cost of the verify
//   fault_soak_bench --benchmark_filter=Retry/     recovery by retry counter
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/device_table.h"
#include "link/link.h"
#include "platform/clock.h"
#include "shell/app.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scratch_directory.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"

namespace rz {
namespace {

constexpr const char* kDevice = "27C040";
constexpr int kRuns = 50;

// With `escapes`, every 32nd byte is 0x0F, which the link sends doubled: a
// reader that takes leftovers of a data frame for an answer meets 0F 0F x.
uint8_t patternAt(uint32_t a, uint32_t seed, bool escapes) {
  if (escapes && a % 32 == 0) return 0x0F;
  return static_cast<uint8_t>(a * 13 + (a >> 8) + seed * 101);
}

// The whole program on a silent platform with no keys to press: a message
// box ends the run (ScriptEnded) as a user would meet it.
struct Program {
  Program(bool verify, uint16_t retryIndex) {
    app = std::make_unique<App>(platform, englishEdition(), "rezoz");
    app->settings.noConfirmation = 1;
    app->settings.soundOff = 1;
    app->settings.retry_index = retryIndex;
    app->settings.noVerify = verify ? 0 : 1;
    app->currentDeviceIndex = *findDeviceByName(kDevice);
    app->setUpDevice();
    app->link().driver().link_port_init();
    app->link().link_load_parameters();  // puts a blank chip in the socket
  }
  ~Program() { app.reset(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  int32_t size() const { return static_cast<int32_t>(app->dev.dev_size); }
  // Every buffer cell through the work area, window by window.
  template <class F>
  void eachWindow(F f) {
    BufferStore& b = app->buffer();
    for (int32_t a = 0; a < size(); a += b.window_size()) f(a, std::min<int32_t>(b.window_size(), size() - a));
  }
  bool screenHas(const char* text) const {
    for (int row = 0; row < kScreenRows; ++row)
      if (app->tui().cells().text(row, 0, kScreenCols).find(text) != std::string::npos) return true;
    return false;
  }
  uint64_t lineBytes() { return opener.lastPort()->bytesSent() + opener.lastPort()->bytesReceived(); }

  ProgrammerSim sim{deviceTableResolver()};
  SimPortOpener opener{sim};
  FakeClock clock;
  ScriptedInput keys;
  RecordingSpeaker speaker;
  FakeHost host;
  Platform platform{clock, keys, nullptr, speaker, host, &opener};
  std::unique_ptr<App> app;
};

struct Noise {
  const char* name;
  double flip, drop;  // per byte, each way
  bool escapes = false;
};

void soak(benchmark::State& state, Noise noise, bool write, bool verify, uint16_t retryIndex = 4) {
  int successes = 0, wrong = 0, clear = 0, byVerify = 0, silent = 0, runs = 0;
  double wall = 0, wire = 0;
  for (auto _ : state) {
    for (uint32_t seed = 1; seed <= kRuns; ++seed) {
      Program p(verify, retryIndex);
      BufferStore& b = p.app->buffer();
      std::vector<uint8_t>& cells = p.sim.chipState()->cells;
      if (write) {
        p.eachWindow([&](int32_t a, int n) {
          for (int i = 0; i < n; ++i) b.workArea()[i] = patternAt(static_cast<uint32_t>(a + i), seed, noise.escapes);
          b.buf_write(a, n);
        });
      } else {
        for (size_t a = 0; a < cells.size(); ++a) cells[a] = patternAt(static_cast<uint32_t>(a), seed, noise.escapes);
      }
      p.sim.reseed(seed);
      SimFaults& f = p.sim.faults();
      f.corruptToSim = f.corruptFromSim = noise.flip;
      f.dropToSim = f.dropFromSim = noise.drop;

      const uint64_t bytes0 = p.lineBytes();
      const auto t0 = std::chrono::steady_clock::now();
      int16_t r = -1;
      bool shown = false;
      try {
        r = write ? p.app->ops().op_program(0, p.size()) : p.app->ops().op_read(0, p.size());
      } catch (const ScriptEnded&) {
        shown = true;  // a message box, or the difference list, waited for a key
      }
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      wire += static_cast<double>(p.lineBytes() - bytes0) * 11.0 / 115200.0;
      f = SimFaults{};

      ++runs;
      if (r != 0) {
        ++(shown ? clear : silent);
        if (p.screenHas("difference") || p.screenHas("Read verify error")) ++byVerify;
        continue;
      }
      ++successes;
      bool same = true;
      p.eachWindow([&](int32_t a, int n) {
        b.buf_read(a, n);
        same = same && std::equal(b.workArea(), b.workArea() + n, cells.begin() + a);
      });
      if (!same) ++wrong;
    }
  }
  state.SetIterationTime(wall);
  state.counters["runs"] = runs;
  state.counters["successes"] = successes;
  state.counters["wrong_successes"] = wrong;
  state.counters["clear_failures"] = clear;
  state.counters["by_verify"] = byVerify;
  state.counters["silent_failures"] = silent;
  state.counters["wire_s"] = runs != 0 ? wire / runs : 0;
  state.counters["wall_s"] = runs != 0 ? wall / runs : 0;
}

void registerCases() {
  // The milder line shows that the verify lets runs through where the link can.
  const Noise noises[] = {{"clean", 0, 0},
                          {"flip0.02%+drop0.2%", 0.0002, 0.002},
                          {"flip0.1%+drop0.2%", 0.001, 0.002},
                          {"flip0.3%+drop0.2%", 0.003, 0.002}};
  for (const Noise& n : noises) {
    for (bool write : {true, false}) {
      for (bool verify : {false, true}) {
        std::string name = std::string(write ? "Program/" : "Read/") + n.name + (verify ? "/verify_on" : "/verify_off");
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { soak(s, n, write, verify); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
      }
    }
  }
  // A lost byte of an answer leaves the rest of it on the line; the retries
  // must get past it at either counter.
  const Noise evenNoises[] = {{"drop0.02%", 0, 0.0002},
                              {"flip0.02%", 0.0002, 0},
                              {"flip+drop0.02%", 0.0002, 0.0002},
                              {"drop0.1%", 0, 0.001},
                              {"flip0.1%", 0.001, 0},
                              {"flip+drop0.1%", 0.001, 0.001},
                              {"drop0.02%+escapes", 0, 0.0002, true},
                              {"drop0.1%+escapes", 0, 0.001, true}};
  for (const Noise& n : evenNoises) {
    for (bool write : {true, false}) {
      for (uint16_t retryIndex : {uint16_t{2}, uint16_t{4}}) {
        std::string name = std::string("Retry/") + (write ? "Program/" : "Read/") + n.name + "/retry" +
                           std::to_string(attemptsFor(retryIndex)) + "/verify_on";
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { soak(s, n, write, true, retryIndex); })
            ->Iterations(1)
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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
