#include "platform/fs_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace rz::fs {

PathKind path_kind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  if (S_ISDIR(st.st_mode)) return PathKind::Directory;
  return PathKind::Other;
}

std::FILE* create_replacement(const std::string& target, const char* mode, std::string& temp_path,
                              std::string& final_path) {
  // Replace what a link points at, so that the link itself survives.
  final_path = target;
  struct stat lst {};
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) != nullptr) final_path = resolved;
  }
  struct stat old {};
  const bool exists = ::stat(final_path.c_str(), &old) == 0;

  const std::string::size_type slash = final_path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : final_path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
  const std::string stem = dir + "." + base + ".rz" + std::to_string(::getpid()) + "-";

  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + std::to_string(attempt) + ".tmp";
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    if (exists) {
      // Ownership can only be kept with the right to change it; the mode always.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Keep the file as the caller's: not a reason to refuse the save.
      }
      if (::fchmod(fd, old.st_mode & 07777) != 0) {
        // The new file keeps the default mode.
      }
    }
    std::FILE* f = ::fdopen(fd, mode);
    if (f == nullptr) {
      ::close(fd);
      ::unlink(candidate.c_str());
      return nullptr;
    }
    temp_path = std::move(candidate);
    return f;
  }
  return nullptr;
}

bool sync_file(std::FILE* f) {
  if (std::fflush(f) != 0) return false;
  int fd = ::fileno(f);
  if (fd < 0) return false;
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

bool replace_file(const std::string& temp_path, const std::string& final_path) {
  return std::rename(temp_path.c_str(), final_path.c_str()) == 0;
}

}  // namespace rz::fs
