#include "platform/counter_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>

namespace rz {
namespace {

constexpr size_t kLongestCounter = 32;  // 20 digits and a line end, with room

CounterTake failed(int err) {
  CounterTake t;
  t.status = CounterTake::Status::Failed;
  t.reason = std::strerror(err);
  return t;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool writeWhole(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

CounterTake takeCounterNumber(const std::string& path, uint64_t start, const std::function<bool(uint64_t)>& accept) {
  // The lock lives beside the counter: the counter itself is replaced by
  // rename, and a lock on a replaced file would guard nothing.
  const Descriptor lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644));
  if (lock.get() < 0) return failed(errno);
  while (::flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) return failed(errno);

  CounterTake take;
  const Descriptor current(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (current.get() < 0) {
    if (errno != ENOENT) return failed(errno);
    take.number = start;
  } else {
    struct stat st {};
    if (::fstat(current.get(), &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return failed(EINVAL);
    char text[kLongestCounter + 1];
    size_t n = 0;
    for (ssize_t r; n < sizeof text && (r = ::read(current.get(), text + n, sizeof text - n)) != 0;) {
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return failed(errno);
      n += static_cast<size_t>(r);
    }
    size_t end = n;
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
    const auto [stop, ec] = std::from_chars(text, text + end, take.number);
    if (n > kLongestCounter || end == 0 || ec != std::errc() || stop != text + end) {
      take.status = CounterTake::Status::Malformed;
      return take;
    }
  }
  if (take.number == UINT64_MAX) {
    take.status = CounterTake::Status::Malformed;
    return take;
  }
  if (!accept(take.number)) {
    take.status = CounterTake::Status::Refused;
    return take;
  }

  // The next number goes to a fresh file of an unpredictable name, synced,
  // then renamed over the counter and the directory synced: after a crash
  // the file holds either the old number or the next, never a torn one.
  std::string temp = path + ".XXXXXX";
  const Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) return failed(errno);
  char next[kLongestCounter];
  const auto [nextEnd, nextEc] = std::to_chars(next, next + sizeof next - 1, take.number + 1);
  (void)nextEc;
  *nextEnd = '\n';
  const size_t nextSize = static_cast<size_t>(nextEnd + 1 - next);
  auto abandon = [&](int err) {
    ::unlink(temp.c_str());
    return failed(err);
  };
  if (::fchmod(out.get(), 0644) != 0) return abandon(errno);
  if (!writeWhole(out.get(), next, nextSize) || ::fsync(out.get()) != 0) return abandon(errno != 0 ? errno : EIO);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);
  const Descriptor dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Unsynced, the number is out of the file all the same: lost, never given twice.
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return failed(errno);
  take.status = CounterTake::Status::Taken;
  return take;
}

}  // namespace rz
