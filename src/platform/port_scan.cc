#include "platform/port_scan.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace rz {
namespace {

std::vector<std::string> namesIn(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  ::closedir(d);
  // ttyS2 before ttyS10.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return names;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A UART of type 0 is a port the kernel reserved without finding one.
bool hasUart(const std::string& sysRoot, const std::string& name) {
  std::ifstream type(sysRoot + "/class/tty/" + name + "/type");
  int value = 0;
  return type >> value && value != 0;
}

// A by-id link's target as /dev/NAME, from a relative link such as ../../ttyUSB0.
std::string linkTarget(const std::string& link, const std::string& devRoot) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string target(buf, static_cast<size_t>(n));
  if (target[0] == '/') return target;
  const size_t slash = target.find_last_of('/');
  return devRoot + "/" + (slash == std::string::npos ? target : target.substr(slash + 1));
}

bool uucpLockLive(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const char* dir : {"/var/lock", "/run/lock"}) {
    std::ifstream lock(std::string(dir) + "/LCK.." + name);
    long pid = 0;
    if (lock >> pid && pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
      return true;
  }
  return false;
}

}  // namespace

std::vector<SerialPortEntry> listSerialPorts(const std::string& devRoot, const std::string& sysRoot) {
  std::vector<SerialPortEntry> ports;
  const std::string byId = devRoot + "/serial/by-id";
  for (const std::string& name : namesIn(byId, "")) {
    std::string target = linkTarget(byId + "/" + name, devRoot);
    if (!target.empty() && exists(byId + "/" + name)) ports.push_back({byId + "/" + name, std::move(target)});
  }
  for (const char* prefix : {"ttyUSB", "ttyACM"})
    for (const std::string& name : namesIn(devRoot, prefix)) ports.push_back({devRoot + "/" + name, {}});
  for (const std::string& name : namesIn(devRoot, "ttyS"))
    if (hasUart(sysRoot, name)) ports.push_back({devRoot + "/" + name, {}});
  return ports;
}

bool portHeldElsewhere(const std::string& path) {
  if (uucpLockLive(path)) return true;
  // A holder keeps the line open, so this open changes none of its lines or
  // settings: the descriptor only asks.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY;
  bool held = false;
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) held = true;
  if (!held && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) held = true;
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return held;
}

std::string groupOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  group grp{};
  group* found = nullptr;
  char buf[4096];
  if (::getgrgid_r(st.st_gid, &grp, buf, sizeof buf, &found) != 0 || found == nullptr) return {};
  return found->gr_name;
}

std::string permissionDeniedReason(const std::string& path) {
  const std::string reason = std::strerror(EACCES);
  const std::string group = groupOfPath(path);
  return group.empty() ? reason : reason + "; " + path + " belongs to group " + group;
}

}  // namespace rz
