// Descriptors besides the terminal that end an idle wait when they become
// readable (the serial port registers its own), so waiting costs no CPU.
#pragma once
#include <algorithm>
#include <vector>

namespace rz {

class WakeupDescriptors {
 public:
  void add(int fd) {
    if (fd >= 0 && std::find(fds_.begin(), fds_.end(), fd) == fds_.end()) fds_.push_back(fd);
  }
  void remove(int fd) { fds_.erase(std::remove(fds_.begin(), fds_.end(), fd), fds_.end()); }
  const std::vector<int>& fds() const { return fds_; }

 private:
  std::vector<int> fds_;
};

}  // namespace rz
