#include "platform/terminal_clock.h"

#include <poll.h>
#include <time.h>

#include "platform/monotonic.h"

namespace rz {

uint64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

TerminalClock::TerminalClock(int inputFd, const WakeupDescriptors* extra, std::function<void()> afterWake)
    : inputFd_(inputFd), extra_(extra), afterWake_(std::move(afterWake)), startNs_(monotonicNs()) {}

uint32_t TerminalClock::ticksAfter(uint64_t ns) {
  // 18.2065 ticks a second = 182065 ticks per 10^13 ns.
  return static_cast<uint32_t>(static_cast<unsigned __int128>(ns) * 182065u / 10000000000000ull);
}

uint64_t TerminalClock::tickStartAfter(uint32_t tick) {
  // The smallest ns with ns * 182065 >= tick * 10^13.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(tick) * 10000000000000ull;
  return static_cast<uint64_t>((scaled + 182064u) / 182065u);
}

void TerminalClock::idleUntilTick(uint32_t tick) {
  const uint64_t at = tickStartNs(tick);
  const uint64_t now = monotonicNs();
  wakeWithin(at > now ? static_cast<int64_t>(at - now) : 0);
  idle();
}

uint32_t TerminalClock::ticks() { return ticksAfter(monotonicNs() - startNs_); }

void TerminalClock::wakeWithin(int64_t ns) {
  uint64_t at = monotonicNs() + static_cast<uint64_t>(ns > 0 ? ns : 0);
  if (wakeAtNs_ == 0 || at < wakeAtNs_) wakeAtNs_ = at;
}

// The wait of one idle: kIdleMs, or until the byte due first. Used once, so a
// byte nobody drains cannot turn later waits into a spin.
int64_t TerminalClock::takeWaitNs() {
  int64_t wait = int64_t{kIdleMs} * 1000000;
  if (wakeAtNs_ != 0) {
    uint64_t now = monotonicNs();
    int64_t left = wakeAtNs_ > now ? static_cast<int64_t>(wakeAtNs_ - now) : 0;
    if (left < wait) wait = left;
    wakeAtNs_ = 0;
  }
  return wait;
}

void TerminalClock::idle() {
  if (beforeWait_) beforeWait_();
  const int64_t waitNs = takeWaitNs();
  pollfd fds[16];
  nfds_t n = 0;
  if (inputFd_ >= 0) fds[n++] = pollfd{inputFd_, POLLIN, 0};
  if (extra_)
    for (int fd : extra_->fds())
      if (n < 16) fds[n++] = pollfd{fd, POLLIN, 0};
  // A descriptor that hung up or failed (a serial line whose peer closed)
  // reports POLLIN with POLLHUP on every call, yet has nothing to read. It is
  // left out for the rest of the turn, so the wait sleeps on the others
  // instead of returning at once for ever.
  const uint64_t deadline = monotonicNs() + static_cast<uint64_t>(waitNs);
  for (int64_t left = waitNs; left > 0;) {
    const timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    if (ppoll(fds, n, &wait, nullptr) <= 0) break;
    bool readable = false;
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        fds[i].fd = -1;
      } else if (fds[i].revents & POLLIN) {
        readable = true;
      }
    }
    if (readable) break;
    const uint64_t now = monotonicNs();
    left = now >= deadline ? 0 : static_cast<int64_t>(deadline - now);
  }
  if (afterWake_) afterWake_();
}

}  // namespace rz
