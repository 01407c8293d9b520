// Pieces the benchmark programs share.
#pragma once
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "platform/clock.h"

namespace rz::bench {

// Real ticks; idling only yields, as a poll on the port descriptor would
// return as soon as a byte arrives.
class SteadyTicks : public TickClock {
 public:
  uint32_t ticks() override {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
    return static_cast<uint32_t>(static_cast<double>(us.count()) * kTicksPerSecond / 1e6);
  }
  void idle() override { std::this_thread::yield(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A fresh directory for a benchmark's files, removed afterwards.
class WorkDir {
 public:
  WorkDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("rezoz-bench-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  std::string file(const char* name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace rz::bench
