// The 27C256 read and program through rezoz-sim --baud 115200 on a
// pseudo-terminal, driven by the program's own link over the termios driver
// and its real idle wait. wall_over_wire is the wall time of the transfer over
// the wire time of every byte that crossed the line (both directions, 11 bit
// times each): 1.00 means the simulator keeps a real cable's pace.
// The latency_ms argument runs rezoz-sim --latency: every answer is held as
// by a USB adapter's latency timer (16 ms is the common default, 1 ms what
// the low-latency request gets).
// REZOZ_SIM names another rezoz-sim to measure (default: the one built here).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "link/link.h"
#include "platform/serial.h"
#include "platform/terminal_clock.h"
#include "platform/wakeup_fds.h"
#include "testing/recording_ui.h"

// Both benchmarks go through transfer, which starts the simulator as a child process, opens the
// terminal path it prints through a counting port, and builds a Link on top. The parameters are
// loaded once, before the timed loop. Each iteration then sets address 0 and moves the whole image
// in 256-byte blocks, and the growth of the port's byte count gives the wire time to compare with
// the wall time.
extern char** environ;

namespace rz {
namespace {

constexpr int kBaud = 115200;
constexpr uint32_t kSize = 32768;

// The parameter block of a 27C256 (key "27256").
const uint8_t kBlock[] = {0x17, '2',  '7',  '2',  '5',  '6',  ' ',  ' ',  ' ',  ' ',  ' ',  0x02,
                          0x84, 0x46, 0x3A, 0x35, 0x00, 0x02, 0x0A, 0x02, 0x4A, 0x00, 0x19, 0x00};

// An empty REZOZ_SIM counts as unset. The default is found from the running binary, two levels up:
// /b/bench/x gives /b/tools/rezoz-sim.
std::string toolPath() {
  if (const char* p = std::getenv("REZOZ_SIM"); p != nullptr && p[0] != '\0') return p;
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "tools" / "rezoz-sim").string();
}

// rezoz-sim in a child process; its first line is the terminal's path.
class SimTool {
 public:
  explicit SimTool(std::vector<std::string> options) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string tool = toolPath();
    std::vector<char*> argv{tool.data()};
    for (std::string& o : options) argv.push_back(o.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (std::FILE* f = ::fdopen(out[0], "r")) {
      char line[256] = {};
      if (std::fgets(line, sizeof line, f) != nullptr) path_ = line;
      std::fclose(f);
    } else {
      ::close(out[0]);
    }
    while (!path_.empty() && (path_.back() == '\n' || path_.back() == '\r')) path_.pop_back();
  }
  ~SimTool() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  const std::string& path() const { return path_; }

 private:
  pid_t pid_ = -1;
  std::string path_;
};

// The termios port with a count of the bytes that crossed it.
class CountingPort : public SerialPort {
 public:
  explicit CountingPort(std::unique_ptr<SerialPort> inner) : inner_(std::move(inner)) {}
  void setSpeed(int baud) override { inner_->setSpeed(baud); }
  void setBreak(bool on) override { inner_->setBreak(on); }
  void setModemLines(bool dtr, bool rts) override { inner_->setModemLines(dtr, rts); }
  bool writeByte(uint8_t byte) override {
    bool ok = inner_->writeByte(byte);
    // Adds 1 only for a byte the inner port accepted; drain adds the other direction to the same
    // count.
    bytes += ok;
    return ok;
  }
  size_t drain(uint8_t* out, size_t max) override {
    size_t n = inner_->drain(out, max);
    bytes += n;
    return n;
  }
  int waitDescriptor() const override { return inner_->waitDescriptor(); }
  bool failed() const override { return inner_->failed(); }
  uint64_t bytes = 0;

 private:
  std::unique_ptr<SerialPort> inner_;
};

class CountingOpener : public PortOpener {
 public:
  explicit CountingOpener(std::string path) : path_(std::move(path)) {}
  std::unique_ptr<SerialPort> open(int, Failure& error) override {
    error.device = path_;
    auto inner = openTermiosPort(path_, error.reason);
    if (!inner) return nullptr;
    auto p = std::make_unique<CountingPort>(std::move(inner));
    last = p.get();
    return p;
  }
  // Borrowed: the caller of open owns the port, so this is valid only while that owner keeps it.
  // It stays null until an open succeeds.
  CountingPort* last = nullptr;

 private:
  std::string path_;
};

// The program's link at 115200 baud on a rezoz-sim started with `options`.
struct ToolSession {
  explicit ToolSession(std::vector<std::string> options) : tool(std::move(options)), opener(tool.path()) {
    settings.link_speed_code = 11;
    link.setParameterBlockBuilder([](uint8_t* out) {
      std::memcpy(out, kBlock, sizeof kBlock);
      return static_cast<int>(sizeof kBlock) - 1;
    });
  }
  // nullptr when the link is ready, else why not.
  const char* start() {
    if (tool.path().empty()) return "rezoz-sim did not start (build the rezoz-sim target, or set REZOZ_SIM)";
    link.driver().link_port_init();
    wakeups.add(link.driver().waitDescriptor());
    if (opener.last == nullptr || link.link_load_parameters() != 0) return "no answer from rezoz-sim";
    return nullptr;
  }
  // The whole chip, block by block.
  bool transfer(std::vector<uint8_t>& data, bool write) {
    bool ok = link.link_set_address(0) == 0;
    for (uint32_t a = 0; ok && a < kSize; a += 256)
      ok = (write ? link.link_write_block(&data[a], 256) : link.link_read_block(&data[a], 256)) == 0;
    return ok;
  }

  SimTool tool;
  Settings settings;
  WakeupDescriptors wakeups;
  TerminalClock clock{-1, &wakeups};
  CountingOpener opener;
  RecordingUi ui;
  DeviceState device;
  Link link{settings, clock, opener, ui, kLinkTextsEn, device};
};

void transfer(benchmark::State& state, bool write) {
  ToolSession s({"--baud", "115200", "--latency", std::to_string(state.range(0))});
  if (const char* why = s.start()) {
    state.SkipWithError(why);
    return;
  }
  CountingOpener& opener = s.opener;
  std::vector<uint8_t> data(kSize);
  std::mt19937 rng(7);
  for (auto& b : data) b = static_cast<uint8_t>(rng());

  double ratioSum = 0, wireSum = 0;
  for (auto _ : state) {
    uint64_t bytes0 = opener.last->bytes;
    auto t0 = std::chrono::steady_clock::now();
    bool ok = s.transfer(data, write);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
      state.SkipWithError("transfer failed");
      break;
    }
    double wire = static_cast<double>(opener.last->bytes - bytes0) * 11.0 / kBaud;
    ratioSum += wall / wire;
    wireSum += wire;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wire_s"] = wireSum / n;
  state.counters["wall_over_wire"] = ratioSum / n;
}

void BM_SimTool27C256Read(benchmark::State& state) { transfer(state, false); }
void BM_SimTool27C256Program(benchmark::State& state) { transfer(state, true); }

// No hold, an adapter at 1 ms and one at its default 16 ms; each run once, five times over.
void latencyRuns(benchmark::internal::Benchmark* b) {
  b->ArgName("latency_ms")->Arg(0)->Arg(1)->Arg(16)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_SimTool27C256Read)->Apply(latencyRuns);
BENCHMARK(BM_SimTool27C256Program)->Apply(latencyRuns);

// Reads through rezoz-sim --drop: bytes lost each way at drop_per_10000, the
// retry counter at 16. failures counts the reads that ended in an error.
void BM_SimTool27C256ReadDropping(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0)) / 10000;
  ToolSession s({"--baud", "115200", "--seed", "7", "--drop", std::to_string(rate)});
  s.settings.retry_index = 4;
  if (const char* why = s.start()) {
    state.SkipWithError(why);
    return;
  }
  std::vector<uint8_t> data(kSize);
  int reads = 0, failures = 0;
  for (auto _ : state) {
    ++reads;
    if (!s.transfer(data, false)) ++failures;
  }
  state.counters["reads"] = reads;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_SimTool27C256ReadDropping)
    ->ArgName("drop_per_10000")
    ->Arg(2)
    ->Arg(10)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace rz

BENCHMARK_MAIN();
