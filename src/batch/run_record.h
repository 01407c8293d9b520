// The production record of one run: a line appended to the --log file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// `text` with every control character (below 0x20, and 0x7F) made '?', so
// that it can go to a terminal or into a one-line record as it stands.
std::string withoutControls(std::string_view text);

// CRC-32 as zlib, gzip and crc32(1) compute it (reflected 0xEDB88320,
// start and end complemented): "123456789" gives 0xCBF43926.
class Crc32 {
 public:
  void update(const uint8_t* data, size_t n);
  uint32_t value() const { return ~crc_; }

 private:
  uint32_t crc_ = 0xFFFFFFFF;
};

// The CRC-32 of a regular file's bytes, read in blocks; nothing when it
// cannot be read.
std::optional<uint32_t> fileCrc32(const std::string& path);

struct RunRecord {
  enum class Result { Ok, Aborted, Interrupted, Error };
  std::time_t when = 0;
  std::string device;
  std::optional<uint16_t> serialNumber;  // nothing: no programmer answered
  struct Loaded {
    std::string name;
    std::optional<uint32_t> crc;
  };
  std::vector<Loaded> loaded;
  std::vector<std::string> commands;
  Result result = Result::Ok;
  std::optional<uint64_t> serial;  // the number this chip got
  std::string port;                // the port as given; in the text line only in a gang
  bool gang = false;
};

// One line, tab-separated fields, ending in '\n':
//   2024-05-01T12:00:00Z  device=27C256  programmer=00001
//   loaded=image.hex:crc32=1a2b3c4d ...  commands=set type 27c256; write  result=ok
// Control characters of names and lines become '?', so a record is always
// one line.
// A serial number and the port of a gang's programmer follow the result:
//   ...  result=ok  serial=1000  port=/dev/ttyUSB1
std::string formatRunRecord(const RunRecord& record);

// The same record as one JSON object on one line, ending in '\n':
//   {"time":"2024-05-01T12:00:00Z","device":"27C256","programmer":"00001",
//    "files":[{"name":"image.hex","crc32":"1a2b3c4d"}],"serial":1000,
//    "lines":["set type 27c256","write"],"result":"ok","port":"sim"}
// "programmer", "crc32" and "serial" are null when unknown. Bytes that are
// not UTF-8 become '?'.
std::string formatRunRecordJson(const RunRecord& record);

}  // namespace rz
