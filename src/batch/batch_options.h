// The command line of rezoz-batch.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rz {

// How files are told apart on load and written on save.
enum class FileFormat {
  Auto,    // load: Intel HEX, S-records or binary by content; save: by extension
  Binary,  // binary both ways
  Hex,     // load: Intel HEX or S-records; save: S-records for their extensions, else Intel HEX
};

struct BatchOptions {
  std::vector<std::string> lines;    // -e, in order
  std::optional<std::string> file;   // FILE, or "-" for standard input
  std::optional<std::string> port;   // a device path, "sim" or "sim:fast"
  std::optional<int> baud;
  FileFormat format = FileFormat::Auto;
  bool yes = false;
  bool russian = false;
  bool help = false;
  bool version = false;
  bool list = false;
  std::string pattern = "*";  // of --list
  std::optional<std::string> log;
};

// A usage error: what was wrong and the words it concerns.
struct OptionError {
  enum class Kind { None, UnknownOption, MissingValue, BadValue, SecondFile, NothingToRun };
  Kind kind = Kind::None;
  std::string option;
  std::string value;
  explicit operator bool() const { return kind != Kind::None; }
};

struct ParsedOptions {
  BatchOptions options;
  OptionError error;  // the first one; --ru is still seen when it comes later
};

// The arguments after the program's name.
ParsedOptions parseOptions(std::span<const char* const> args);

// Line speeds the link can take: 9600 -> 7, 19200 -> 8, 57600 -> 10,
// 115200 -> 11; nothing for any other rate.
std::optional<int> speedCodeOf(int baud);

}  // namespace rz
