// The file dialog: one input line proposing the last name, an optional
// binary/HEX switch on Tab, and a browsing window for names with wildcards.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Tui;

struct DirEntry {
  std::string name;  // directories end in '/'
  bool directory;
};

// Format choice word: bit 1 shows the switch, bit 0 is HEX.
inline constexpr uint16_t kShowFormat = 0x02;
inline constexpr uint16_t kHexFormat = 0x01;

int fileDialog(Tui& tui, std::string_view title, std::string& path, const char* defaultExtension,
               uint16_t& formatChoice);
int fileDialogPlain(Tui& tui, std::string_view title, std::string& path, const char* defaultExtension);
int browseFiles(Tui& tui, std::string& path, uint8_t listColour, uint8_t markColour);

// Files of `directory` matching `pattern`, then every subdirectory but ".".
std::vector<DirEntry> listDirectory(const std::string& directory, const std::string& pattern);
void freeDirectory(std::vector<DirEntry>& list);
// Collapses the first "name/../" of a path.
void leaveParent(std::string& path);
// Wildcard match as on DOS: name and extension matched apart, "*.*" matches
// every name, letters compared without case.
bool matchesPattern(std::string_view name, std::string_view pattern);

}  // namespace rz
