// Directory searches and path resolution for the file chooser.
#pragma once
#include <string>
#include <vector>

namespace rz {

struct DirectoryEntryInfo {
  std::string name;
  bool isDirectory;
};

// Entries of a directory except "." (".." included); false when it cannot be read.
bool readDirectory(const std::string& directory, std::vector<DirectoryEntryInfo>& out);
// The absolute, resolved form of a directory ending in '/', or empty when it
// cannot be entered.
std::string resolveDirectory(const std::string& directory);

}  // namespace rz
