// The fuse transfers against the in-process programmer simulator, through the
// real link: a thin adapter stands for the operations' frame.
#include <gtest/gtest.h>

#include "link/link_fixture.h"
#include "logic_fixture.h"

namespace rz {
namespace {

using testing::LogicRig;
using testing::row;

struct SimLogicLink : LogicLink {
  explicit SimLogicLink(Link& l) : link(l) {}
  void progress_range(int32_t, int32_t) override {}
  int16_t progress_advance(int32_t) override { return 0; }
  int16_t link_set_address_or_report(uint32_t a) override { return link.link_set_address_or_report(a); }
  int16_t link_read_block_or_report(uint8_t* b, int n) override { return link.link_read_block_or_report(b, n); }
  int16_t link_write_block_or_report(const uint8_t* d, int n) override { return link.link_write_block_or_report(d, n); }
  int16_t link_vector(const uint8_t* out, uint8_t* in, int n, uint8_t flags) override {
    return link.link_vector(out, in, n, flags);
  }
  int16_t show_differences(DiffMode mode, uint32_t, uint16_t, uint16_t) override {
    if (mode == DiffMode::Add) ++differences;
    return 0;
  }
  int differencesPending() const override { return 0; }
  Link& link;
  int differences = 0;
};

struct LogicOnSim : test::LinkFixture {
  void SetUp() override { start(); }
  // Makes `name` the current device with its chip in the socket.
  void use(const char* name) {
    const DeviceRecord& d = row(name);
    device_setup(d, device, settings, buffer, ui, *englishEdition().ops);
    ASSERT_TRUE(logic.setUpDevice());
    chips = {chipModelFor(d, nullptr)};
    block = test::blockFor(d.parameterKey);
    ASSERT_EQ(link.link_load_parameters(), 0);
  }
  int load(const std::string& bytes) {
    const std::string path = scratch.file("in.jed");
    testing::writeBytes(path, bytes);
    FileStream f = FileStream::open(path, "rb");
    return logic.loadLogicFile(f, LogicFormHint::AnyForm);
  }
  // Runs the vectors as the operation does: 0 all passed, 2 one failed.
  int checkVectors() {
    for (int i = 0;; ++i) {
      const int r = logic.checkTestVector(i);
      if (r == 1) return 0;
      if (r != 0) return r;
    }
  }

  testing::ScratchDir scratch;
  RecordingFileErrors fileErrors;
  testing::FakeHost host;
  SimLogicLink logicLink{link};
  BufferStore buffer{device, settings, fileErrors, scratch.dir()};
  LogicDevices logic{device, buffer, {ui, fileErrors, host, logicLink}, *englishEdition().logic, scratch.dir()};
};

// A PAL16L8 design with test vectors: loaded, programmed, compared, its
// vectors checked; a fresh chip is blank.
TEST_F(LogicOnSim, Pal16l8DesignWithVectors) {
  use("PAL16L8");
  std::string fields = "QF2048*QP20*QV2*F0*";
  for (int n = 0; n < 2048; n += 7) fields += "L" + std::to_string(n) + " 1*";
  fields += "V1 C01HLXXXXN00000000N*V2 1111111111HHHHLLLLN1*";
  const std::string body = "\x02" "PAL16L8 design*" + fields + "\x03";
  ASSERT_EQ(load(body + "0000"), kLogicOk);
  ASSERT_EQ(logic.vectorCount(), 2);

  EXPECT_EQ(logic.blankCheckFuseMap(), 0) << "a fresh chip";
  ASSERT_EQ(logic.programFuseMap(0, 256), 0);
  EXPECT_EQ(logic.compareFuseMap(0, 256), 0);
  EXPECT_EQ(logic.blankCheckFuseMap(), 1);
  EXPECT_EQ(checkVectors(), 0);
  EXPECT_TRUE(host.boxes.empty());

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
    const int32_t plane = static_cast<int32_t>(device.dev_size);
    ASSERT_EQ(logic.programFuseMap(0, plane), 0);
    EXPECT_EQ(logic.compareFuseMap(0, plane), 0);
    EXPECT_EQ(logicLink.differences, 0);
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
  EXPECT_EQ(words[0], sim.chip()->arrayIdent[0].second & 0xFF);
  EXPECT_EQ(words[1], 0x89) << "Intel";

  use("EP610");
  ASSERT_EQ(logic.writeSecretBits(), 0);
  EXPECT_EQ(sim.chipState()->lockBits, 1);
  // A secured chip takes no more fuses.
  logic.fillFuses(1);
  EXPECT_EQ(logic.programFuseMap(0, 2048), -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Can't write PROM");
}

}  // namespace
}  // namespace rz
