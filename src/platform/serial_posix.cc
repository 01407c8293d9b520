#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/monotonic.h"
#include "platform/port_scan.h"
#include "platform/serial.h"

namespace rz {
namespace {

speed_t speedConstant(int baud) {
  switch (baud) {
    case 19200:
      return B19200;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B9600;
  }
}

// The flags of the serial driver behind a descriptor.
class DescriptorFlags : public SerialFlags {
 public:
  explicit DescriptorFlags(int fd) : fd_(fd) {}
  bool read(int& flags) override {
    serial_struct ss{};
    if (::ioctl(fd_, TIOCGSERIAL, &ss) != 0) return false;
    flags = ss.flags;
    return true;
  }
  bool write(int flags) override {
    serial_struct ss{};
    if (::ioctl(fd_, TIOCGSERIAL, &ss) != 0) return false;
    ss.flags = flags;
    return ::ioctl(fd_, TIOCSSERIAL, &ss) == 0;
  }

 private:
  int fd_;
};

class TermiosPort : public SerialPort {
 public:
  TermiosPort(int fd, const termios& saved, bool lowLatencyAsked)
      : fd_(fd), saved_(saved), lowLatencyAsked_(lowLatencyAsked) {}
  ~TermiosPort() override {
    if (lowLatencyAsked_) {
      DescriptorFlags flags(fd_);
      giveBackLowLatency(flags);
    }
    ::ioctl(fd_, TIOCCBRK);
    ::tcsetattr(fd_, TCSANOW, &saved_);
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }

  void setSpeed(int baud) override {
    if (baud != 19200 && baud != 57600 && baud != 115200) baud = 9600;
    byteNs_ = 11'000'000'000 / baud;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return;
    rawLine(t);
    ::cfsetispeed(&t, speedConstant(baud));
    ::cfsetospeed(&t, speedConstant(baud));
    ::tcsetattr(fd_, TCSANOW, &t);
  }

  void setBreak(bool on) override {
    // A break cuts whatever is still being sent, as on the UART; let queued
    // bytes go first so the reset does not mangle a frame.
    if (on) waitSent();
    ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK);
  }

  void setModemLines(bool dtr, bool rts) override {
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (set != 0) ::ioctl(fd_, TIOCMBIS, &set);
    if (clear != 0) ::ioctl(fd_, TIOCMBIC, &clear);
  }

  bool writeByte(uint8_t byte) override {
    if (failed_) return false;
    keepPace();
    for (int waits = 0; waits < 2; ++waits) {
      ssize_t n = ::write(fd_, &byte, 1);
      if (n == 1) {
        const int64_t now = static_cast<int64_t>(monotonicNs());
        sentBy_ = (sentBy_ > now ? sentBy_ : now) + byteNs_;
        return true;
      }
      if (n < 0 && errno == EINTR) {
        --waits;
        continue;
      }
      if (n < 0 && errno != EAGAIN) return fail();
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return false;
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return fail();
    }
    return false;
  }

  size_t drain(uint8_t* out, size_t max) override {
    size_t got = 0;
    while (!failed_ && got < max) {
      ssize_t n = ::read(fd_, out + got, max - got);
      if (n > 0) {
        got += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) {
        fail();
      } else if (hungUp()) {
        // A raw line reads 0 bytes both when nothing is waiting and after a
        // hang-up; only poll() tells them apart.
        fail();
      }
      break;
    }
    return got;
  }

  bool waitForInput(int64_t ns) override {
    if (failed_) return false;
    pollfd p{fd_, POLLIN, 0};
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    int r;
    while ((r = ::ppoll(&p, 1, &wait, nullptr)) < 0 && errno == EINTR) {
    }
    return r > 0 && (p.revents & POLLIN) != 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  }

  int waitDescriptor() const override { return failed() ? -1 : fd_; }
  // Asked afresh: a line can hang up while nothing is sent or read.
  bool failed() const override { return failed_ || hungUp(); }

  static void rawLine(termios& t) {
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
  }

 private:
  void waitSent() {
    sleepUntil(sentBy_);
    // tcdrain can block for ever on a line held by flow control; bound it.
    for (int i = 0; i < 100; ++i) {
      int pending = 0;
      if (::ioctl(fd_, TIOCOUTQ, &pending) != 0 || pending <= 0) return;
      ::poll(nullptr, 0, 2);
    }
  }

  // A tty takes kilobytes at once (and a pseudo-terminal does not even say
  // how many wait), so the line rate is kept here, topped up by halves.
  void keepPace() {
    const int64_t now = static_cast<int64_t>(monotonicNs());
    if (sentBy_ - now > kTransmitLeadNs) sleepUntil(sentBy_ - kTransmitLeadNs / 2);
  }
  static void sleepUntil(int64_t ns) {
    if (ns <= static_cast<int64_t>(monotonicNs())) return;
    timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
  }

  bool hungUp() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
  bool fail() {
    failed_ = true;
    return false;
  }

  int fd_;
  termios saved_;
  bool lowLatencyAsked_;
  bool failed_ = false;
  int64_t byteNs_ = 11'000'000'000 / 9600;
  int64_t sentBy_ = 0;  // when the bytes handed over so far will have left
};

}  // namespace

std::unique_ptr<SerialPort> openTermiosPort(const std::string& path, std::string& reason, std::string* deniedGroup) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Who may open it is the first thing the user needs to know.
    const int err = errno;
    if (err == EACCES && deniedGroup == nullptr) {
      reason = permissionDeniedReason(path);
    } else {
      reason = std::strerror(err);
      if (err == EACCES) *deniedGroup = groupOfPath(path);
    }
    return nullptr;
  }
  auto fail = [&](int err) -> std::unique_ptr<SerialPort> {
    reason = std::strerror(err);
    ::close(fd);
    return nullptr;
  };
  if (!::isatty(fd)) return fail(ENOTTY);
  // TIOCEXCL keeps other programs out (root excepted); the lock also keeps out
  // a second copy of this program run by root.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return fail(errno);
  if (::ioctl(fd, TIOCEXCL) != 0) return fail(errno);
  termios t = saved;
  TermiosPort::rawLine(t);
  ::cfsetispeed(&t, B9600);
  ::cfsetospeed(&t, B9600);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    int err = errno;
    ::ioctl(fd, TIOCNXCL);
    return fail(err);
  }
  ::tcflush(fd, TCIOFLUSH);
  // Without it a USB adapter holds each answer for its latency timer (often
  // 16 ms), and the link waits for an answer after every command.
  DescriptorFlags flags(fd);
  const bool lowLatency = askLowLatency(flags);
  return std::make_unique<TermiosPort>(fd, saved, lowLatency);
}

const int kLowLatencyFlag = ASYNC_LOW_LATENCY;

bool askLowLatency(SerialFlags& device) {
  int flags = 0;
  if (!device.read(flags) || (flags & kLowLatencyFlag) != 0) return false;
  return device.write(flags | kLowLatencyFlag);
}

void giveBackLowLatency(SerialFlags& device) {
  int flags = 0;
  if (device.read(flags) && (flags & kLowLatencyFlag) != 0) device.write(flags & ~kLowLatencyFlag);
}

namespace {

// A small sysfs attribute's first line; nothing when it cannot be read.
std::optional<std::string> readAttribute(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "re");
  if (f == nullptr) return std::nullopt;
  char line[32] = {};
  const bool ok = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!ok) return std::nullopt;
  return std::string(line);
}

}  // namespace

std::optional<LatencyTimer> readLatencyTimer(const std::string& devicePath, const std::string& sysRoot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // /dev/serial/by-id/... names are links to the tty itself.
  fs::path device = fs::canonical(devicePath, ec);
  if (ec) device = devicePath;
  const std::string name = device.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  fs::path dir = fs::canonical(fs::path(sysRoot) / "class" / "tty" / name / "device", ec);
  if (ec) return std::nullopt;
  // The port's own directory, then the USB interface and device above it.
  for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
    const fs::path file = dir / "latency_timer";
    std::optional<std::string> text = readAttribute(file);
    if (!text) continue;
    char* end = nullptr;
    const long ms = std::strtol(text->c_str(), &end, 10);
    if (end == text->c_str() || (*end != '\0' && *end != '\n') || ms < 0 || ms > 255) return std::nullopt;
    LatencyTimer timer;
    timer.ms = static_cast<int>(ms);
    timer.path = file.string();
    const fs::path driver = fs::canonical(dir / "driver", ec);
    if (!ec) timer.driver = driver.filename().string();
    const fs::path subsystem = fs::canonical(dir / "subsystem", ec);
    if (!ec) timer.subsystem = subsystem.filename().string();
    return timer;
  }
  return std::nullopt;
}

namespace {

// A word as the shell reads it: as it stands when it is plain, else quoted.
std::string shellWord(const std::string& s) {
  const bool plain = !s.empty() && s.find_first_not_of(
                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789/._:+-") == std::string::npos;
  if (plain) return s;
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A value inside a udev rule's double quotes: only what sysfs names hold.
std::string ruleValue(const std::string& s, const char* fallback) {
  const bool plain = !s.empty() && s.find_first_not_of(
                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789._-") == std::string::npos;
  return plain ? s : fallback;
}

}  // namespace

std::string latencyTimerSetCommand(const LatencyTimer& timer) { return "echo 1 > " + shellWord(timer.path); }

std::string latencyTimerUdevRule(const LatencyTimer& timer) {
  return "ACTION==\"add\", SUBSYSTEM==\"" + ruleValue(timer.subsystem, "usb-serial") + "\", DRIVER==\"" +
         ruleValue(timer.driver, "ftdi_sio") + "\", ATTR{latency_timer}=\"1\"";
}

DevicePortOpener::DevicePortOpener(SimFactory simFactory, EnvLookup env)
    : simFactory_(std::move(simFactory)), env_(std::move(env)) {
  if (!env_) env_ = [](const char* name) -> const char* { return std::getenv(name); };
}

std::string DevicePortOpener::devicePath(int port) const {
  if (port < 0 || port > 3) port = 0;
  const char names[4][11] = {"REZOZ_COM1", "REZOZ_COM2", "REZOZ_COM3", "REZOZ_COM4"};
  const char* value = env_(names[port]);
  if (value != nullptr && value[0] != '\0') return value;
  return "/dev/ttyS" + std::to_string(port);
}

std::unique_ptr<SerialPort> DevicePortOpener::open(int port, Failure& error) {
  std::string path = devicePath(port);
  error.device = path;
  if (path == "sim" || path == "sim:fast") {
    if (simFactory_) {
      if (auto p = simFactory_(port, path == "sim:fast")) return p;
    }
    error.reason = "no simulator in this program";
    return nullptr;
  }
  return openTermiosPort(path, error.reason, &error.group);
}

}  // namespace rz
