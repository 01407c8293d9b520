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
  // An idle() in a wait that ends when ticks() reaches `tick`: the real clock
  // wakes by that tick's start instead of up to a whole idle later.
  virtual void idleUntilTick(uint32_t tick) {
    (void)tick;
    idle();
  }
};

}  // namespace rz
