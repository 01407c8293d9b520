// A gang of programmers against one: the built rezoz-batch as a whole
// process, programming and comparing a 27C256 on 1, 2 or 4 simulated
// programmers at 115200 baud, timed from the fork to the exit. The gang's
// point is that N chips take the wall time of one.
//   ./build/bench/gang_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "testing/scratch_directory.h"

namespace {

std::string batchPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "rezoz-batch").string();
}

// Exit status of the run, or -1 when it could not start.
int runBatch(const std::string& dir, std::vector<std::string> args) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void GangWallTime(benchmark::State& state) {
  rz::ScratchDirectory dir("gang-bench");
  std::mt19937 rng(7);
  std::string image(32768, '\0');
  for (char& c : image) c = static_cast<char>(rng());
  dir.write("image.bin", image);
  std::vector<std::string> args = {batchPath(), "--baud", "115200"};
  for (int i = 0; i < state.range(0); ++i) args.insert(args.end(), {"--port", "sim"});
  for (const char* line : {"set type 27c256", "set noask", "load image.bin", "write", "compare"})
    args.insert(args.end(), {"-e", line});
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = runBatch(dir.str(), args);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) {
      state.SkipWithError("rezoz-batch did not run to the end");
      break;
    }
  }
  state.counters["programmers"] = static_cast<double>(state.range(0));
}
BENCHMARK(GangWallTime)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
