/*
 * Builds the one-line record of a run and the file checksums that go into it. formatRunRecord
 * joins the fields with tabs and passes names and commands through withoutControls, so that a tab
 * or line break inside them cannot split the record. fileCrc32 reads a file in blocks and feeds
 * them to a Crc32, whose register carries over from block to block.
 */
#include "batch/run_record.h"

#include <array>
#include <cstdio>

#include "buffer/file_stream.h"

namespace rz {
namespace {

// Entry i is the effect of eight single-bit steps on the byte i: 128 shifts down to 1 in seven
// steps, and the eighth yields 0xEDB88320.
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
      break;
  }
  return "error";
}

}  // namespace

std::string withoutControls(std::string_view text) {
  std::string out(text);
  // The cast matters where char is signed: bytes from 0x80 up would count as negative and be
  // replaced too.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

void Crc32::update(const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) crc_ = kCrcTable[(crc_ ^ data[i]) & 0xFF] ^ (crc_ >> 8);
}

std::optional<uint32_t> fileCrc32(const std::string& path) {
  FileStream f = FileStream::open(path, "rb");  // regular files only, never blocking
  if (!f) return std::nullopt;
  Crc32 crc;
  uint8_t block[16384];
  for (size_t n; (n = f.read(block, sizeof block)) > 0;) crc.update(block, n);
  // A count of 0 ends the loop at the end of the file and on an error alike; only error() tells
  // them apart. An empty file gives the checksum 0.
  if (f.error()) return std::nullopt;
  return crc.value();
}

std::string formatRunRecord(const RunRecord& r) {
  char field[64];
  std::tm utc{};
  if (const std::tm* t = std::gmtime(&r.when)) utc = *t;
  std::strftime(field, sizeof field, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = field;
  line += "\tdevice=";
  line += withoutControls(r.device);
  if (r.serialNumber) {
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
  line += '\n';
  return line;
}

}  // namespace rz
