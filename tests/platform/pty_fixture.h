// A pseudo-terminal for the terminal tests: the program side (slave) is what
// the code under test takes over; the test reads what it sent on the master.
#pragma once
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rz::termtest {

inline bool sameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

struct Pty {
  Pty(int cols = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    tcgetattr(slave, &original);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  termios now() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  // Reads what the program side wrote until `marker` has arrived (or a
  // generous deadline passes: then the result simply lacks it).
  std::string readUntil(std::string_view marker, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (received.find(marker) == std::string::npos) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) break;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) break;
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      received.append(buf, static_cast<size_t>(n));
    }
    return received;
  }
  // Everything before the marker, which the test writes to the slave side
  // itself: proves that nothing else was sent in between.
  std::string drain() {
    received.clear();
    ssize_t ignored = write(slave, "\x01MARK\x02", 6);
    (void)ignored;
    std::string all = readUntil("\x01MARK\x02");
    size_t at = all.find("\x01MARK\x02");
    std::string before = all.substr(0, at);
    received.clear();
    return before;
  }
  void type(std::string_view bytes) {
    ssize_t ignored = write(master, bytes.data(), bytes.size());
    (void)ignored;
  }

  int master = -1, slave = -1;
  termios original{};
  std::string received;
};

// Runs `body` in a child process (no core files); returns the wait status.
template <class F>
int inChild(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace rz::termtest
