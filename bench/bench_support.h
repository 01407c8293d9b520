// Pieces the benchmark programs share.
#pragma once
#include <chrono>
#include <string>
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

}  // namespace rz::bench
