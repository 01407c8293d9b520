/*
 * Works out where the erase sectors of a flash device lie from its name and image size alone. A
 * range-erased name gets equal blocks. Other names take the first table row whose trait they have,
 * and its sizes are stacked up from the bottom or, for top-boot names, down from the top.
 */
#include "core/flash_sectors.h"

#include <initializer_list>

#include "core/device_family.h"

namespace rz {
namespace {

struct Layout {
  NameTrait trait;
  std::initializer_list<uint16_t> kib;  // from the bottom of the device
};

// Looked for in this order.
const Layout kLayouts[] = {
    {NameTrait::Sectors8k, {8}},
    {NameTrait::Sectors16x8, {16, 16, 16, 16, 16, 16, 16, 16}},
    {NameTrait::Sectors64x8, {64, 64, 64, 64, 64, 64, 64, 64}},
    {NameTrait::Sectors29f100, {16, 8, 8, 32, 64}},
    {NameTrait::Sectors29f200, {16, 8, 8, 32, 64, 64, 64}},
    {NameTrait::Sectors29f400, {16, 8, 8, 32, 64, 64, 64, 64, 64, 64, 64}},
    {NameTrait::Sectors28f001, {8, 4, 4, 112}},
    {NameTrait::Sectors28f002, {16, 8, 8, 96, 128}},
    {NameTrait::Sectors28f004, {16, 8, 8, 96, 128, 128, 128}},
    {NameTrait::Sectors28f800, {16, 8, 8, 96, 128, 128, 128, 128, 128, 128, 128}},
};

constexpr uint32_t kRangeBlock = 0x10000;

}  // namespace

FlashSectors flashSectors(const char* name, uint32_t imageSize) {
  FlashSectors out;
  out.deviceSize = imageSize;
  if (hasNameTrait(name, NameTrait::EraseRange)) {
    // A tail smaller than 64 KiB gets no block, and the list stops at 32 blocks, which is 2 MiB.
    for (uint32_t at = 0; at + kRangeBlock <= imageSize && out.count < FlashSectors::kMax; at += kRangeBlock)
      out.sector[static_cast<size_t>(out.count++)] = {at, kRangeBlock};
    return out;
  }
  for (const Layout& layout : kLayouts) {
    if (!hasNameTrait(name, layout.trait)) continue;
    uint32_t total = 0;
    for (uint16_t k : layout.kib) total += k * 1024u;
    // A matching layout larger than the image ends the search with count 0; later rows are not
    // tried.
    if (total > imageSize) return out;
    const bool fromTop = hasNameTrait(name, NameTrait::TopBoot);
    uint32_t below = 0;  // bytes of the sectors laid out before this one
    for (uint16_t k : layout.kib) {
      const uint32_t size = k * 1024u;
      // From the top of a 0x20000-byte image, sizes 16 and 8 KiB start at 0x1C000 and 0x1A000.
      const uint32_t start = fromTop ? imageSize - below - size : below;
      out.sector[static_cast<size_t>(out.count++)] = {start, size};
      below += size;
    }
    return out;
  }
  return out;
}

}  // namespace rz
