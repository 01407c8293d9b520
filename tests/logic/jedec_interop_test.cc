// JEDEC files exchanged with jedutil (package mame-tools), an independent
// implementation that converts between JEDEC files and binary fuse maps (a
// 4-byte big-endian fuse count, then the fuses eight to a byte, fuse 0 in
// the least significant bit).
#include <gtest/gtest.h>

#include <cstdlib>

#include "logic_fixture.h"

namespace rz {
namespace {

using testing::LogicRig;
using testing::readBytes;
using testing::writeBytes;

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string binaryMap(const std::vector<uint8_t>& fuses) {
  const uint32_t n = static_cast<uint32_t>(fuses.size());
  std::string s = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                   static_cast<char>(n)};
  s.resize(4 + (n + 7) / 8, '\0');
  for (uint32_t i = 0; i < n; ++i) s[4 + i / 8] = static_cast<char>(s[4 + i / 8] | fuses[i] << (i % 8));
  return s;
}

std::vector<uint8_t> fusesOf(const std::string& bin) {
  if (bin.size() < 4) return {};
  const uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bin[0]) << 24 | static_cast<uint8_t>(bin[1]) << 16 |
                                           static_cast<uint8_t>(bin[2]) << 8 | static_cast<uint8_t>(bin[3]));
  std::vector<uint8_t> f(n);
  for (uint32_t i = 0; i < n && 4 + i / 8 < bin.size(); ++i) f[i] = static_cast<uint8_t>(bin[4 + i / 8] >> (i % 8) & 1);
  return f;
}

TEST(JedecInterop, FuseMapsBothWays) {
  ASSERT_TRUE(run("command -v jedutil")) << "jedutil (package mame-tools) is needed";
  for (const char* device : {"PAL16L8", "PAL16R8", "PAL20L8", "ATF16V8", "PALCE16V8H"}) {
    SCOPED_TRACE(device);
    LogicRig rig(device);
    const size_t count = rig.logic.geometry().fuseCount;
    const auto fuses = LogicRig::randomFuses(count, static_cast<uint32_t>(count) + device[4]);
    const std::string in = rig.scratch.file("in.bin"), jed = rig.scratch.file("in.jed");
    writeBytes(in, binaryMap(fuses));
    ASSERT_TRUE(run("jedutil -convert " + in + " " + jed));

    // jedutil's file loads with its transmission checksum checked.
    rig.logic.fillFuses(rig.logic.geometry().blankFuseState == 0);
    ASSERT_EQ(rig.load(readBytes(jed)), kLogicOk);
    EXPECT_EQ(rig.fuses(), fuses);
    EXPECT_TRUE(rig.host.boxes.empty()) << "no fuse-count warning";

    // Ours converts to the same fuses.
    const auto other = LogicRig::randomFuses(count, 99);
    rig.setFuses(other);
    const std::string ours = rig.scratch.file("ours.jed"), back = rig.scratch.file("back.bin");
    writeBytes(ours, rig.save(LogicFileForm::Jedec));
    ASSERT_TRUE(run("jedutil -convert " + ours + " " + back));
    EXPECT_EQ(fusesOf(readBytes(back)), other);
    EXPECT_TRUE(rig.fileErrors.codes.empty());
  }
}

}  // namespace
}  // namespace rz
