/*
 * Checks the sector layouts computed for flash devices and the name matching they depend on. The
 * layout tests go through a helper that finds a device's table row, passes its name and image size
 * to the layout function and flattens the result into start and size pairs that compare directly.
 * A sweep over the device table then looks for gaps and overlaps, whatever the individual layouts
 * are. The remaining tests call the layout and name functions directly, with names and sizes that
 * need not come from the table.
 */
#include "core/flash_sectors.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/device_family.h"
#include "core/device_table.h"

namespace rz {
namespace {

struct Laid {
  uint32_t start, size;
  bool operator==(const Laid&) const = default;
};

std::vector<Laid> laid(const char* name) {
  // The lookup result is dereferenced unchecked, so the name must be one the device table holds.
  const DeviceRecord& row = deviceTable()[static_cast<size_t>(*findDeviceByName(name))];
  const FlashSectors s = flashSectors(row.name, row.imageSize);
  std::vector<Laid> out;
  for (int k = 0; k < s.count; ++k)
    out.push_back({s.sector[static_cast<size_t>(k)].start, s.sector[static_cast<size_t>(k)].size});
  return out;
}

constexpr uint32_t K = 1024;

// Sector k as the erase and protection commands number it: from the bottom,
// or from the top for the top-boot parts (a "t" in the name).
TEST(FlashSectors, BottomAndTopBootLayouts) {
  EXPECT_EQ(laid("Am29F400B"), (std::vector<Laid>{{0, 16 * K},
                                                  {16 * K, 8 * K},
                                                  {24 * K, 8 * K},
                                                  {32 * K, 32 * K},
                                                  {64 * K, 64 * K},
                                                  {128 * K, 64 * K},
                                                  {192 * K, 64 * K},
                                                  {256 * K, 64 * K},
                                                  {320 * K, 64 * K},
                                                  {384 * K, 64 * K},
                                                  {448 * K, 64 * K}}));
  const std::vector<Laid> top = laid("Am29F400T");
  // Fatal on a mismatch, because the lines below index up to entry 10.
  ASSERT_EQ(top.size(), 11u);
  // Numbering runs down from the top of 512 KiB: 0x7C000 + 16 KiB ends at 0x80000, and sector 1 at
  // 0x7A000 + 8 KiB ends where sector 0 starts.
  EXPECT_EQ(top[0], (Laid{0x7C000, 16 * K}));
  EXPECT_EQ(top[1], (Laid{0x7A000, 8 * K}));
  EXPECT_EQ(top[3], (Laid{0x70000, 32 * K}));
  EXPECT_EQ(top[10], (Laid{0, 64 * K}));
  EXPECT_EQ(laid("28F001BX/T"),
            (std::vector<Laid>{{0x1E000, 8 * K}, {0x1D000, 4 * K}, {0x1C000, 4 * K}, {0, 112 * K}}));
  EXPECT_EQ(laid("AT28C64B"), (std::vector<Laid>{{0, 8 * K}}));
  EXPECT_EQ(laid("Am29F040").size(), 8u);
  // The range-erased parts: 64 KiB blocks.
  EXPECT_EQ(laid("28F016SA").size(), 32u);
  EXPECT_EQ(laid("28F008SA")[15], (Laid{0xF0000, 64 * K}));
}

// Every sector-erased device finds a layout that covers it exactly, with no
// more lines than its list can show.
TEST(FlashSectors, EverySectorDeviceIsCovered) {
  for (const DeviceRecord& row : deviceTable()) {
    if (row.eraseMode() != 0x40) continue;
    SCOPED_TRACE(row.name);
    const FlashSectors s = flashSectors(row.name, row.imageSize);
    ASSERT_GT(s.count, 0);
    // Range-erased parts are exempt from the limit of 11, as the 28F016SA alone has 32 blocks.
    if (!hasNameTrait(row.name, NameTrait::EraseRange)) {
      EXPECT_LE(s.count, 11);
    }
    // One flag for each KiB of the image; a 16 KiB sector at 0 sets flags 0 to 15.
    std::vector<bool> covered(row.imageSize / 1024, false);
    for (int k = 0; k < s.count; ++k) {
      const FlashSector& f = s.sector[static_cast<size_t>(k)];
      // Must come before the marking loop, which would otherwise index past the end of the flags.
      ASSERT_LE(f.start + f.size, row.imageSize);
      for (uint32_t a = f.start; a < f.start + f.size; a += 1024) {
        EXPECT_FALSE(covered[a / 1024]) << "sectors overlap at " << a;
        covered[a / 1024] = true;
      }
    }
    for (size_t i = 0; i < covered.size(); ++i) ASSERT_TRUE(covered[i]) << "no sector at " << i * 1024;
  }
}

TEST(FlashSectors, NamesWithoutALayoutOrTooSmall) {
  EXPECT_EQ(flashSectors("27C256", 32768).count, 0);
  // 4096 bytes cannot hold even the first 16 KiB sector, and the result is no layout, not a
  // shortened one.
  EXPECT_EQ(flashSectors("Am29F400B", 4096).count, 0);
  EXPECT_EQ(flashSectors(nullptr, 4096).count, 0);
}

TEST(DeviceFamily, NameFragmentsAnywhereInTheName) {
  EXPECT_TRUE(hasNameTrait("Am29F400T", NameTrait::Am29Sectors));
  EXPECT_FALSE(hasNameTrait("28F400BX/T", NameTrait::Am29Sectors));
  EXPECT_TRUE(hasNameTrait("28F400BX/T", NameTrait::TopBoot));
  EXPECT_FALSE(hasNameTrait("Am29F400B", NameTrait::TopBoot));
  // Lower case matches too.
  EXPECT_TRUE(hasNameTrait("28f016sa", NameTrait::EraseRange));
  EXPECT_TRUE(hasNameTrait("87C196KB", NameTrait::Mcs196Kb));
  EXPECT_FALSE(hasNameTrait("87C196KC", NameTrait::Mcs196Kb));
  EXPECT_TRUE(hasNameTrait("1801RR1", NameTrait::DeviceCode));
  EXPECT_TRUE(hasNameTrait("28F200BX/B", NameTrait::Sectors28f002));  // by its second fragment
  // The start-only fragments stay at the start.
  EXPECT_FALSE(hasNameTrait("PAT16", NameTrait::Atmel));
}

}  // namespace
}  // namespace rz
