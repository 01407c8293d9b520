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
  void idleUntilTick(uint32_t tick) override;

  // Runs at the start of every idle, before it sleeps (the screen is shown there).
  void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }
  // Something without a descriptor (the paced in-process simulator) has a
  // byte due in `ns` nanoseconds: the next idle sleeps no longer than that.
  void wakeWithin(int64_t ns);

  // Ticks after `ns` nanoseconds, and the first nanosecond of tick `tick`
  // (ticksAfter(tickStartAfter(t)) == t, one nanosecond less is t - 1).
  static uint32_t ticksAfter(uint64_t ns);
  static uint64_t tickStartAfter(uint32_t tick);
  // When ticks() turns to `tick`, on the monotonic clock.
  uint64_t tickStartNs(uint32_t tick) const { return startNs_ + tickStartAfter(tick); }

 private:
  int64_t takeWaitNs();

  int inputFd_;
  const WakeupDescriptors* extra_;
  std::function<void()> afterWake_;
  std::function<void()> beforeWait_;
  uint64_t startNs_;
  uint64_t wakeAtNs_ = 0;  // 0: nothing due
};

}  // namespace rz
