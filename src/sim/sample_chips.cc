/*
 * Builds a small set of chip models, from EPROM and flash to microcontrollers, RAM and a PAL, by
 * passing fixed device records through chipModelFor.
 */
#include "core/device_table.h"
#include "sim/chip_model.h"

namespace rz {

std::vector<ChipModel> sampleChips() {
  // The values are positional, so a new row must follow the field order of DeviceRecord. The table
  // is built once, but each call returns a fresh vector.
  static const DeviceRecord rows[] = {
      {"27C256", 32768, "256", 8, 0x82, 0x0000, "27256", 5, kEprom, 2},
      {"27C512", 65536, "512", 8, 0x82, 0x0000, "27512", 5, kEprom, 2},
      {"M27C4001", 524288, "040", 8, 0x82, 0x0000, "27c4001", 10, kEprom, 2},
      {"AT28C256", 32768, "256", 8, 0x82, 0x0010, "28c256", 3, kEeprom, 3},
      {"AT24C16", 2048, "016", 8, 0x80, 0x0010, "24c16", 3, kEeprom, 4},
      {"Am29F040", 524288, "040", 8, 0x82, 0x0240, "29f040", 2, kFlash, 5},
      {"AT89C51", 4096, "051", 8, 0x83, 0x0013, "89c51", 3, kMcu8751, 6},
      {"87C196KB", 16384, "196", 16, 0x83, 0x0003, "87c196kb", 5, kMcu87C196, 6},
      {"62256", 32768, "256", 8, 0x80, 0x0000, "62256", 4, kRam, 7},
      {"PAL16L8", 256, "jed", 0, 0x20, 0x0001, "pal16", 13, kPal20, 9},
  };
  std::vector<ChipModel> chips;
  for (const auto& r : rows) chips.push_back(chipModelFor(r, nullptr));
  return chips;
}

}  // namespace rz
