// The fuse transfers against the in-process programmer simulator, through the
// real link: a thin adapter stands for the operations' frame.
#include <gtest/gtest.h>

#include "logic_fixture.h"
#include "logic_sim_fixture.h"

namespace rz {
namespace {

using testing::LogicRig;
using testing::row;
using testing::LogicOnSim;

// A PAL16L8 design with test vectors: loaded, programmed, compared, its
// vectors checked; a fresh chip is blank.
TEST_F(LogicOnSim, Pal16l8DesignWithVectors) {
  use("PAL16L8");
  std::string fields = "QF2048*QP20*QV2*F0*";
  // Sets fuses 0, 7, 14 and so on up to 2044, 293 in all, over the zeros left by F0.
  for (int n = 0; n < 2048; n += 7) fields += "L" + std::to_string(n) + " 1*";
  fields += "V1 C01HLXXXXN00000000N*V2 1111111111HHHHLLLLN1*";
  const std::string body = "\x02" "PAL16L8 design*" + fields + "\x03";
  // A transmission sum of 0000 is accepted without comparison, so the text needs no computed
  // checksum.
  ASSERT_EQ(load(body + "0000"), kLogicOk);
  ASSERT_EQ(logic.vectorCount(), 2);

  // Must come before programming: the same check returns 1 once fuses have been written.
  EXPECT_EQ(logic.blankCheckFuseMap(), 0) << "a fresh chip";
  ASSERT_EQ(logic.programFuseMap(0, 256), 0);
  EXPECT_EQ(logic.compareFuseMap(0, 256), 0);
  EXPECT_EQ(logic.blankCheckFuseMap(), 1);
  EXPECT_EQ(checkVectors(), 0);
  EXPECT_TRUE(host.boxes.empty());

  // Switched on only after a clean pass, so the simulated fault alone accounts for the new result.
  // checkVectors stops at the first failure, hence one box for two vectors.
  sim.faults().failVectors = true;
  EXPECT_EQ(checkVectors(), 2);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].title, " Test vector failed");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LogicOnSim, MapsReadBackAsProgrammed) {
  for (const char* name : {"EPM7064LC84", "85C22V10", "5C180"}) {
    SCOPED_TRACE(name);
    use(name);
    const auto fuses = LogicRig::randomFuses(logic.geometry().fuseCount, 31);
    for (uint32_t n = 0; n < fuses.size(); ++n) logic.setFuse(fuses[n], n);
    // The transfer range depends on the device, so it is taken from the set-up state.
    const int32_t plane = static_cast<int32_t>(device.dev_size);
    ASSERT_EQ(logic.programFuseMap(0, plane), 0);
    EXPECT_EQ(logic.compareFuseMap(0, plane), 0);
    // The adapter's counter is not reset between devices, so it must stay zero through the whole
    // loop.
    EXPECT_EQ(logicLink.differences, 0);
    // Wipes the map so that the fuses compared below can only have come from the chip.
    logic.fillFuses(0);
    ASSERT_EQ(logic.readFuseMap(0, plane), 0);
    std::vector<uint8_t> back(fuses.size());
    for (uint32_t n = 0; n < back.size(); ++n) back[n] = logic.testFuse(n) ? 1 : 0;
    EXPECT_EQ(back, fuses);
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(LogicOnSim, IdentWordsAndSecretBits) {
  use("85C22V10");
  std::array<uint16_t, 4> words{};
  ASSERT_EQ(logic.readFuseIdent(words), 0);
  // Only the low byte of the chip's identification word is expected back.
  EXPECT_EQ(words[0], sim.chip()->arrayIdent[0].second & 0xFF);
  EXPECT_EQ(words[1], 0x89) << "Intel";

  use("EP610");
  ASSERT_EQ(logic.writeSecretBits(), 0);
  EXPECT_EQ(sim.chipState()->lockBits, 1);
  // A secured chip takes no more fuses.
  logic.fillFuses(1);
  // Programming fails with -1 and a message. The list is not cleared in this test, so its size of
  // one also shows that the earlier steps reported nothing.
  EXPECT_EQ(logic.programFuseMap(0, 2048), -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Can't write PROM");
}

}  // namespace
}  // namespace rz
