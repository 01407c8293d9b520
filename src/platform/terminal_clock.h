// The real tick counter: CLOCK_MONOTONIC at 18.2065 ticks a second. idle()
// blocks in poll() on the terminal and the registered descriptors for at most
// kIdleMs, so a waiting program sleeps until input or the next look at time.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/wakeup_fds.h"

namespace rz {

class TerminalClock : public TickClock {
 public:
  static constexpr int kIdleMs = 20;

  // `afterWake` runs after every idle (the platform acts on signals there).
  TerminalClock(int inputFd, const WakeupDescriptors* extra, std::function<void()> afterWake = {});
  uint32_t ticks() override;
  void idle() override;

  // Ticks after `ns` nanoseconds.
  static uint32_t ticksAfter(uint64_t ns);

 private:
  int inputFd_;
  const WakeupDescriptors* extra_;
  std::function<void()> afterWake_;
  uint64_t startNs_;
};

}  // namespace rz
