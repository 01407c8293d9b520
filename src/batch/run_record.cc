/*
 * Formats the record of a run as one line, either fields parted by tabs or a JSON object, and
 * computes the CRC-32 of files. Both forms take the time and the result word from the same
 * helpers, so they agree on these. Texts put into a record are first stripped of control
 * characters or escaped, since a tab or line end inside a name would break the line's structure.
 */
#include "batch/run_record.h"

#include <array>
#include <cstdio>
#include <mutex>

#include "buffer/file_stream.h"

namespace rz {
namespace {

// Built at compile time: each entry is the byte's remainder after eight shifts with the reflected
// CRC-32 polynomial. Entry 128 shifts down to 1 in seven steps, and the eighth makes it
// 0xEDB88320.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}();

const char* resultWord(RunRecord::Result r) {
  switch (r) {
    case RunRecord::Result::Ok:
      return "ok";
    case RunRecord::Result::Aborted:
      return "aborted";
    case RunRecord::Result::Interrupted:
      return "interrupted";
    case RunRecord::Result::Error:
      // Leaves the switch for the common return, which also covers a value outside the
      // enumeration.
      break;
  }
  return "error";
}

// gmtime's result is shared by every thread of a gang.
std::string utcTime(std::time_t when) {
  static std::mutex shared;
  char field[64];
  std::tm utc{};
  {
    const std::lock_guard<std::mutex> lock(shared);
    // The result is copied while the lock is held, as the next call overwrites it. On a null
    // result utc stays zeroed.
    if (const std::tm* t = std::gmtime(&when)) utc = *t;
  }
  std::strftime(field, sizeof field, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return field;
}

// The length of the UTF-8 sequence at `s`, or 0 when it is none.
size_t utf8Length(std::string_view s) {
  // The caller must pass at least one byte.
  const auto c = static_cast<unsigned char>(s[0]);
  // The first byte gives the length. C0 and C1 could only start overlong forms, and bytes above F4
  // would lie beyond the last code point, so they count as none.
  const size_t n = c < 0x80                          ? 1
                   : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2
                   : (c & 0xF0) == 0xE0              ? 3
                   : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4
                                                     : 0;
  // A sequence cut off by the end of the text is none: C3 A9 gives 2, a lone C3 gives 0.
  if (n == 0 || n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return n;
}

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  while (!s.empty()) {
    const auto c = static_cast<unsigned char>(s[0]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (const size_t n = utf8Length(s); n > 0) {
      out.append(s.substr(0, n));
      s.remove_prefix(n);
      continue;
    } else {
      // A byte that starts no sequence is replaced alone, and reading goes on with the very next
      // byte.
      out += '?';
    }
    s.remove_prefix(1);
  }
  out += '"';
}

}  // namespace

std::string withoutControls(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

void Crc32::update(const uint8_t* data, size_t n) {
  // The state is carried in crc_ between calls, so a file may be fed in blocks of any size,
  // provided they come in order.
  for (size_t i = 0; i < n; ++i) crc_ = kCrcTable[(crc_ ^ data[i]) & 0xFF] ^ (crc_ >> 8);
}

std::optional<uint32_t> fileCrc32(const std::string& path) {
  FileStream f = FileStream::open(path, "rb");  // regular files only, never blocking
  if (!f) return std::nullopt;
  Crc32 crc;
  uint8_t block[16384];
  for (size_t n; (n = f.read(block, sizeof block)) > 0;) crc.update(block, n);
  // A read of 0 ends the loop at the end of the file and on failure alike; this test keeps the sum
  // of a half-read file from being returned.
  if (f.error()) return std::nullopt;
  return crc.value();
}

std::string formatRunRecord(const RunRecord& r) {
  char field[64];
  std::string line = utcTime(r.when);
  line += "\tdevice=";
  line += withoutControls(r.device);
  if (r.serialNumber) {
    // Padded to five digits: 42 is written as 00042.
    std::snprintf(field, sizeof field, "\tprogrammer=%05u", static_cast<unsigned>(*r.serialNumber));
    line += field;
  } else {
    line += "\tprogrammer=none";
  }
  line += "\tloaded=";
  for (size_t i = 0; i < r.loaded.size(); ++i) {
    if (i > 0) line += ' ';
    line += withoutControls(r.loaded[i].name);
    if (r.loaded[i].crc) {
      // Eight digits with leading zeros: 0x1a2b is written as 00001a2b.
      std::snprintf(field, sizeof field, ":crc32=%08x", static_cast<unsigned>(*r.loaded[i].crc));
      line += field;
    } else {
      line += ":crc32=unreadable";
    }
  }
  line += "\tcommands=";
  for (size_t i = 0; i < r.commands.size(); ++i) {
    if (i > 0) line += "; ";
    line += withoutControls(r.commands[i]);
  }
  line += "\tresult=";
  line += resultWord(r.result);
  // These two fields are left out when they don't apply, while the JSON form writes both keys for
  // every run.
  if (r.serial) line += "\tserial=" + std::to_string(*r.serial);
  if (r.gang) line += "\tport=" + withoutControls(r.port);
  line += '\n';
  return line;
}

std::string formatRunRecordJson(const RunRecord& r) {
  char field[32];
  std::string line = "{\"time\":\"" + utcTime(r.when) + "\",\"device\":";
  appendJsonString(line, r.device);
  line += ",\"programmer\":";
  if (r.serialNumber) {
    // Written as a string, because a JSON number can't keep leading zeros.
    std::snprintf(field, sizeof field, "\"%05u\"", static_cast<unsigned>(*r.serialNumber));
    line += field;
  } else {
    line += "null";
  }
  line += ",\"files\":[";
  for (size_t i = 0; i < r.loaded.size(); ++i) {
    if (i > 0) line += ',';
    line += "{\"name\":";
    appendJsonString(line, r.loaded[i].name);
    if (r.loaded[i].crc) {
      std::snprintf(field, sizeof field, ",\"crc32\":\"%08x\"}", static_cast<unsigned>(*r.loaded[i].crc));
      line += field;
    } else {
      line += ",\"crc32\":null}";
    }
  }
  line += "],\"serial\":";
  line += r.serial ? std::to_string(*r.serial) : "null";
  line += ",\"lines\":[";
  for (size_t i = 0; i < r.commands.size(); ++i) {
    if (i > 0) line += ',';
    appendJsonString(line, r.commands[i]);
  }
  line += "],\"result\":\"";
  line += resultWord(r.result);
  line += "\",\"port\":";
  appendJsonString(line, r.port);
  line += "}\n";
  return line;
}

}  // namespace rz
