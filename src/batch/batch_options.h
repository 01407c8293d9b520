// The command line of rezoz-batch.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "batch/serial_numbers.h"

namespace rz {

// How files are told apart on load and written on save.
enum class FileFormat {
  Auto,    // load: Intel HEX, S-records or binary by content; save: by extension
  Binary,  // binary both ways
  Hex,     // load: Intel HEX or S-records; save: S-records for their extensions, else Intel HEX
};

struct BatchOptions {
  std::vector<std::string> lines;   // -e, in order
  std::optional<std::string> file;  // FILE, or "-" for standard input
  std::optional<std::string> port;  // a device path, "sim" or "sim:fast"; the first of `ports`
  std::vector<std::string> ports;   // every --port, in order: more than one runs a gang
  std::optional<int> baud;
  FileFormat format = FileFormat::Auto;
  bool yes = false;
  bool russian = false;
  bool help = false;
  bool version = false;
  bool list = false;
  std::string pattern = "*";  // of --list
  std::optional<std::string> log;
  std::optional<std::string> logJson;
  std::optional<SerialSpec> serial;
  std::optional<std::string> serialFile;
  std::optional<uint64_t> serialStart;
  bool loop = false;
  bool listPorts = false;  // --ports
  bool probe = false;
};

// A usage error: what was wrong and the words it concerns.
struct OptionError {
  // NeedsOption and Conflict name a second option in `value`.
  enum class Kind { None, UnknownOption, MissingValue, BadValue, SecondFile, NothingToRun, NeedsOption, Conflict };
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
