// JEDEC fuse files: the transmission-checksum scan, the reader of the fields
// this program knows (others are skipped to their '*'), and the writer.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "core/device_state.h"
#include "logic/logic_devices.h"
#include "texts/logic_texts.h"

namespace rz {
namespace {

constexpr int kStx = 0x02;
constexpr int kEtx = 0x03;
constexpr int kEnd = -1;

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// White space inside L and V fields, NUL included.
bool isFieldBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0; }
int hexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Bytes of the file with one byte of look-back, and the number forms of the
// fields.
class LogicDevices::JedecInput {
 public:
  explicit JedecInput(FileStream& f) : f_(f) {}

  int get() {
    if (back_ != kNone) {
      const int c = back_;
      back_ = kNone;
      return c;
    }
    return f_.get();
  }
  // There is room for one byte only; a second call before get() replaces the first.
  void unget(int c) { back_ = c; }

  // Up to and including the next '*', or to the end of the file.
  void skipField() {
    int c;
    do c = get();
    while (c != '*' && c != kEnd);
  }

  // An unsigned decimal after white space; the byte behind it stays unread.
  // Values too large for 32 bits stay at the largest.
  std::optional<uint32_t> decimal() {
    int c = skipSpace();
    if (c < '0' || c > '9') {
      unget(c);
      return std::nullopt;
    }
    uint64_t v = 0;
    // The 64-bit value has room for ten times the 32-bit limit plus a digit, so the clamp works
    // before anything can overflow.
    for (; c >= '0' && c <= '9'; c = get()) v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(c - '0'), UINT32_MAX);
    unget(c);
    return static_cast<uint32_t>(v);
  }

  // A hexadecimal number after white space: its low 16 bits and whether all
  // of its digits were zero.
  struct Hex {
    uint16_t low;
    bool zero;
  };
  std::optional<Hex> hex() {
    int c = skipSpace();
    if (hexDigit(c) < 0) {
      unget(c);
      return std::nullopt;
    }
    Hex h{0, true};
    for (int d; (d = hexDigit(c)) >= 0; c = get()) {
      // Older digits shift out at the top, so "12345" leaves 0x2345. "10000" leaves 0 in low but
      // zero is false, which tells it from a true zero.
      h.low = static_cast<uint16_t>(h.low << 4 | d);
      if (d != 0) h.zero = false;
    }
    unget(c);
    return h;
  }

 private:
  // Differs from kEnd, so the end of the file can be put back like a byte.
  static constexpr int kNone = -2;
  int skipSpace() {
    int c = get();
    while (isSpace(c)) c = get();
    return c;
  }
  FileStream& f_;
  int back_ = kNone;
};

// Looks for a block from STX to ETX followed by a hexadecimal sum, and compares that with the sum
// of the block's bytes, both marks included. On success the file is back at its start for
// readJedec().
int LogicDevices::scanJedecChecksum(FileStream& file) {
  if (!file.rewind()) return kLogicIoError;
  JedecInput in(file);
  for (;;) {
    int c;
    do c = in.get();
    while (c != kStx && c != kEnd);
    if (c == kEnd) break;
    uint16_t sum = kStx;
    do {
      c = in.get();
      if (c == kEnd) break;
      sum = static_cast<uint16_t>(sum + c);
    } while (c != kEtx);
    if (c == kEnd) break;
    const auto stated = in.hex();
    // No number behind this ETX, so the search goes on for another STX. The byte that ended the
    // attempt was put back and is seen again.
    if (!stated) continue;
    // Some tools write the sum with more than four digits: it counts modulo
    // 65536.
    if (stated->zero || stated->low == sum || !ports_.host.checkJedecChecksum()) {
      return file.rewind() ? kLogicOk : kLogicIoError;
    }
    return kLogicBadJedecChecksum;
  }
  if (file.error()) return kLogicIoError;
  return file.rewind() ? kLogicNotThisFormat : kLogicIoError;
}

int LogicDevices::readJedec(FileStream& file) {
  ReaderState st;
  // Until a P field says otherwise, the first character of a vector belongs to pin 1, the second
  // to pin 2 and so on.
  for (size_t i = 0; i < st.pinOrder.size(); ++i) st.pinOrder[i] = static_cast<uint8_t>(i + 1);
  st.fillValue = map_.geometry().blankFuseState;
  JedecInput in(file);
  const int r = parseJedec(in, st);
  // Runs whatever parseJedec() returned, so the vector count is also settled after a refusal or a
  // read error.
  settleVectors(st);
  return r;
}

void LogicDevices::settleVectors(const ReaderState& st) {
  // A count may have been announced by QV without any V field preparing the store; it must not
  // stand with no vectors behind it.
  if (st.vectorStoreUnprepared) {
    vectors_.setVectorCount(0);
  } else {
    vectors_.setVectorCount(std::min(vectors_.vectorCount(), vectors_.records()));
  }
}

int LogicDevices::parseJedec(JedecInput& in, ReaderState& st) {
  const LogicGeometry& g = map_.geometry();
  for (;;) {
    int c = in.get();
    if (c == kEnd) return kLogicIoError;
    if (c >= 'a' && c <= 'z') c -= 32;
    switch (c) {
      case ' ':
      case '\t':
      case '\r':
      case '\n':
        break;
      case kEtx:
        return kLogicOk;
      case 'F':
        // Any nonzero number means 1, and without a number the earlier fill value stays. The whole
        // map is filled at once, so F has to come before the L fields.
        if (const auto v = in.hex()) st.fillValue = v->zero ? 0 : 1;
        fillFuses(st.fillValue);
        st.noFillYet = false;
        in.skipField();
        break;
      case 'L': {
        // Without an F field, the first L field fills the map, so fuses that are not listed get
        // the fill value instead of their former state.
        if (st.noFillYet) {
          fillFuses(st.fillValue);
          st.noFillYet = false;
        }
        const auto first = in.decimal();
        if (!first) {
          in.skipField();
          break;
        }
        // 64 bits wide, so counting on from the largest 32-bit start cannot wrap round to fuse 0.
        // Fuses past the end of the map are counted but not set.
        uint64_t n = *first;
        for (;;) {
          const int ch = in.get();
          if (isFieldBlank(ch)) continue;
          if (ch == '0' || ch == '1') {
            if (n < g.fuseCount) setFuse(ch & 1, static_cast<uint32_t>(n));
            ++n;
            continue;
          }
          if (ch != '*') in.skipField();
          break;
        }
        break;
      }
      case 'Q': {
        // The letter after Q keeps its case: "Qf" is not the fuse count.
        const int what = in.get();
        if (what == 'F' || what == 'P') {
          const auto v = in.decimal();
          const uint32_t expected = what == 'F' ? g.fuseCount : g.pinCount;
          if (v && *v != expected && !askContinue(what == 'F' ? texts_.fuseCountMismatch : texts_.pinCountMismatch))
            return kLogicRefused;
        } else if (what == 'V') {
          if (const auto v = in.decimal())
            vectors_.setVectorCount(static_cast<int>(std::min<uint32_t>(*v, TestVectorStore::kMaxVectors)));
        }
        if (what != '*') in.skipField();
        break;
      }
      case 'P':
        for (size_t i = 0; i < st.pinOrder.size(); ++i) {
          const auto pin = in.decimal();
          if (!pin) break;
          // Limited before narrowing: 257 would otherwise turn into pin 1.
          st.pinOrder[i] = static_cast<uint8_t>(std::min<uint32_t>(*pin, 255));
        }
        in.skipField();
        break;
      case 'V': {
        const int r = readVectorField(in, st);
        if (r != kLogicOk) return r;
        break;
      }
      case 'X': {
        const int d = in.get();
        // Takes the low bit of the digit. The value is handed over when the first V field prepares
        // the store, so X has to come before it.
        vectorDefault_ = (d - '0') & 1;
        if (d != '*') in.skipField();
        break;
      }
      default:
        // The STX byte lands here too, which skips the header text up to its '*'.
        in.skipField();
        break;
    }
  }
}

int LogicDevices::readVectorField(JedecInput& in, ReaderState& st) {
  const int pins = std::min<int>(map_.geometry().pinCount, FuseMap::kMaxPins);
  // Preparation waits for the first V field, so that a QV count and an X default read before it
  // are taken into account.
  if (st.vectorStoreUnprepared) {
    if (vectors_.vectorCount() < 1) {
      if (!askContinue(texts_.noVectorCount)) return kLogicRefused;
      in.skipField();
      return kLogicOk;
    }
    const TestVectorStore::Prepared p = vectors_.prepare(pins, static_cast<char>('0' + vectorDefault_));
    if (p == TestVectorStore::Prepared::NoMemory || p == TestVectorStore::Prepared::NoFile) {
      // The vectors of this file are dropped without the skipping warning.
      st.skipWarningDue = false;
      if (p == TestVectorStore::Prepared::NoFile && !askContinue(texts_.cantOpenVectorFile)) return kLogicRefused;
    }
    st.vectorStoreUnprepared = false;
  }
  const auto number = in.decimal();
  if (!number) {
    in.skipField();
    return kLogicOk;
  }
  const uint32_t j = *number;
  const uint32_t room = static_cast<uint32_t>(std::min(vectors_.vectorCount(), vectors_.records()));
  // Vector numbers start at 1. The warning for numbers past the room is given once a file, while
  // number 0 is skipped silently.
  if (j == 0 || j > room) {
    if (j > room && st.skipWarningDue) {
      ports_.ui.showMessage(MessageKind::Warning, texts_.skippingVectors);
      st.skipWarningDue = false;
    }
    in.skipField();
    return kLogicOk;
  }
  int c = in.get();
  while (isFieldBlank(c)) c = in.get();
  std::array<char, FuseMap::kMaxPins> chars{};
  int n = 0;
  while (c != '*' && c != kEnd && n < pins) {
    chars[static_cast<size_t>(n++)] = static_cast<char>(c);
    c = in.get();
  }
  const int index = static_cast<int>(j - 1);
  if (vectors_.mode() == TestVectorStore::Mode::Memory) {
    for (int i = 0; i < n; ++i) {
      const int pin = st.pinOrder[static_cast<size_t>(i)];
      // With 5 as the first entry of pinOrder, the first character goes to position 4. Pins the
      // device does not have are passed over.
      if (pin >= 1 && pin <= pins) vectors_.put(index, pin - 1, chars[static_cast<size_t>(i)]);
    }
  } else if (!vectors_.write(index, chars.data(), n)) {
    ports_.fileErrors.report_file_error(kWriteTmpFileError);
    // A count of 0 leaves no room, so later vectors are skipped without a warning, and the fuses
    // still load because the result stays kLogicOk.
    vectors_.setVectorCount(0);
    st.skipWarningDue = false;
  }
  if (c != '*') in.skipField();
  return kLogicOk;
}

// Adds the map up as bytes of eight fuses, the lowest number in bit 0. With fuses 0, 2 and 9 set,
// the bytes are 5 and 2 and the sum is 7. Missing fuses in the last byte count as 0.
uint16_t LogicDevices::fuseChecksum() {
  const uint32_t count = map_.geometry().fuseCount;
  uint16_t sum = 0;
  for (uint32_t n = 0; n < count; n += 8) {
    uint8_t byte = 0;
    for (uint32_t b = 0; b < 8 && n + b < count; ++b) {
      if (testFuse(n + b)) byte = static_cast<uint8_t>(byte | 1u << b);
    }
    sum = static_cast<uint16_t>(sum + byte);
  }
  return sum;
}

int LogicDevices::writeJedec(FileStream& file) {
  const LogicGeometry& g = map_.geometry();
  // The text is built in memory because the closing checksum covers all of it from STX to ETX.
  std::string out;
  out.reserve(g.fuseCount + 3u * (g.fuseCount / std::max<uint16_t>(g.rowLength, 1)) + 128);
  out += static_cast<char>(kStx);
  out += "REZOZ(tm) Version 3.20 JeDec file for: ";
  out += dev_.dev_name;
  out += "\r\n*\r\nQF";
  out += std::to_string(g.fuseCount);
  out += "*\r\nF0*\r\nL0";
  for (uint32_t n = 0; n < g.fuseCount; ++n) {
    // A row length of 0 is tested first to avoid a division by zero; the fuses then follow on one
    // line.
    if (g.rowLength != 0 && n % g.rowLength == 0) out += "\r\n";
    out += testFuse(n) ? '1' : '0';
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", fuseChecksum());
  out += "*\r\nC";
  out += hex;
  out += '*';
  out += static_cast<char>(kEtx);
  uint16_t sum = 0;
  // Summed before its own digits are appended. The cast keeps bytes above 127 in the device name
  // from counting as negative.
  for (const char ch : out) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(ch));
  std::snprintf(hex, sizeof hex, "%04X", sum);
  out += hex;
  out += "\r\n";
  file.write(out.data(), out.size());
  // A full disk shows at the flush.
  return file.flush() ? 0 : 1;
}

}  // namespace rz
