#include "platform/pty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace rz {

std::unique_ptr<PtyMaster> PtyMaster::open(std::string& reason) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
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
    case B9600: return 9600;
    case B19200: return 19200;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

void PtyMaster::serve(ByteServer& server, const std::atomic<bool>& stop) {
  uint8_t in[4096];
  uint8_t out[4096];
  size_t outLen = 0, outPos = 0;
  while (!stop.load(std::memory_order_relaxed)) {
    if (outPos == outLen) {
      outLen = server.takeOutput(out, sizeof out);
      outPos = 0;
    }
    int timeoutMs = 50;
    if (outPos == outLen) {
      int64_t next = server.nextOutputInNs();
      if (next >= 0) timeoutMs = next < 1000000 ? (next > 0 ? 1 : 0) : static_cast<int>(next / 1000000);
    }
    pollfd p{master_, static_cast<short>(POLLIN | (outPos < outLen ? POLLOUT : 0)), 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p.revents & POLLIN) {
      ssize_t n = ::read(master_, in, sizeof in);
      if (n > 0) server.onBytes(in, static_cast<size_t>(n));
    }
    if ((p.revents & POLLOUT) && outPos < outLen) {
      ssize_t n = ::write(master_, out + outPos, outLen - outPos);
      if (n > 0) outPos += static_cast<size_t>(n);
    }
    if (p.revents & (POLLERR | POLLNVAL)) return;
  }
}

}  // namespace rz
