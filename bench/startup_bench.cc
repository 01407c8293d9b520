// Start-up to the first full frame: the built rezoz-en on a pseudo-terminal,
// timed from the fork to the arrival of the status line (the last row of a
// full frame). REZOZ_BENCH_PROGRAM names another build of the program to time.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "core/configuration.h"
#include "testing/scratch_directory.h"

namespace {

std::string programPath() {
  if (const char* p = std::getenv("REZOZ_BENCH_PROGRAM"); p != nullptr && *p != '\0') return p;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "rezoz-en").string();
}

// Seconds until `marker` arrived, or a negative value when it did not within 10 s.
double timeToText(const std::string& program, const std::string& dir, const std::string& marker) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("REZOZ_COM1", "sim", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  double took = -1;
  const auto deadline = start + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[8192];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(marker) != std::string::npos) {
      took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  return took;
}

// With a configuration file (the device it names, no About box) and without
// one (the About box follows the first frame).
void StartupToFirstFullFrame(benchmark::State& state) {
  rz::ScratchDirectory dir;
  if (state.range(0) != 0) {
    auto cfg = rz::encodeConfiguration(rz::Settings{}, "27C256");
    std::ofstream(dir.file("rezoz.cfg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
  }
  const std::string program = programPath();
  for (auto _ : state) {
    double s = timeToText(program, dir.str(), "-Menu");
    if (s < 0) {
      state.SkipWithError("no full frame within 10 s");
      break;
    }
    state.SetIterationTime(s);
  }
}
BENCHMARK(StartupToFirstFullFrame)
    ->ArgName("cfg")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
