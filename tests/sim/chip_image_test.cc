/*
 * Fills the cells and ID locations of a simulated chip with known patterns, then checks that the
 * simulator's image has the chip's full size, with the cells below arrayTop and the ID bytes from
 * there on.
 */
#include <gtest/gtest.h>

#include "core/device_table.h"
#include "sim/programmer_sim.h"

namespace rz {
namespace {

// What rezoz-sim --dump writes: the image a Read of the whole device returns.
TEST(ChipImage, IsTheDeviceImageWithAPicsIdLocationsAtItsEnd) {
  ProgrammerSim sim(deviceTableResolver());
  EXPECT_TRUE(sim.chipImage().empty());  // no chip in the socket yet
  for (const char* name : {"27C256", "PIC16C84"}) {
    std::optional<int> index = findDeviceByName(name);
    ASSERT_TRUE(index.has_value()) << name;
    const DeviceRecord& row = deviceTable()[static_cast<size_t>(*index)];
    std::optional<ChipModel> chip = deviceTableResolver()(row.parameterKey);
    ASSERT_TRUE(chip.has_value()) << name;
    sim.insert(*chip);
    ChipState& st = *sim.chipState();
    // The pattern wraps at a byte, so address 52 gives 260 - 256 = 4, and the mask drops bits that
    // maskAt excludes at that address.
    for (uint32_t a = 0; a < chip->arrayTop; ++a) st.cells[a] = static_cast<uint8_t>(a * 5) & chip->maskAt(a);
    for (size_t i = 0; i < st.id.size(); ++i)
      st.id[i] = static_cast<uint8_t>(0x30 + i) & chip->maskAt(static_cast<uint32_t>(i));
    std::vector<uint8_t> image = sim.chipImage();
    ASSERT_EQ(image.size(), chip->size) << name;
    EXPECT_EQ(image[chip->arrayTop - 1], st.cells[chip->arrayTop - 1]) << name;
    // Does nothing for a chip whose arrayTop equals its size.
    for (uint32_t a = chip->arrayTop; a < chip->size; ++a) EXPECT_EQ(image[a], st.id[a - chip->arrayTop]) << name;
  }
}

}  // namespace
}  // namespace rz
