// Shared rig of the buffer tests: a fresh store over a hand-made device state
// in its own temporary directory.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/settings.h"
#include "ports/ui_port.h"
#include "testing/recording_ui.h"
#include "testing/scratch_directory.h"

namespace rz::testing {

// Changes the working directory for the life of the object.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& p) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~WorkingDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string read_text(const std::string& path) {
  auto b = read_file(path);
  return std::string(b.begin(), b.end());
}

// Guards a test that opens a FIFO: should the program block in that open,
// the watchdog opens the FIFO itself after a long wait, so that the blocked
// open returns and the test fails on what it finds instead of hanging.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string path) : path_(std::move(path)) {
    ::signal(SIGPIPE, SIG_IGN);  // a writer let through must not end the tests
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_);
      if (cv_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
      fired_ = true;
      const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    });
  }
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  // Whether the program blocked in the open.
  bool fired() {
    std::lock_guard<std::mutex> lock(m_);
    return fired_;
  }

 private:
  std::string path_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

inline constexpr int kNoOrdinaryUser = 77;

// Runs `body` in a child process under an identity that the file modes bind:
// the tests' own when they are not root, else the "nobody" user. Returns the
// child's exit status (what `body` returned, 0-255); kNoOrdinaryUser when no
// such identity could be taken.
inline int as_ordinary_user(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(kNoOrdinaryUser);
    }
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline std::vector<uint8_t> random_bytes(std::size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(gen());
  return v;
}

// The device state as device set-up derives it from size, data width, blank
// value and kind.
inline void set_device(DeviceState& dev, Settings& settings, uint32_t size, int width, uint8_t blank = 0xFF,
                       DeviceKind kind = kEprom, int32_t base = 0) {
  dev.dev_size = size;
  dev.setKind(kind);
  dev.dev_base = base;
  dev.blank_value = blank;
  dev.window_size = static_cast<uint16_t>(size < 4096 ? size : 4096);
  dev.setDataWidth(width);
  if (width > 8) {
    settings.display_mode |= kWordModeBit;
  } else {
    settings.display_mode &= static_cast<uint16_t>(~kWordModeBit);
  }
}

struct StoreRig {
  ScratchDirectory dir;
  DeviceState dev;
  Settings settings;
  RecordingFileErrors errors;
  BufferStore store{dev, settings, errors, dir.path().string()};

  // Selects a memory device and sizes the store for it.
  int select(uint32_t size, int width = 8, uint8_t blank = 0xFF, DeviceKind kind = kEprom, int32_t base = 0) {
    set_device(dev, settings, size, width, blank, kind, base);
    return store.buf_alloc();
  }

  // Stores bytes through the work area, unmasked.
  void put(int32_t a, const std::vector<uint8_t>& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const int k = static_cast<int>(std::min<std::size_t>(BufferStore::kWorkAreaSize, bytes.size() - done));
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), k, store.workArea());
      store.buf_write(a + static_cast<int32_t>(done), k);
      done += static_cast<std::size_t>(k);
    }
  }

  // Reads bytes as the program sees them (masked).
  std::vector<uint8_t> get(int32_t a, std::size_t n) {
    std::vector<uint8_t> out;
    while (out.size() < n) {
      const int k = static_cast<int>(std::min<std::size_t>(BufferStore::kWorkAreaSize, n - out.size()));
      store.buf_read(a + static_cast<int32_t>(out.size()), k);
      out.insert(out.end(), store.workArea(), store.workArea() + k);
    }
    return out;
  }

  // Reads the stored bytes themselves, without the masks.
  std::vector<uint8_t> raw(int32_t a, std::size_t n) {
    const uint16_t e = dev.even_mask, o = dev.odd_mask;
    dev.even_mask = 0xFFFF;
    dev.odd_mask = 0x00FF;
    auto out = get(a, n);
    dev.even_mask = e;
    dev.odd_mask = o;
    return out;
  }
};

}  // namespace rz::testing
