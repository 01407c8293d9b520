// The BIOS tick counter as the program sees it: about 18.2 ticks a second.
// Every wait in the program polls ticks() and calls idle() between polls, so a
// fake clock that advances on idle() turns any time-out into a few loop turns.
#pragma once
#include <cstdint>

namespace rz {

inline constexpr double kTicksPerSecond = 18.2065;

class TickClock {
 public:
  virtual ~TickClock() = default;
  // Ticks since an arbitrary start; callers use differences (low 16 bits where
  // the original counter was read as a word).
  virtual uint32_t ticks() = 0;
  // Gives time away while waiting: the real clock blocks briefly on the
  // terminal and serial descriptors, the fake one advances itself.
  virtual void idle() = 0;
};

// Test double: time moves only when a test advances it or when a wait idles.
class FakeClock : public TickClock {
 public:
  explicit FakeClock(uint32_t idleStepMicroTicks = 250000) : idleStep_(idleStepMicroTicks) {}
  uint32_t ticks() override { return static_cast<uint32_t>(microTicks_ / 1000000); }
  void idle() override {
    microTicks_ += idleStep_;
    ++idleCalls_;
  }
  void advance(uint32_t ticks) { microTicks_ += uint64_t{ticks} * 1000000; }
  // Fraction of a tick that one idle() moves on (millionths of a tick).
  void setIdleStep(uint32_t microTicks) { idleStep_ = microTicks; }
  uint64_t idleCalls() const { return idleCalls_; }

 private:
  uint64_t microTicks_ = 0;
  uint32_t idleStep_;
  uint64_t idleCalls_ = 0;
};

}  // namespace rz
