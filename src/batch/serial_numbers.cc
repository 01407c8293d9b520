/*
 * Turns the text of a serial number option into a SerialSpec, and a number into the bytes that go
 * into the image. All numeric text goes through number(), which takes the whole text or nothing.
 * encodeSerial counts on a width of 1 to 8, the range parseSerialSpec lets through.
 */
#include "batch/serial_numbers.h"

#include <algorithm>
#include <charconv>

namespace rz {
namespace {

template <typename T>
std::optional<T> number(std::string_view text, int base) {
  T value = 0;
  if (text.empty()) return std::nullopt;
  // from_chars takes no leading blanks or plus sign and reports overflow in ec; the end test
  // refuses trailing characters, so 12x gives nothing rather than 12.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<uint32_t> addressOf(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return number<uint32_t>(text.substr(2), 16);
  return number<uint32_t>(text, 10);
}

}  // namespace

std::optional<SerialSpec> parseSerialSpec(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t comma; (comma = text.find(',')) != std::string_view::npos; text.remove_prefix(comma + 1))
    parts.push_back(text.substr(0, comma));
  // What follows the last comma is a part too, so a trailing comma yields an empty part, which is
  // refused below.
  parts.push_back(text);
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  SerialSpec spec;
  const auto address = addressOf(parts[0]);
  const auto width = number<int>(parts[1], 10);
  if (!address || !width || *width < 1 || *width > 8) return std::nullopt;
  spec.address = *address;
  spec.width = *width;
  if (parts.size() == 3) {
    const std::string_view f = parts[2];
    if (f == "le") {
      spec.format = SerialSpec::Format::LittleEndian;
    } else if (f == "be") {
      spec.format = SerialSpec::Format::BigEndian;
    } else if (f == "bcd") {
      spec.format = SerialSpec::Format::Bcd;
    } else if (f == "ascii") {
      spec.format = SerialSpec::Format::Ascii;
    } else {
      return std::nullopt;
    }
  }
  return spec;
}

std::optional<uint64_t> parseSerialStart(std::string_view text) { return number<uint64_t>(text, 10); }

std::optional<std::vector<uint8_t>> encodeSerial(const SerialSpec& spec, uint64_t value) {
  const size_t width = static_cast<size_t>(spec.width);
  std::vector<uint8_t> out(width, 0);
  switch (spec.format) {
    case SerialSpec::Format::LittleEndian:
    case SerialSpec::Format::BigEndian: {
      // Shifting by 64 bits would be undefined, so width 8, where any value fits, skips the test.
      // At width 2, 65536 >> 16 is 1 and is refused.
      if (width < 8 && value >> (8 * width) != 0) return std::nullopt;
      for (size_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
      if (spec.format == SerialSpec::Format::BigEndian) std::reverse(out.begin(), out.end());
      return out;
    }
    case SerialSpec::Format::Bcd:
      // Two digits a byte, the last byte holding the lowest two.
      for (size_t i = width; i-- > 0;) {
        // 1234 at width 2 puts 0x34 in the last byte, then 0x12 in the first.
        out[i] = static_cast<uint8_t>(value % 10 | (value / 10 % 10) << 4);
        value /= 100;
      }
      break;
    case SerialSpec::Format::Ascii:
      for (size_t i = width; i-- > 0;) {
        out[i] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
      }
      break;
  }
  // Digits left over did not fit: 12345 in two BCD bytes leaves 1.
  if (value != 0) return std::nullopt;
  return out;
}

}  // namespace rz
