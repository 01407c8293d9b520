// The current-device state: derived from the selected device row by device
// set-up and read by the buffer store, the files, the editors and operations.
#pragma once
#include <array>
#include <cstdint>

#include "core/device_family.h"

namespace rz {

struct DeviceState {
  const char* dev_name = "";
  uint32_t dev_size = 8192;  // buffer bytes of the device image
  const char* dev_extension = "";
  uint16_t even_mask = 0xFFFF;
  uint16_t odd_mask = 0x00FF;
  uint8_t blank_value = 0xFF;
  uint16_t dev_jedec_only = 0;
  uint16_t dev_array_pal = 0;
  uint16_t dev_ident_bytes = 0;
  uint16_t dev_features = 0;
  uint16_t key_blocks = 0;  // 0, 2, 4 or 8 blocks of 16 bytes
  DeviceKind dev_kind = kBipolarProm;
  const DeviceFamily* dev_family = &deviceFamily(kBipolarProm);  // of dev_kind, set with it
  int32_t dev_base = 0;                                          // 8192 for the 87C196 kind
  uint16_t window_size = 4096;                                   // min(4096, dev_size)
  int16_t config_entry = -1;                                     // row of the PIC configuration table, -1 when none
  uint16_t config_size = 0;                                      // PIC: 2, or 14 for PIC17
  int32_t config_address = 0;
  uint16_t id_address = 0;
  uint16_t aux_size = 0;  // PIC data EEPROM image bytes, at most 512
  std::array<uint8_t, 20> chip_signature{};
  uint8_t chip_signature_valid = 0;
  uint16_t pld_ident_capable = 0;

  // Side images: PIC data EEPROM, encryption array or security keys; and the
  // PIC configuration bytes (the first 14 used).
  std::array<uint8_t, 512> aux_image{};
  std::array<uint8_t, 16> config_image{};

  const DeviceFamily& family() const { return *dev_family; }
  void setKind(DeviceKind kind) {
    dev_kind = kind;
    dev_family = &deviceFamily(kind);
  }
  // The masks of the buffer's bytes for cells of `bits` data bits: a cell of
  // more than 8 bits spans an even (low) and an odd (high) byte.
  void setDataWidth(int bits) {
    const uint16_t v = static_cast<uint16_t>(bits >= 16 ? 0xFFFF : (1u << bits) - 1);
    even_mask = v;
    odd_mask = static_cast<uint16_t>(v >> 8);
    if (odd_mask == 0) {
      odd_mask = v;
      even_mask = static_cast<uint16_t>(v | (v << 8));
    }
  }
};

// Bit of display_mode that marks word mode (16-bit cells).
inline constexpr uint16_t kWordModeBit = 0x04;

}  // namespace rz
