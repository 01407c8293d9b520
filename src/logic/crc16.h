// CRC-16/X-25 (reflected polynomial 0x8408, start 0xFFFF, result
// complemented) of the POF files; "123456789" gives 0x906E.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rz {

class Crc16X25 {
 public:
  void update(uint8_t byte) {
    crc_ ^= byte;
    for (int i = 0; i < 8; ++i)
      crc_ = (crc_ & 1) != 0 ? static_cast<uint16_t>((crc_ >> 1) ^ 0x8408) : static_cast<uint16_t>(crc_ >> 1);
  }
  void update(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) update(p[i]);
  }
  uint16_t value() const { return static_cast<uint16_t>(~crc_); }

 private:
  uint16_t crc_ = 0xFFFF;
};

}  // namespace rz
