// The erase sectors (or blocks) of a flash device, numbered as the erase and
// protection commands number them. The program's sector lists and the
// simulated chip both lay them out from here.
#pragma once
#include <array>
#include <cstdint>

namespace rz {

struct FlashSector {
  uint32_t start;  // buffer bytes
  uint32_t size;
};

struct FlashSectors {
  static constexpr int kMax = 32;
  std::array<FlashSector, kMax> sector{};
  int count = 0;
  uint32_t deviceSize = 0;
};

// The sectors of the layout the name's fragments choose (the first that the
// name contains), sector 0 at the bottom, or at the top for top-boot parts;
// the 64 KiB blocks of the range-erased parts. No sectors when no layout
// fits the name or the device is too small for it.
FlashSectors flashSectors(const char* name, uint32_t imageSize);

}  // namespace rz
