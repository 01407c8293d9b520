/*
 * Opens, replaces and rewrites files through POSIX descriptors, handing most of them out as stdio
 * streams. Opening by name for streams, rewriting and appending goes through openChecked(), which
 * judges the opened descriptor and not the path. A save takes one of two routes:
 * createReplacement(), writing, syncFile(), then replaceFile(); or openForRewrite(),
 * rewriteInPlace(), then closeDescriptor(). Work files come from createPrivateFile(), tried in the
 * directories that workDirectories() lists. Failures come back as null, -1 or false, and no state
 * is kept between calls.
 */
#include "platform/fs_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace rz::files {
namespace {

// The open() flags of an fopen mode.
int openFlags(const char* mode) {
  // The '+' may stand anywhere, so "r+b" and "rb+" both give O_RDWR.
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      return update ? O_RDWR : O_RDONLY;
    case 'w':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return -1;
  }
}

// Opens without blocking, checks what was opened and makes the descriptor
// block again for the stream's reads and writes.
int openChecked(const std::string& path, int flags, bool deviceAllowed, mode_t created = 0666) {
  // O_NONBLOCK keeps a FIFO without a partner from hanging the open, and O_NOCTTY keeps a terminal
  // device from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, created);
  if (fd < 0) return -1;
  struct stat st {};
  // fstat() looks at the descriptor, so the file that is checked is the one that gets used, even
  // if the path changes meanwhile.
  const bool fits = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (deviceAllowed && S_ISCHR(st.st_mode)));
  const int fl = fits ? ::fcntl(fd, F_GETFL) : -1;
  // With O_NONBLOCK left on, a slow device would answer EAGAIN, which stdio takes for an error.
  if (!fits || fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = fits ? errno : EINVAL;
    return -1;
  }
  return fd;
}

constexpr char kNameDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string randomSuffix() {
  std::random_device rd;
  std::string s;
  // 36 counts the digits and letters and leaves out the array's closing NUL.
  for (int i = 0; i < 12; ++i) s += kNameDigits[rd() % 36];
  return s;
}

bool isDirectory(const std::string& path) { return !path.empty() && pathKind(path) == PathKind::Directory; }

}  // namespace

PathKind pathKind(const std::string& path) {
  struct stat st {};
  // Any failure of stat() counts as Missing: a dangling link or an unsearchable parent directory
  // as well as an absent name.
  if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::Regular;
  if (S_ISDIR(st.st_mode)) return PathKind::Directory;
  return PathKind::Other;
}

std::FILE* openStream(const std::string& path, const char* mode) {
  const int flags = openFlags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  // A character device is refused for "r" but taken for "r+", since O_RDWR is not O_RDONLY.
  const int fd = openChecked(path, flags, (flags & O_ACCMODE) != O_RDONLY);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, mode);
  // fdopen() takes over the descriptor only when it succeeds; until then it must be closed here.
  if (f == nullptr) ::close(fd);
  return f;
}

bool writable(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

std::FILE* createReplacement(const std::string& target, const char* mode, std::string& tempPath,
                             std::string& finalPath) {
  // Replace what a link points at, so that the link itself survives.
  finalPath = target;
  struct stat lst {};
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) != nullptr) finalPath = resolved;
  }
  struct stat old {};
  // When nothing exists yet, the steps on owner and mode below are skipped and the file keeps 0666
  // less the umask.
  const bool exists = ::stat(finalPath.c_str(), &old) == 0;

  const std::string::size_type slash = finalPath.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
  // The new file sits beside the final one because rename() cannot cross file systems. For
  // "docs/a.txt" and process 42 the first name tried is "docs/.a.txt.rz42-0.tmp".
  const std::string stem = dir + "." + base + ".rz" + std::to_string(::getpid()) + "-";

  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + std::to_string(attempt) + ".tmp";
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      // O_EXCL never reuses an existing file, so a name that is taken moves on to the next number;
      // any other error would hit the later names too.
      if (errno == EEXIST) continue;
      return nullptr;
    }
    if (exists) {
      // Ownership can only be kept with the right to change it; the mode always.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Keep the file as the caller's: not a reason to refuse the save.
      }
      // The mode comes after the owner because a change of owner may clear the set-id bits. The
      // mask 07777 keeps those and the permissions but drops the file type.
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
    tempPath = std::move(candidate);
    return f;
  }
  return nullptr;
}

bool syncFile(std::FILE* f) {
  // fsync() covers only what the kernel already has, so the stream's own buffer must go out first.
  if (std::fflush(f) != 0) return false;
  int fd = ::fileno(f);
  if (fd < 0) return false;
  // EINVAL and EROFS mean that the descriptor does not support syncing, as with a pipe, and do not
  // fail the save.
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

bool replaceFile(const std::string& tempPath, const std::string& finalPath) {
  return std::rename(tempPath.c_str(), finalPath.c_str()) == 0;
}

int openForRewrite(const std::string& path) { return openChecked(path, O_WRONLY, false); }

bool rewriteInPlace(int fd, const void* data, std::size_t n) {
  // posix_fallocate() rejects a length of zero, so empty data goes straight to the cut. It returns
  // its error number instead of setting errno.
  if (n > 0) {
    const int r = ::posix_fallocate(fd, 0, static_cast<off_t>(n));
    // A file system that cannot reserve space at all is written as before.
    if (r != 0 && r != EOPNOTSUPP && r != ENOSYS) return false;
  }
  const auto* p = static_cast<const char*>(data);
  for (std::size_t done = 0; done < n;) {
    // The explicit offset lets a partial write resume: if 4 of 10 bytes went out, the next call
    // writes 6 at offset 4.
    const ssize_t w = ::pwrite(fd, p + done, n - done, static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  // The cut comes last and matters when the old file was longer: 60 new bytes over 100 old ones
  // would otherwise keep a tail of 40.
  if (::ftruncate(fd, static_cast<off_t>(n)) != 0) return false;
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

void closeDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

std::FILE* openMemoryStream(char** data, std::size_t* size) { return ::open_memstream(data, size); }

// Zero bytes give null, not an empty stream, so the caller has to handle empty data itself.
std::FILE* openMemoryReader(const char* data, std::size_t size) {
  // Opened for reading only: the bytes are never written through.
  return size > 0 ? ::fmemopen(const_cast<char*>(data), size, "rb") : nullptr;
}

std::FILE* openStandardInput() {
  // The duplicate shares its file offset with descriptor 0: what the stream reads ahead into its
  // buffer is gone for other readers of standard input.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

int openAppendOnly(const std::string& path) {
  return openChecked(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, true, 0644);
}

bool writeAll(int fd, std::string_view text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    // A result of zero counts as failure, or the loop could repeat without progress.
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

std::vector<std::string> workDirectories(const std::string& configured, const char* tmpdir) {
  std::vector<std::string> dirs;
  if (isDirectory(configured)) dirs.push_back(configured);
  if (tmpdir != nullptr && isDirectory(tmpdir)) dirs.emplace_back(tmpdir);
  // Added without a check, so the list is never empty; it may repeat an earlier entry.
  dirs.emplace_back("/tmp");
  return dirs;
}

std::vector<std::string> workDirectories(const std::string& configured) {
  return workDirectories(configured, std::getenv("TMPDIR"));
}

std::FILE* createPrivateFile(const std::string& dir, const char* stem, bool allowUnnamed) {
  const std::string where = dir.empty() ? std::string(".") : dir;
  int fd = -1;
#ifdef O_TMPFILE
  // With O_TMPFILE, O_EXCL forbids giving the file a name later. A failure leaves `fd` negative,
  // which sends control into the loop of named attempts.
  if (allowUnnamed) fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
#else
  (void)allowUnnamed;
#endif
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    const std::string name = where + "/" + stem + "." + randomSuffix();
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::unlink(name.c_str());
      break;
    }
    // Only a name clash is worth another random name.
    if (errno != EEXIST) return nullptr;
  }
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "w+b");
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace rz::files
