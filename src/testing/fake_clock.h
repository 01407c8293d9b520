// The tick clock of tests: time moves only when a test advances it or when a
// wait idles, so a time-out costs a few loop turns and no real time.
#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace rz {

// Test double: time moves only when a test advances it or when a wait idles.
class FakeClock : public TickClock {
 public:
  explicit FakeClock(uint32_t idleStepMicroTicks = 250000) : idleStep_(idleStepMicroTicks) {}
  uint32_t ticks() override { return static_cast<uint32_t>(microTicks_ / 1000000); }
  void idle() override {
    microTicks_ += idleStep_;
    ++idleCalls_;
  }
  // As the real clock: the step that would pass the tick's start ends there.
  void idleUntilTick(uint32_t tick) override {
    const uint64_t start = uint64_t{tick} * 1000000;
    if (microTicks_ < start && microTicks_ + idleStep_ > start) {
      microTicks_ = start;
      ++idleCalls_;
      return;
    }
    idle();
  }
  void advance(uint32_t ticks) { microTicks_ += uint64_t{ticks} * 1000000; }
  // Fraction of a tick that one idle() moves on (millionths of a tick).
  void setIdleStep(uint32_t microTicks) { idleStep_ = microTicks; }
  uint64_t idleCalls() const { return idleCalls_; }
  uint64_t microTicks() const { return microTicks_; }

 private:
  uint64_t microTicks_ = 0;
  uint32_t idleStep_;
  uint64_t idleCalls_ = 0;
};

}  // namespace rz
