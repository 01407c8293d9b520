/*
 * Keeps the working copy of the parameter tables, turns the table of the selected device into the
 * byte block for programming, and converts voltages between text and code. ParamStore starts from
 * the built-in tables; param_base_load overwrites single tables from a file and param_base_save
 * writes them all out. build_parameter_block finds the table by device name and replaces values
 * that stand at their maximum with values from the chip signature. It uses up the signature's
 * valid flag, so the signature must be read again before the next block if it is to count.
 */
#include "ops/parameters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

#include "core/byte_order.h"
#include "logic/family_tables.h"
#include "ports/ui_port.h"
#include "texts/params_texts.h"

namespace rz {
namespace {

constexpr int64_t kMicroVoltsPerCode = 10092;  // in units of 10 uV
// With this offset code 0 is -0.83496 V. V() in param_tables.cc repeats both numbers.
constexpr int64_t kZeroOffset = 83496;

// What "%d"/"%ld" take from the front of a text: blanks, a sign, digits.
// Saturates instead of overflowing; nullopt when no digit follows.
std::optional<int64_t> scan_number(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
  int64_t n = 0;
  // The cap is applied after each digit, so n * 10 stays near ten million at most however long the
  // text is.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = std::min<int64_t>(n * 10 + (s[i] - '0'), 1000000);
  return negative ? -n : n;
}

constexpr PldSignatureRecord kPldSignatures[] = {
    {1, {0x39, 0x35, 0x00, 0x00, 0xF3, 0xCF}, {0x46, 0x37, 0x3C, 0x6B, 0x6B}},
    {1, {0x39, 0x35, 0x00, 0x00, 0xF4, 0xCF}, {0x46, 0x37, 0x3C, 0x6B, 0x6B}},
    {1, {0x39, 0x35, 0x00, 0x00, 0xF5, 0xCF}, {0x46, 0x37, 0x3C, 0x6B, 0x6B}},
    {1, {0x39, 0x35, 0x00, 0x00, 0xF6, 0xCF}, {0x46, 0x37, 0x3C, 0x6B, 0x6B}},
    {0, {0x38, 0x37, 0x00, 0x00, 0xF7, 0xEF}, {0x44, 0x37, 0x3C, 0x6B, 0x87}},
    {0, {0x39, 0x30, 0x00, 0x00, 0xFE, 0x7F}, {0x44, 0x37, 0x3C, 0x6B, 0x87}},
    {1, {0x38, 0x39, 0x00, 0x00, 0xFB, 0xDF}, {0x3A, 0x53, 0x56, 0x84, 0x93}},
    {0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x3A, 0x3A, 0x3A, 0x6B, 0x84}},
};
// Has the same keys as some records above but other voltages: 39 35 .. F3 CF starts with 0x44 here
// and with 0x46 there.
constexpr PldSignatureRecord kPldSignaturesEp910[] = {
    {0, {0x38, 0x37, 0x00, 0x00, 0xF7, 0xEF}, {0x44, 0x35, 0x35, 0x6B, 0x87}},
    {1, {0x39, 0x35, 0x00, 0x00, 0xF3, 0xCF}, {0x44, 0x35, 0x35, 0x6B, 0x6B}},
    {1, {0x39, 0x35, 0x00, 0x00, 0xF4, 0xCF}, {0x44, 0x35, 0x35, 0x6B, 0x6B}},
    {1, {0x39, 0x35, 0x00, 0x00, 0xF6, 0xCF}, {0x44, 0x35, 0x35, 0x6B, 0x6B}},
    {0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x3A, 0x3A, 0x3A, 0x6B, 0x84}},
};

// Voltages of the AutoId programming voltage (kind 11), by signature byte 12 & 7.
constexpr int kAutoVppCentivolts[8] = {1125, 1150, 1175, 1200, 1225, 1250, 1275, 1300};

class BlockWriter {
 public:
  explicit BlockWriter(std::span<uint8_t, kParamBlockSize> out) : out_(out) {}
  // The largest set needs 12 + 3 + 2 x 11 bytes, far below the buffer.
  void put(uint8_t b) {
    // Bytes beyond the buffer are dropped silently, so a larger set would need a larger
    // kParamBlockSize.
    if (n_ < out_.size()) out_[n_++] = b;
  }
  size_t size() const { return n_; }

 private:
  std::span<uint8_t, kParamBlockSize> out_;
  size_t n_ = 1;  // byte 0 is the length
};

void put16(std::ostream& out, int v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  out.write(b, 2);
}

bool read_exact(std::istream& in, void* dst, size_t n) {
  in.read(static_cast<char*>(dst), static_cast<std::streamsize>(n));
  return static_cast<size_t>(in.gcount()) == n;
}

}  // namespace

// Code 58 gives 58 x 10092 - 83496 = 501840, shown as " 5.02": a typed 5.00 comes back as the
// nearest step.
std::string voltage_to_text(int code) {
  int64_t b = int64_t{code} * kMicroVoltsPerCode - kZeroOffset;
  const bool negative = b < 0;
  if (negative) b = -b;
  int64_t volts = b / 100000;
  int64_t hundredths = (b % 100000) / 1000 + ((b % 1000) > 499 ? 1 : 0);
  // Rounding can turn 99 into 100, which must carry into the volts to keep two decimals.
  if (hundredths >= 100) {
    ++volts;
    hundredths -= 100;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, negative ? "-%lld.%02lld" : "%2lld.%02lld", static_cast<long long>(volts),
                static_cast<long long>(hundredths));
  return buf;
}

int text_to_voltage(std::string_view text) {
  const size_t dot = text.find('.');
  const int64_t volts = scan_number(text.substr(0, dot)).value_or(0);
  int64_t fraction = 0;
  if (dot != std::string_view::npos) {
    // Padding with zeros gives each digit its place value: "12.5" becomes 50000, and b = 1200000 +
    // 50000 + 83496 gives code 132. Digits after the fifth are ignored.
    char digits[5] = {'0', '0', '0', '0', '0'};
    std::string_view after = text.substr(dot + 1);
    for (size_t i = 0; i < 5 && i < after.size(); ++i) digits[i] = after[i];
    fraction = scan_number(std::string_view(digits, 5)).value_or(0);
  }
  const int64_t b = volts * 100000 + fraction + kZeroOffset;
  int64_t code = b / kMicroVoltsPerCode;
  if (b % kMicroVoltsPerCode > 5046) ++code;
  return static_cast<int>(code);
}

// For 50 ms, t is 50000 and the count 49975 x 11 / 12 + 6 = 45816; for 4 units of 25 us it is 74.
// Only 16 bits are kept, so 71 ms still fits but 72 ms would wrap to 447.
uint16_t pulse_count(int kind, int v) {
  const int32_t t = kind == kKindPulseMs ? v * 1000 : v * 25;
  const int32_t w = ((t - 25) * 11) / 12 + 6;
  return static_cast<uint16_t>(w & 0xFFFF);
}

std::span<const PldSignatureRecord> pld_signature_table(int pldType) {
  if (pldType == kPldEp910) return kPldSignaturesEp910;
  return kPldSignatures;
}

const PldSignatureRecord& find_pld_signature(int pldType, const std::array<uint8_t, 20>& signature,
                                             bool signatureValid) {
  std::array<uint8_t, 6> key;
  std::copy(signature.begin() + 6, signature.begin() + 12, key.begin());
  // The tables store 0 for this byte, so it must be cleared or no record would match.
  key[3] = 0;  // signature byte 9
  // A first byte of 0 matches no real record, so an invalid signature ends at the last record.
  if (!signatureValid) key[0] = 0;
  for (const PldSignatureRecord& r : pld_signature_table(pldType))
    if (r.signature[0] == 0 || r.signature == key) return r;
  return pld_signature_table(pldType).back();
}

ParamStore::ParamStore(const ParamsTexts& texts, UiPort& ui)
    : texts_(texts), ui_(ui), tables_(default_param_tables().begin(), default_param_tables().end()) {}

int ParamStore::index_of(std::string_view name) const {
  for (size_t i = 0; i < tables_.size(); ++i)
    if (name == tables_[i].name) return static_cast<int>(i);
  return -1;
}

// A null name is searched as an empty one. On failure current_ keeps the table found before.
int ParamStore::find_param_table(const DeviceState& dev) {
  const char* name = dev.dev_name ? dev.dev_name : "";
  const int index = index_of(name);
  if (index < 0) {
    ui_.showMessage(MessageKind::Error, textWithName(texts_.noParamTable, name));
    return -1;
  }
  current_ = index;
  return index;
}

// Layout: length, key padded with blanks, set number, middle voltages, then the value lines.
// Returns the length without byte 0, or -1 for an unknown device, in which case out and the
// signature flag are left alone.
int ParamStore::build_parameter_block(std::span<uint8_t, kParamBlockSize> out, DeviceState& dev,
                                      const ParamBlockRequest& request) {
  const int index = find_param_table(dev);
  if (index < 0) return -1;
  const ParamTable& t = tables_[static_cast<size_t>(index)];
  const ParamSet& set = param_sets()[t.set];
  const bool sigValid = dev.chip_signature_valid != 0;
  const auto& sig = dev.chip_signature;

  BlockWriter w(out);
  for (int i = 0; i < kParamKeyLength; ++i)
    w.put(static_cast<size_t>(i) < request.parameterKey.size() ? static_cast<uint8_t>(request.parameterKey[i])
                                                               : uint8_t{' '});
  w.put(static_cast<uint8_t>(t.set));
  for (int i = 0; i < set.voltageCount(); ++i) w.put(t.voltages[static_cast<size_t>(i)][1]);

  // Looked up at the first line that needs it and then kept, so switchFuseLayout is called at most
  // once per block.
  const PldSignatureRecord* pld = nullptr;
  for (int line = set.voltageCount(); line < set.lines; ++line) {
    const ParamLine p = param_line(t, line);
    const uint8_t v = t.values[static_cast<size_t>(p.index)];
    // Only the line maximum means AutoId; any lower value is sent as it stands.
    const bool autoId = p.kind >= kKindAutoVpp && p.kind <= kKindAutoEpmVpp && v == p.max;
    if (p.kind == kKindPulseMs || p.kind == kKindPulseMks25) {
      // Pulses take two bytes, low byte first: 50 ms is 45816, sent as F8 B2.
      const uint16_t count = pulse_count(p.kind, v);
      w.put(static_cast<uint8_t>(count & 0xFF));
      w.put(static_cast<uint8_t>(count >> 8));
      continue;
    }
    if (!autoId) {
      w.put(v);
      continue;
    }
    switch (p.kind) {
      case kKindAutoVpp: {
        // The mask keeps the index inside the eight entries. Without a valid signature, entry 3
        // gives 12.00 V.
        const int k = sigValid ? (sig[12] & 7) : 3;
        char text[16];
        // Going through text gives the same rounding as a typed voltage: 1275 becomes "12.75" and
        // then code 135.
        std::snprintf(text, sizeof text, "%02d.%02d", kAutoVppCentivolts[k] / 100, kAutoVppCentivolts[k] % 100);
        w.put(static_cast<uint8_t>(text_to_voltage(text)));
        break;
      }
      case kKindAutoErase:
        w.put(sigValid ? static_cast<uint8_t>(sig[10] & 7) : uint8_t{6});
        break;
      case kKindAutoPulse:
        w.put(sigValid ? static_cast<uint8_t>(sig[11] & 0x1F) : uint8_t{10});
        break;
      case kKindAutoEpmVpp:
        // 58 is 5.00 V and 127 is 12.00 V.
        w.put(sigValid && sig[2] == 5 ? uint8_t{58} : uint8_t{127});
        break;
      default: {  // kinds 14, 15: lines 1-5 of the PLD sets
        if (!pld) {
          pld = &find_pld_signature(request.pldType, sig, sigValid);
          if (request.switchFuseLayout) request.switchFuseLayout(pld->variant);
        }
        w.put(line < 5 ? pld->values[static_cast<size_t>(line)] : v);
        break;
      }
    }
  }
  out[0] = static_cast<uint8_t>(w.size() - 1);
  dev.chip_signature_valid = 0;
  return out[0];
}

bool ParamStore::param_base_save(std::ostream& out) const {
  out.write(kParamFileHeader, sizeof kParamFileHeader);
  for (const ParamTable& t : tables_) {
    // A name of ten or more characters fills the field and has no closing zero.
    char name[kParamFileNameBytes] = {};
    for (size_t i = 0; i < sizeof name && t.name[i] != '\0'; ++i) name[i] = t.name[i];
    out.write(name, sizeof name);
    const ParamSet& set = param_sets()[t.set];
    put16(out, t.set);
    put16(out, set.lines);
    put16(out, set.valueCount());
    put16(out, set.voltageCount());
    out.put(static_cast<char>(kParamValueBytes));
    out.write(reinterpret_cast<const char*>(t.values.data()), kParamValueBytes);
    for (int i = 0; i < set.voltageCount(); ++i)
      out.write(reinterpret_cast<const char*>(t.voltages[static_cast<size_t>(i)].data()), 3);
  }
  // Flushing first lets a failed write of buffered data show in the result.
  out.flush();
  return static_cast<bool>(out);
}

// A name of fewer than 10 bytes names one table exactly. Ten bytes are the
// first ten characters of a name that may be longer and shared with others
// ("ATmega603L" and "ATmega603L(S)"): the file lists tables in table order, so
// the n-th such record belongs to the n-th table with that prefix.
int ParamStore::match_record(const char* name, size_t length, std::vector<bool>& taken) const {
  const std::string_view read(name, length);
  for (size_t i = 0; i < tables_.size(); ++i) {
    const std::string_view table(tables_[i].name);
    if (length < kParamFileNameBytes) {
      if (table == read) return static_cast<int>(i);
    } else if (!taken[i] && table.substr(0, kParamFileNameBytes) == read) {
      // Marked even if the record is rejected later, so the next record with this prefix still
      // goes to the next table.
      taken[i] = true;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Returns 0 when done, 1 for a read error or a cut-off record, 2 for a wrong header. Tables change
// record by record, so those read before an error stay changed.
int ParamStore::param_base_load(std::istream& in, bool interactive) {
  char header[sizeof kParamFileHeader];
  if (!read_exact(in, header, sizeof header) || std::memcmp(header, kParamFileHeader, sizeof header) != 0) {
    if (interactive) ui_.showMessage(MessageKind::Error, texts_.badVersion);
    return 2;
  }
  std::vector<bool> taken(tables_.size());
  for (int records = 0; records < kParamFileMaxRecords; ++records) {
    char name[kParamFileNameBytes];
    // Running out of data at a name is the normal end of the file.
    if (!read_exact(in, name, sizeof name)) return in.bad() ? 1 : 0;
    uint8_t head[9];  // set, lines, values, voltages (16-bit each), n
    if (!read_exact(in, head, sizeof head)) return 1;
    const int setIndex = le16(head), lines = le16(head + 2), valueCount = le16(head + 4), voltageCount = le16(head + 6),
              n = head[8];
    const int size = n + 3 * voltageCount;
    // Ends the load with what was read so far and protects the fixed buffer below.
    if (size > kParamFileRecordLimit) return 0;
    uint8_t record[kParamFileRecordLimit];
    if (!read_exact(in, record, static_cast<size_t>(size))) return 1;

    const size_t length = static_cast<size_t>(std::find(name, name + sizeof name, '\0') - name);
    const int index = match_record(name, length, taken);
    // The whole record has been read by now, so skipping it leaves the stream at the next name.
    if (index < 0) continue;
    ParamTable& t = tables_[static_cast<size_t>(index)];
    const ParamSet& set = param_sets()[t.set];
    // The layout must match the current set exactly; only n may be larger, and the extra value
    // bytes are skipped because the voltages start at record + n.
    if (setIndex != t.set || lines != set.lines || valueCount != set.valueCount() ||
        voltageCount != set.voltageCount() || n < kParamValueBytes)
      continue;
    // Values are indexes (algorithm groups, pulse tables): take only a record
    // the set's limits allow, as the editor would have left it.
    bool inLimits = true;
    for (int i = 0; i < set.valueCount(); ++i) {
      const ParamDescriptor& d = set.values[static_cast<size_t>(i)];
      inLimits = inLimits && record[i] >= d.min && record[i] <= d.max;
    }
    if (!inLimits) continue;
    std::copy(record, record + kParamValueBytes, t.values.begin());
    for (int i = 0; i < voltageCount; ++i)
      std::copy(record + n + 3 * i, record + n + 3 * i + 3, t.voltages[static_cast<size_t>(i)].begin());
  }
  return 0;
}

}  // namespace rz
