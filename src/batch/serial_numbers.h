// Serial numbers put into each chip's image: where, how wide, in what form.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

struct SerialSpec {
  enum class Format { LittleEndian, BigEndian, Bcd, Ascii };
  uint32_t address = 0;
  int width = 0;  // bytes, 1-8
  Format format = Format::LittleEndian;
};

// "ADDR,WIDTH[,FORMAT]": ADDR decimal or 0x-hex, WIDTH 1-8, FORMAT le (the
// default), be, bcd or ascii. Nothing for anything else.
std::optional<SerialSpec> parseSerialSpec(std::string_view text);

// A decimal count: the --serial-start value.
std::optional<uint64_t> parseSerialStart(std::string_view text);

// The bytes `number` takes in the form asked for, or nothing when it does not
// fit the width: le/be binary, bcd packed with the most significant digit
// first, ascii decimal digits padded with zeros.
std::optional<std::vector<uint8_t>> encodeSerial(const SerialSpec& spec, uint64_t number);

}  // namespace rz
