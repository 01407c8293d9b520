/*
 * Runs the logic object's chip transfers against a simulated link and checks three things: the
 * returned code, the fuse map left behind and the commands the link recorded. A test picks a
 * device by name through LogicRig, fills the chip bytes in rig.link and the fuses of the map, then
 * calls one operation. The hooks and failure settings of the link must be in place before that
 * call. Recorded commands pile up across operations on one rig, so tests that check a later
 * transfer by itself clear the log first. The Vectors fixture follows another path: it loads a
 * JEDEC text and compares the pin strings and flags sent for a vector, and the message boxes
 * shown.
 */
#include <gtest/gtest.h>

#include "logic_fixture.h"

namespace rz {
namespace {

using testing::FakeLink;
using testing::LogicRig;

// Start offsets of the blocks of `size` bytes that hold a fuse.
std::vector<uint32_t> blocksWithFuses(LogicRig& rig, int size) {
  // The size must be positive, or the loop would not advance, and the map must have a present
  // plane, since its bytes are read directly.
  std::vector<uint32_t> out;
  const FuseMap& map = rig.logic.fuseMap();
  for (uint32_t a = 0; a < map.planeSize(); a += static_cast<uint32_t>(size)) {
    // The last block is cut to what remains of the plane, so the scan stays inside it. A plane of
    // 9280 bytes in blocks of 240 would end with a block of 160.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(size), map.planeSize() - a);
    if (std::any_of(map.presentPlane() + a, map.presentPlane() + a + n, [](uint8_t b) { return b != 0; }))
      out.push_back(a);
  }
  return out;
}
// Log order is kept, so a comparison with an expected list checks the sequence of blocks as well
// as their addresses.
std::vector<uint32_t> addresses(const std::vector<FakeLink::Command>& commands) {
  std::vector<uint32_t> out;
  for (const auto& c : commands) out.push_back(c.address);
  return out;
}
// The same seed gives the same bytes on each run, so a failure can be repeated. The cast keeps the
// low byte of each 32-bit random value.
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

TEST(FuseTransfer, ReadCopiesTheChipBlockByBlock) {
  LogicRig rig("PAL20L8");
  rig.link.chip = randomBytes(1024, 1);
  ASSERT_EQ(rig.logic.readFuseMap(0, 1024), 0);
  const uint8_t* plane = rig.logic.fuseMap().statePlane();
  EXPECT_TRUE(std::equal(plane, plane + 1024, rig.link.chip.begin()));
  EXPECT_EQ(addresses(rig.link.commands('A')), (std::vector<uint32_t>{0, 256, 512, 768}));
  // The progress total is set to the plane size and the count of done bytes must reach it exactly.
  EXPECT_EQ(rig.link.total, 1024);
  EXPECT_EQ(rig.link.done, 1024);
}

// Blocks of the map without a fuse go neither way and send no address.
TEST(FuseTransfer, BlocksWithoutFusesAreSkipped) {
  LogicRig rig("5AC324");
  const auto reads = blocksWithFuses(rig, 256);
  const auto writes = blocksWithFuses(rig, 128);
  // Without this guard the test could pass on a plane where no block is skipped. 16384 bytes make
  // 64 read blocks, so fewer than 64 must hold a fuse.
  ASSERT_LT(reads.size(), 16384u / 256) << "the test needs blocks without fuses";
  rig.link.chip.assign(16384, 0);
  ASSERT_EQ(rig.logic.readFuseMap(0, 16384), 0);
  EXPECT_EQ(addresses(rig.link.commands('A')), reads);
  EXPECT_EQ(rig.link.commands('R').size(), reads.size());

  // The log still holds the read's commands, and they would mix with the addresses expected from
  // programming.
  rig.link.log.clear();
  ASSERT_EQ(rig.logic.programFuseMap(0, 16384), 0);
  std::vector<uint32_t> doubled;
  // Programming sends two bytes for one plane byte, so its addresses run at twice the plane
  // offset: the block at 128 goes to address 256. That is also why the write blocks are taken as
  // 128 plane bytes.
  for (uint32_t a : writes) doubled.push_back(2 * a);
  EXPECT_EQ(addresses(rig.link.commands('A')), doubled);
  EXPECT_EQ(rig.link.done, 2 * 16384) << "progress covers every block";

  rig.link.log.clear();
  ASSERT_EQ(rig.logic.blankCheckFuseMap(), 0);
  std::vector<uint32_t> blankReads;
  // The blank check goes over the same 256-byte blocks as a read, with 0xA00000 set in the
  // address.
  for (uint32_t a : reads) blankReads.push_back(0xA00000 | a);
  EXPECT_EQ(addresses(rig.link.commands('A')), blankReads);
}

TEST(FuseTransfer, ProgramSendsStateAndPresentPairs) {
  LogicRig rig("85C22V10");
  const auto fuses = LogicRig::randomFuses(5848, 2);
  rig.setFuses(fuses);
  rig.link.chip.assign(2048, 0);
  ASSERT_EQ(rig.logic.programFuseMap(0, 2048), 0);
  const FuseMap& map = rig.logic.fuseMap();
  for (const auto& w : rig.link.commands('W')) {
    ASSERT_LE(w.data.size(), 256u);
    for (size_t i = 0; i + 1 < w.data.size(); i += 2) {
      // Turns a position in the sent data back into a plane offset. In a write to address 512, the
      // pair at i = 6 belongs to plane byte 256 + 3 = 259.
      const uint32_t a = w.address / 2 + static_cast<uint32_t>(i / 2);
      EXPECT_EQ(w.data[i + 1], map.presentPlane()[a]);
      // Bits that are not fuses are masked out of the state byte, so they go out as 0 whatever the
      // plane holds there.
      EXPECT_EQ(w.data[i], map.statePlane()[a] & map.presentPlane()[a]);
    }
  }
  // What the chip took reads back as the same fuses.
  rig.logic.fillFuses(1);
  // The map was just filled with ones, so the fuses compared below can only come from the chip.
  ASSERT_EQ(rig.logic.readFuseMap(0, 2048), 0);
  EXPECT_EQ(rig.fuses(), fuses);
}

// Bits that are not fuses count for nothing, however the chip returns them.
TEST(FuseTransfer, BlankCheckAndWritabilityIgnoreBitsThatAreNotFuses) {
  LogicRig rig("ATF16V8");  // blank fuses read as ones
  FuseMap& map = rig.logic.fuseMap();
  // Fuses blank, the other bits anything.
  std::vector<uint8_t> blank(1024);
  // Fuse bits become 1 and the rest take the pattern 0x5A. With a present byte of 0x0F the chip
  // byte is 0x0F | 0x50 = 0x5F, which must still count as blank.
  for (size_t a = 0; a < blank.size(); ++a)
    blank[a] = static_cast<uint8_t>(map.presentPlane()[a] | (~map.presentPlane()[a] & 0x5A));
  rig.link.chip = blank;
  EXPECT_EQ(rig.logic.blankCheckFuseMap(), 0);
  rig.logic.fillFuses(0);  // every fuse programmed in the map
  EXPECT_EQ(rig.logic.testFuseMapWritable(), 0) << "a blank chip takes any map";

  // One fuse programmed on the chip: not blank; and the map must then hold it
  // programmed too.
  const FuseSpot s = map.fuseAddress(1000);
  rig.link.chip[s.offset] &= static_cast<uint8_t>(~s.mask);
  EXPECT_EQ(rig.logic.blankCheckFuseMap(), 1);
  // The map holds 0 for fuse 1000, as the chip does, so it can still be written. Once the map asks
  // for 1 there, the programmed fuse would have to become blank again, and the result changes to
  // 1.
  EXPECT_EQ(rig.logic.testFuseMapWritable(), 0);
  rig.logic.setFuse(1, 1000);
  EXPECT_EQ(rig.logic.testFuseMapWritable(), 1);
}

TEST(FuseTransfer, BlankCheckReadsTheBlankCheckArea) {
  LogicRig rig("PAL16L8");
  rig.link.chip.assign(256, 0xFF);  // the array as a read sees it
  // The two areas hold opposite values, so the result shows which one was read. All 2048 bits of
  // this plane are fuses, so the single bit set in byte 17 is enough to make the chip not blank.
  rig.link.blankArea.assign(256, 0x00);
  EXPECT_EQ(rig.logic.blankCheckFuseMap(), 0);
  rig.link.blankArea[17] = 0x10;
  EXPECT_EQ(rig.logic.blankCheckFuseMap(), 1);
}

TEST(FuseTransfer, CompareListsDifferencesOfFusesOnly) {
  LogicRig rig("PAL16R8");
  rig.logic.fillFuses(0);
  rig.link.chip.assign(256, 0);
  // 20 differing bytes close together, then one far away.
  for (int i = 0; i < 20; ++i) rig.link.chip[static_cast<size_t>(i)] = 0x01;
  rig.link.chip[200] = 0x80;
  // The result counts differing bytes: 20 at offsets 0 to 19 and one at 200. The list is handed
  // over when it holds 16, which leaves 5 for the final call.
  EXPECT_EQ(rig.logic.compareFuseMap(0, 256), 21);
  ASSERT_EQ(rig.link.differences.size(), 21u);
  EXPECT_EQ(rig.link.differences[0].address, 0u);
  EXPECT_EQ(rig.link.differences[0].map, 0);
  EXPECT_EQ(rig.link.differences[0].device, 1);
  EXPECT_EQ(rig.link.differences[20].address, 200u);
  EXPECT_EQ(rig.link.differences[20].device, 0x80);
  // One full list of 16 as they came, then the rest with the total.
  ASSERT_EQ(rig.link.lists.size(), 2u);
  EXPECT_EQ(rig.link.lists[0], std::make_pair(LogicLink::DiffMode::Add, 16));
  EXPECT_EQ(rig.link.lists[1], std::make_pair(LogicLink::DiffMode::Final, 5));
}

TEST(FuseTransfer, CompareShowsDistantDifferencesApart) {
  LogicRig rig("5C180");
  rig.logic.fillFuses(0);
  rig.link.chip.assign(16384, 0);
  // Two fuses far apart: after a block that starts more than 512 bytes past
  // the first, it is listed on its own.
  FuseMap& map = rig.logic.fuseMap();
  // A zero mask means that no fuse has been found yet, which works because a real fuse has exactly
  // one bit in its mask. The loop keeps the first match for each range.
  FuseSpot near{0, 0}, far{0, 0};
  for (uint32_t n = 0; n < 42490; ++n) {
    const FuseSpot s = map.fuseAddress(n);
    if (near.mask == 0 && s.offset < 256) near = s;
    if (far.mask == 0 && s.offset >= 4096) far = s;
  }
  ASSERT_NE(near.mask, 0);
  ASSERT_NE(far.mask, 0);
  rig.link.chip[near.offset] = near.mask;
  rig.link.chip[far.offset] = far.mask;
  EXPECT_EQ(rig.logic.compareFuseMap(0, 16384), 2);
  // Each shown as the blocks pass; then the total.
  ASSERT_EQ(rig.link.lists.size(), 3u);
  EXPECT_EQ(rig.link.lists[0], std::make_pair(LogicLink::DiffMode::Show, 1));
  EXPECT_EQ(rig.link.lists[1], std::make_pair(LogicLink::DiffMode::Show, 1));
  EXPECT_EQ(rig.link.lists[2], std::make_pair(LogicLink::DiffMode::Final, 0));

  LogicRig none("PAL20L8");
  none.logic.fillFuses(0);
  none.link.chip.assign(1024, 0);
  // Differences in bits that are not fuses are none.
  const FuseMap& plain = none.logic.fuseMap();
  // Fuse bits are 0 as in the map and the other bits are 1, so the raw bytes differ wherever the
  // plane has free bits. With no difference in the fuses, not even a final list is opened.
  for (size_t a = 0; a < 1024; ++a) none.link.chip[a] = static_cast<uint8_t>(~plain.presentPlane()[a]);
  EXPECT_EQ(none.logic.compareFuseMap(0, 1024), 0);
  EXPECT_TRUE(none.link.lists.empty());
}

TEST(FuseTransfer, EscAndLinkFailuresEndTheTransfer) {
  {
    LogicRig rig("PAL20L8");
    rig.logic.fillFuses(0);
    rig.link.chip.assign(1024, 0xFF);
    // A block takes an address command and then a read, so the fourth call is the read of the
    // block at 256.
    rig.link.failAtCall = 4;  // the second block's read
    EXPECT_EQ(rig.logic.readFuseMap(0, 1024), -1);
    const uint8_t* plane = rig.logic.fuseMap().statePlane();
    EXPECT_EQ(plane[255], 0xFF) << "the first block stays copied";
    EXPECT_EQ(plane[256], 0x00);
  }
  {
    LogicRig rig("PAL20L8");
    rig.link.chip.assign(1024, 0);
    // Esc is noticed when progress advances, after the block has gone out. Two writes are
    // therefore recorded before the transfer ends with -1, the same code as for a link failure.
    rig.link.escAtAdvance = 2;
    EXPECT_EQ(rig.logic.programFuseMap(0, 1024), -1);
    EXPECT_EQ(rig.link.commands('W').size(), 2u);
  }
  {
    LogicRig rig("PAL20L8");
    rig.logic.fillFuses(0);
    rig.link.chip.assign(1024, 0xFF);
    // The map is all zeros and the chip all ones, so differences are certain to reach the list,
    // where Esc ends the compare with -1 in place of a count.
    rig.link.escInList = true;
    EXPECT_EQ(rig.logic.compareFuseMap(0, 1024), -1);
  }
  {
    LogicRig rig("PAL20L8");
    // Without a store for the map the read must give up before it sends anything, and it still
    // closes its window.
    rig.host.storeMissing = true;
    EXPECT_EQ(rig.logic.readFuseMap(0, 1024), -1);
    EXPECT_EQ(rig.host.windowsClosed, 1);
    EXPECT_TRUE(rig.link.log.empty());
  }
}

// The EPM7064 map goes to the chip in its transfer form and comes back in
// JEDEC terms: the fuses of the map are as before every transfer but a read,
// which gives the chip's.
TEST(FuseTransfer, Epm7064FusesSurviveEveryTransfer) {
  LogicRig rig("EPM7064LC44");
  EXPECT_EQ(rig.logic.readBlockSize(), 240);
  // Half the read block, since state and present bytes double the data: 120 plane bytes make a
  // write of at most 240.
  EXPECT_EQ(rig.logic.programBlockSize(), 120);
  const auto fuses = LogicRig::randomFuses(29424, 21);
  rig.setFuses(fuses);
  rig.link.chip.assign(9280, 0xFF);
  ASSERT_EQ(rig.logic.programFuseMap(0, 9280), 0);
  // The fuses are compared after each operation separately, because one that left the plane in
  // transfer form would spoil the map for the next.
  EXPECT_EQ(rig.fuses(), fuses);
  EXPECT_EQ(rig.logic.compareFuseMap(0, 9280), 0) << "the chip holds the map";
  EXPECT_EQ(rig.fuses(), fuses);
  // The chip now holds the random fuses, so it is not blank, yet the map can be written to it
  // because both agree.
  EXPECT_EQ(rig.logic.blankCheckFuseMap(), 1);
  EXPECT_EQ(rig.fuses(), fuses);
  EXPECT_EQ(rig.logic.testFuseMapWritable(), 0);
  EXPECT_EQ(rig.fuses(), fuses);
  for (const auto& w : rig.link.commands('W')) EXPECT_LE(w.data.size(), 240u);

  LogicRig fresh("EPM7064LC44");
  // A second rig receives only the chip's bytes and starts with a cleared map, so equal fuses
  // prove that the read decodes the transfer form by itself.
  fresh.link.chip = rig.link.chip;
  fresh.logic.fillFuses(0);
  ASSERT_EQ(fresh.logic.readFuseMap(0, 9280), 0);
  EXPECT_EQ(fresh.fuses(), fuses);
}

// The verify of a read: the chip read again, and a block whose fuses differ
// read until two reads agree.
TEST(FuseTransfer, ReadVerifySettlesOnTwoReadsThatAgree) {
  // Reads are counted from the first read of the map. In the second case 0x11 is in the map, the
  // verify sees 0x13, and a third read of 0x13 settles it. In the third case the last read agrees
  // with the first, so the agreeing reads need not follow one another. In the last case the limit
  // of 2 passed to the verify is used up after four reads, and the map keeps the last value, 0x1F.
  struct Case {
    const char* what;
    // What the chip's byte 0 holds at each read; the map took the first.
    std::vector<uint8_t> byte0;
    int16_t result;
    uint8_t mapAfter;
    int reads;
  } cases[] = {
      {"the reads agree", {0x11, 0x11}, 0, 0x11, 2},
      {"the first read was wrong", {0x11, 0x13, 0x13}, 0, 0x13, 3},
      {"a glitch in the verify", {0x11, 0x13, 0x11}, 0, 0x11, 3},
      {"no two reads agree", {0x11, 0x13, 0x17, 0x1F}, 1, 0x1F, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogicRig rig("PAL16L8");
    rig.link.chip.assign(256, 0x5A);
    rig.link.beforeRead = [&](int read) {
      // The read number starts at 1, and reads beyond the list repeat its last value, so an extra
      // read fails on the count below and does not index past the end.
      rig.link.chip[0] = c.byte0[static_cast<size_t>(std::min<int>(read, static_cast<int>(c.byte0.size())) - 1)];
    };
    ASSERT_EQ(rig.logic.readFuseMap(0, 256), 0);
    // Starts at a value that is not the expected offset, so the check for 0 proves that a failed
    // verify stored the place of the difference.
    uint32_t at = 99;
    EXPECT_EQ(rig.logic.verifyFuseMapRead(0, 256, 2, at), c.result);
    EXPECT_EQ(rig.logic.fuseMap().statePlane()[0], c.mapAfter);
    EXPECT_EQ(rig.link.reads, c.reads);
    if (c.result == 1) {
      EXPECT_EQ(at, 0u);
    }
  }

  // Bits that are no fuses may read as they like: PAL10H8's 320 fuses leave
  // most of the plane free.
  LogicRig small("PAL10H8");
  small.link.chip.assign(256, 0);
  ASSERT_EQ(small.logic.readFuseMap(0, 256), 0);
  const uint8_t* present = small.logic.fuseMap().presentPlane();
  // Looks for a whole byte without fuses, because the hook below flips all eight of its bits
  // before each read.
  const size_t free = static_cast<size_t>(std::find(present, present + 256, 0) - present);
  ASSERT_LT(free, 256u);
  small.link.beforeRead = [&](int) { small.link.chip[free] ^= 0xFF; };
  uint32_t at = 0;
  EXPECT_EQ(small.logic.verifyFuseMapRead(0, 256, 2, at), 0);
  EXPECT_EQ(small.link.commands('R').size(), 2u) << "one read each way";

  // The EPM7064's groups read back as the read decoded them.
  LogicRig epm("EPM7064LC44");
  epm.link.chip.assign(9280, 0xFF);
  epm.setFuses(LogicRig::randomFuses(29424, 5));
  ASSERT_EQ(epm.logic.programFuseMap(0, 9280), 0);
  const auto programmed = epm.fuses();
  epm.logic.fillFuses(0);
  ASSERT_EQ(epm.logic.readFuseMap(0, 9280), 0);
  // The map holds decoded fuses while the chip holds the transfer form, so the verify must bring
  // both to the same form before it compares them.
  EXPECT_EQ(epm.logic.verifyFuseMapRead(0, 9280, 2, at), 0);
  EXPECT_EQ(epm.fuses(), programmed);
}

TEST(FuseTransfer, SecretBitsFollowTheTypesList) {
  struct Case {
    const char* device;
    std::vector<uint32_t> addresses;
    std::vector<std::vector<uint8_t>> data;
  };
  const Case cases[] = {
      {"EP610", {0xA00000 | 4048}, {{0x80, 0x80}}},
      {"85C060", {0xA00000 | 4048, 0xA00000 | 3920}, {{0x80, 0x80}, {0x80, 0x80}}},
      {"85C22V10", {0xA00000 | 7344}, {{0, 0, 2, 2}}},
      {"EPM7064LC68", {0xA00004}, {{1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    LogicRig rig(c.device);
    EXPECT_TRUE(rig.logic.hasSecretBitList());
    ASSERT_EQ(rig.logic.writeSecretBits(), 0);
    EXPECT_EQ(addresses(rig.link.commands('A')), c.addresses);
    std::vector<std::vector<uint8_t>> data;
    for (const auto& w : rig.link.commands('W')) data.push_back(w.data);
    EXPECT_EQ(data, c.data);
  }
  for (const char* none : {"5AC324", "85C960", "PAL16L8"}) {
    LogicRig rig(none);
    EXPECT_FALSE(rig.logic.hasSecretBitList());
    // Types without a list are refused before any command goes out.
    EXPECT_EQ(rig.logic.writeSecretBits(), -1);
    EXPECT_TRUE(rig.link.log.empty());
  }
}

TEST(FuseTransfer, IdentWordsFromTheIdentList) {
  std::array<uint16_t, 4> w{};
  {
    LogicRig rig("85C22V10");
    rig.link.ident = {{0x5A, 0x12}, {0x5B, 0xFF}, {0xDA, 0x34}, {0xDB, 0xFE}};
    ASSERT_EQ(rig.logic.readFuseIdent(w), 0);
    // The first byte is the low half of a word, and the second adds only its low two bits here:
    // 0x12 with 0xFF gives 0x0312, and 0x34 with 0xFE gives 0x0234.
    EXPECT_EQ(w, (std::array<uint16_t, 4>{0x0312, 0x0234, 0, 0})) << "pairs joined, low byte first";
  }
  {
    LogicRig rig("5AC324");
    rig.link.chip.clear();
    rig.link.ident = {{0x2040, 0x81}, {0x2041, 0xFF}, {0x2044, 0x40}, {0x2045, 0x01}};
    ASSERT_EQ(rig.logic.readFuseIdent(w), 0);
    // 0x81 becomes 0x41 by the swap, and 0xFF adds only 0x0F as the high half. The swap is for the
    // first word alone: 0x40 in the second stays 0x40.
    EXPECT_EQ(w[0], 0x0F41) << "bits 6 and 7 of the first byte swapped";
    EXPECT_EQ(w[1], 0x0140);
  }
  {
    LogicRig rig("85C090");
    rig.link.ident = {{0x849, 0x5C}, {0x8C9, 0xA3}};
    ASSERT_EQ(rig.logic.readFuseIdent(w), 0);
    // Here a word comes from a single byte, with nothing joined to it.
    EXPECT_EQ(w, (std::array<uint16_t, 4>{0x5C, 0xA3, 0, 0}));
  }
  {
    LogicRig rig("EP610");
    EXPECT_EQ(rig.logic.readFuseIdent(w), -1);
    EXPECT_TRUE(rig.link.log.empty());
  }
}

class Vectors : public ::testing::Test {
 protected:
  // Loads `vectors` (V fields) of 20 pins into a PAL16L8.
  void load(const std::string& fields) {
    // The closing byte and the checksum digits are separate literals because a hex escape takes in
    // all the hex digits that follow it; joined, they would be read as one oversized character.
    const std::string file = "\x02*" + fields +
                             "\x03"
                             "0000";
    // A failed assertion leaves only this helper, so the calling test would go on without its
    // vectors.
    ASSERT_EQ(rig.load(file), kLogicOk);
  }
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& v : rig.link.commands('V')) out.emplace_back(v.data.begin(), v.data.end());
    return out;
  }
  std::vector<uint8_t> flags() const {
    std::vector<uint8_t> out;
    for (const auto& v : rig.link.commands('V')) out.push_back(v.flags);
    return out;
  }
  LogicRig rig{"PAL16L8"};
};

TEST_F(Vectors, PassingVectorsRunToTheEnd) {
  load("QV3*X1*V1 01HLNP00000000000000*V2 XFZ00000000000000000*V3 11111111111111111111*");
  EXPECT_EQ(rig.logic.checkTestVector(0), 0);
  EXPECT_EQ(rig.logic.checkTestVector(1), 0);
  EXPECT_EQ(rig.logic.checkTestVector(2), 0);
  // Indexes count from 0 while the V fields count from 1, so index 3 lies past the last of the
  // three vectors and gives 1 without sending anything.
  EXPECT_EQ(rig.logic.checkTestVector(3), 1);
  // With X1 in the file the X, F and Z of the second vector go out as 1, while H, L, N and P are
  // sent as they stand.
  EXPECT_EQ(sent(), (std::vector<std::string>{"01HLNP00000000000000", "11100000000000000000", std::string(20, '1')}));
  // Flag 1 marks the first vector, 2 the last and 0 one in between.
  EXPECT_EQ(flags(), (std::vector<uint8_t>{1, 0, 2}));
  // Index -1 sends all pins at 0 with the closing flag, whatever the loaded vectors hold.
  EXPECT_EQ(rig.logic.checkTestVector(-1), 0);
  EXPECT_EQ(sent().back(), std::string(20, '0'));
  EXPECT_EQ(flags().back(), 2);
  EXPECT_TRUE(rig.host.boxes.empty());
}

TEST_F(Vectors, AClockConditionIsSentOncePerValue) {
  load("QV4*V1 C0000000000000000000*V2 0K000000000000000000*V3 00U00000000000000000*V4 000D0000000000000000*");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.logic.checkTestVector(i), 0);
  // C goes out as 0, 1, 0 and K as 1, 0, 1, while U and D take two steps, 0, 1 and 1, 0. That
  // makes 3 + 3 + 2 + 2 = 10 sends.
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "00000000000000000000", "10000000000000000000", "00000000000000000000",  // C
                        "01000000000000000000", "00000000000000000000", "01000000000000000000",  // K
                        "00000000000000000000", "00100000000000000000",                          // U
                        "00010000000000000000", "00000000000000000000",                          // D
                    }));
  // The flag belongs to the vector and is repeated with each of its sends: three times 1, five
  // times 0 and twice 2.
  EXPECT_EQ(flags(), (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 2, 2}));
}

TEST_F(Vectors, BadVectorsAreShownAndNothingIsSent) {
  // C and K each pass alone in the clock test, but are rejected when one vector holds both. The
  // second vector fails on its lower-case x.
  load("QV2*V1 C000000000000000000K*V2 0000000000x000000000*");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    rig.host.boxes.clear();
    EXPECT_EQ(rig.logic.checkTestVector(i), 2);
    ASSERT_EQ(rig.host.boxes.size(), 1u);
    EXPECT_EQ(rig.host.boxes[0].title, "  Bad test vector");
    // The number and its space take 6 columns and the pins 20; with one column free on either side
    // that makes 28.
    EXPECT_EQ(rig.host.boxes[0].width, 28);
    ASSERT_EQ(rig.host.boxes[0].lines.size(), 1u);
    EXPECT_EQ(rig.host.boxes[0].lines[0].column, 1);
  }
  EXPECT_EQ(rig.host.boxes[0].lines[0].text, "V0002 0000000000x000000000");
  EXPECT_TRUE(sent().empty());
}

TEST_F(Vectors, AFailingVectorIsClosedAndShownWithTheResponse) {
  load("QV2*V1 0000000000000000000H*V2 11111111111111111111*");
  // Changes only the last pin of the answer, so the expected H meets an L.
  rig.link.vectorAnswer = [](uint8_t* in, int count) { in[count - 1] = 'L'; };
  EXPECT_EQ(rig.logic.checkTestVector(0), 2);
  // The failing vector is sent a second time with flag 2, which closes the run although another
  // vector was still to come.
  EXPECT_EQ(sent(), (std::vector<std::string>{"0000000000000000000H", "0000000000000000000H"}));
  EXPECT_EQ(flags(), (std::vector<uint8_t>{1, 2}));
  ASSERT_EQ(rig.host.boxes.size(), 1u);
  const auto& box = rig.host.boxes[0];
  EXPECT_EQ(box.title, " Test vector failed");
  EXPECT_EQ(box.width, 28);
  ASSERT_EQ(box.lines.size(), 2u);
  EXPECT_EQ(box.lines[0].column, 1);
  EXPECT_EQ(box.lines[0].text, "V0001 0000000000000000000H");
  // Column 7 is the text column 1 plus the 6 characters of the number, so the response stands pin
  // for pin under the vector.
  EXPECT_EQ(box.lines[1].column, 7);
  EXPECT_EQ(box.lines[1].text, "0000000000000000000L");
}

TEST_F(Vectors, LinkCodesArePassedOn) {
  load("QV1*V1 00000000000000000000*");
  // A code from the link is returned unchanged and without a box, so a caller can tell it from the
  // 2 that reports a bad or failed vector.
  rig.link.vectorCode = 0x4F;
  EXPECT_EQ(rig.logic.checkTestVector(0), 0x4F);
  EXPECT_TRUE(rig.host.boxes.empty());
}

}  // namespace
}  // namespace rz
