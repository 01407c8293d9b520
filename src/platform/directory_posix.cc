/*
 * Lists a directory's entries, marking those that are directories, and resolves directory names to
 * absolute paths.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/directory.h"

namespace rz {

bool readDirectory(const std::string& directory, std::vector<DirectoryEntryInfo>& out) {
  out.clear();
  DIR* d = opendir(directory.empty() ? "." : directory.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == ".") continue;
    bool isDir = false;
    if (e->d_type == DT_DIR) {
      isDir = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      // stat() follows links, so a link to a directory counts as one; a dangling link fails here
      // and is listed as a non-directory.
      struct stat st {};
      std::string full = directory + "/" + name;
      isDir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    out.push_back({std::move(name), isDir});
  }
  closedir(d);
  return true;
}

std::string resolveDirectory(const std::string& directory) {
  char* resolved = realpath(directory.empty() ? "." : directory.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string r = resolved;
  std::free(resolved);
  struct stat st {};
  // Search permission (X_OK) is what entering a directory needs; read permission is not asked for.
  if (stat(r.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(r.c_str(), X_OK) != 0) return {};
  // The root already ends in a slash and stays "/", while "/tmp" becomes "/tmp/".
  if (r.empty() || r.back() != '/') r.push_back('/');
  return r;
}

}  // namespace rz
