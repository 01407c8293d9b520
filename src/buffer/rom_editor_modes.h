// Shared by the ROM editor's drawing and its keys.
#pragma once
#include <cstdint>

namespace rz::romed {

// Bits of display_mode.
inline constexpr uint8_t kHexBit = 0x01;
inline constexpr uint8_t kAsciiBit = 0x02;
inline constexpr uint8_t kWordBit = 0x04;

// Value of a hexadecimal digit (either case), or -1.
constexpr int hexValue(uint16_t k) {
  if (k >= '0' && k <= '9') return k - '0';
  if (k >= 'A' && k <= 'F') return k - 'A' + 10;
  if (k >= 'a' && k <= 'f') return k - 'a' + 10;
  return -1;
}

}  // namespace rz::romed
