#include "platform/pty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace rz {

std::unique_ptr<PtyMaster> PtyMaster::open(std::string& reason) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    // Taken before close(), which may overwrite errno.
    reason = std::strerror(errno);
    if (master >= 0) ::close(master);
    return nullptr;
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    reason = std::strerror(errno);
    ::close(master);
    return nullptr;
  }
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    reason = std::strerror(errno);
    ::close(master);
    return nullptr;
  }
  // Raw from the start: an echoing slave would hand our answers back to us.
  termios t{};
  if (::tcgetattr(slave, &t) == 0) {
    ::cfmakeraw(&t);
    // CLOCAL ignores modem lines, CREAD enables the receiver and CSTOPB sets two stop bits.
    t.c_cflag |= CLOCAL | CREAD | CSTOPB;
    ::tcsetattr(slave, TCSANOW, &t);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<PtyMaster>(new PtyMaster(master, slave, name));
}

PtyMaster::~PtyMaster() {
  ::close(slave_);
  ::close(master_);
}

int PtyMaster::slaveBaud() const {
  termios t{};
  if (::tcgetattr(slave_, &t) != 0) return 0;
  switch (::cfgetospeed(&t)) {
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 0;
  }
}

void PtyMaster::serve(ByteServer& server, const std::atomic<bool>& stop) {
  // Caps every wait, so a stop set just after the loop's check is still seen within 50 ms.
  constexpr int64_t kLookNs = 50'000'000;
  uint8_t in[4096];
  uint8_t out[4096];
  size_t outLen = 0, outPos = 0;
  // The default 50 us of timer slack is half a byte at 115200 baud: wake on
  // time, and leave the thread as it was.
  struct Slack {
    // Read before the constructor's body changes it. The new value is 1 ns, since 0 would select
    // the default slack.
    int previous = ::prctl(PR_GET_TIMERSLACK);
    Slack() { ::prctl(PR_SET_TIMERSLACK, 1UL); }
    ~Slack() {
      if (previous > 0) ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previous));
    }
  } slack;
  while (!stop.load(std::memory_order_relaxed)) {
    if (outPos == outLen) {
      outLen = server.takeOutput(out, sizeof out);
      outPos = 0;
    }
    int64_t waitNs = kLookNs;
    // The peer's due time counts only with nothing left to write. A due time of 80,000 ns shortens
    // the wait to that; -1 leaves the full 50 ms.
    if (outPos == outLen) {
      int64_t next = server.nextEventInNs();
      if (next >= 0 && next < waitNs) waitNs = next;
    }
    // With no room POLLIN is not requested, so input stays queued in the pseudo-terminal instead
    // of waking the loop at once.
    const size_t room = std::min(server.inputRoom(), sizeof in);
    pollfd p{master_, static_cast<short>((room > 0 ? POLLIN : 0) | (outPos < outLen ? POLLOUT : 0)), 0};
    timespec ts{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
    int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p.revents & POLLIN) {
      ssize_t n = ::read(master_, in, room);
      if (n > 0) server.onBytes(in, static_cast<size_t>(n));
    }
    if ((p.revents & POLLOUT) && outPos < outLen) {
      // A partial or failed write leaves outPos at the first unsent byte, to be tried again next
      // turn.
      ssize_t n = ::write(master_, out + outPos, outLen - outPos);
      if (n > 0) outPos += static_cast<size_t>(n);
    }
    if (p.revents & (POLLERR | POLLNVAL)) return;
  }
}

namespace {

// The one process-wide slot a signal handler can reach (a handler has no
// other way to its program's state).
std::atomic<std::atomic<bool>*> stopFlag{nullptr};
// A signal handler may only touch atomics that are lock-free.
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void onStopSignal(int) {
  if (std::atomic<bool>* flag = stopFlag.load()) flag->store(true);
}

}  // namespace

void stopOnTermination(std::atomic<bool>& stop, bool hangUps) {
  stopFlag.store(&stop);
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: the serve loop's wait returns and sees the flag
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  if (hangUps) {
    // Started under nohup, a hang-up is to be ignored.
    struct sigaction hup {};
    if (::sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN) ::sigaction(SIGHUP, &sa, nullptr);
    ::sigaction(SIGPIPE, &sa, nullptr);
  }
}

}  // namespace rz
