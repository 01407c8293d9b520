#include "logic/fuse_map.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "logic/family_tables.h"
#include "logic_fixture.h"

namespace rz {
namespace {

using testing::LogicRig;
using testing::row;

DeviceState stateOf(const DeviceRecord& d) {
  DeviceState s;
  s.dev_name = d.name;
  s.dev_size = d.imageSize;
  s.setKind(d.kind);
  s.blank_value = d.blankOnes() ? 0xFF : 0x00;
  return s;
}

// Checks that `map` puts every fuse on a bit of its own inside `plane` bytes
// and that the present plane (when there is one) marks exactly those bits.
void expectOneToOne(FuseMap& map, uint32_t plane) {
  const uint32_t count = map.geometry().fuseCount;
  ASSERT_GT(count, 0u);
  std::set<std::pair<uint32_t, uint8_t>> seen;
  for (uint32_t n = 0; n < count; ++n) {
    const FuseSpot s = map.fuseAddress(n);
    ASSERT_LT(s.offset, plane) << "fuse " << n;
    ASSERT_EQ(std::popcount(s.mask), 1) << "fuse " << n;
    ASSERT_TRUE(seen.insert({s.offset, s.mask}).second) << "fuse " << n << " shares its bit";
  }
  if (map.presentPlane() == nullptr) return;
  uint32_t bits = 0;
  for (uint32_t i = 0; i < map.planeSize(); ++i) bits += static_cast<uint32_t>(std::popcount(map.presentPlane()[i]));
  EXPECT_EQ(bits, count);
}

// The bytes the ident list reads hold no fuse, so that a chip can keep its
// identification beside its map.
void expectIdentClearOfFuses(const FuseMap& map) {
  for (const IdentRecord* r = map.identList(); r != nullptr && r->address != 0; ++r) {
    EXPECT_TRUE(r->address >= map.planeSize() || map.presentPlane()[r->address] == 0) << "ident byte " << r->address;
  }
}

TEST(FuseMapSelfCheck, EveryLogicDevicePlacesEachFuseOnABitOfItsOwn) {
  int devices = 0;
  std::array<uint8_t, BufferStore::kWorkAreaSize> work{};
  for (const DeviceRecord& d : deviceTable()) {
    if (deviceFamily(d).memoryImage()) continue;
    SCOPED_TRACE(d.name);
    ++devices;
    const DeviceState dev = stateOf(d);
    FuseMap map;
    if (deviceFamily(d).plm()) {
      map.setUpPlmMap(work.data());
      EXPECT_EQ(d.imageSize, 1024u);
      expectOneToOne(map, FuseMap::kPlmMapBytes);
      continue;
    }
    ASSERT_TRUE(map.prepareStore(dev));
    map.setUpFuseMap(dev);
    EXPECT_EQ(map.planeSize(), d.imageSize);
    expectOneToOne(map, d.imageSize);
    expectIdentClearOfFuses(map);
    // The EPM7064 transfer form lies inside the plane too.
    if (map.isEpm7064()) {
      map.fillFuses(0);
      map.encodeEpm7064();
      for (uint32_t n = 28928; n < 29360; n += 3) EXPECT_LT(map.fuseAddress(n).offset + 7 * 40, d.imageSize);
    }
  }
  EXPECT_EQ(devices, 2 + 37 + 18);
}

// Each device name is in its family's list, so no device falls back to the
// list's first record.
TEST(FuseMapSelfCheck, EveryLogicDeviceIsInItsFamily) {
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    auto in = [&](std::span<const char* const> names) {
      return std::any_of(names.begin(), names.end(), [&](const char* n) { return std::string(n) == d.name; });
    };
    const FuseFamily fuses = deviceFamily(d).fuses;
    if (fuses == FuseFamily::Pal16) {
      EXPECT_TRUE(in(pal16Names()));
    } else if (fuses == FuseFamily::Pal20) {
      EXPECT_TRUE(in(pal20Names()));
    } else if (fuses == FuseFamily::Pld) {
      EXPECT_TRUE(in(pldNames()));
    }
  }
  EXPECT_EQ(familyIndex(pldNames(), "epm7064lc68"), 14);
  EXPECT_EQ(familyIndex(pal16Names(), "no such PAL"), 0);
}

TEST(FuseMapSelfCheck, SegmentTablesHoldTheirRecordCounts) {
  int total = 0;
  for (const SegmentRecord* t : normalSegmentTables()) {
    const int n = segmentTableLength(t, 65535);
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 107);
    total += n;
    for (int i = 1; i + 1 < n; ++i) EXPECT_LT(t[i - 1].first, t[i].first) << "records ascend";
  }
  EXPECT_EQ(total, 493);
  EXPECT_EQ(segmentTableLength(pldTable()[1].segments, 65535), 35);
  EXPECT_EQ(segmentTableLength(pldTable()[2].segments, 65535), 51);
  EXPECT_EQ(segmentTableLength(variantSegmentTables()[0], 65535), 99);
  EXPECT_EQ(segmentTableLength(variantSegmentTables()[1], 65535), 147);
}

struct Spot {
  const char* device;
  uint32_t fuse;
  uint32_t offset;
  uint8_t mask;
};

// Places that follow from the address functions by hand, and the telling
// records of the segment tables.
TEST(FuseAddress, KnownPlaces) {
  const Spot spots[] = {
      {"PAL16L8", 0, 128, 0x01},
      {"PAL16L8", 1, 0, 0x01},
      {"PAL16L8", 2, 129, 0x01},
      {"PAL16L8", 2047, 127, 0x80},
      {"PAL10H8", 0, 128, 0x01},
      {"PAL10H8", 20, 130, 0x01},
      {"PAL20L8", 0, 544, 0x01},
      {"556RT1", 0, 15, 0x01},
      {"556RT1", 1, 15, 0x02},
      {"556RT1", 32, 791, 0x01},
      {"556RT1", 1920, 775, 0x01},
      {"556RT1", 1927, 768, 0x01},
      {"EPM7064LC44", 0, 0, 0x01},
      {"EPM7064LC44", 88, 2, 0x01},
      {"EPM7064LC44", 7040, 10, 0x01},
      {"ATF16V8", 2048, 264, 0x01},
      {"ATF16V8", 2052, 273, 0x40},
      {"ATF16V8", 2054, 274, 0x01},
      {"ATF16V8", 2056, 256, 0x01},
      {"ATF16V8", 32, 0, 0x02},
      {"85C220", 0, 2, 0x01},
      {"85C220", 324, 2, 0x02},
      {"85C220", 36, 2 | 1 << 6, 0x01},
      {"85C508", 9, 1, 0x02},
      {"85C960", 0, 31 - 17 / 8, 1 << (7 - 17 % 8)},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(std::string(s.device) + " fuse " + std::to_string(s.fuse));
    LogicRig rig(s.device);
    const FuseSpot f = rig.logic.fuseMap().fuseAddress(s.fuse);
    EXPECT_EQ(f.offset, s.offset);
    EXPECT_EQ(f.mask, s.mask);
  }
}

TEST(FuseAddress, EpmFusesBeyondTheCountGoNowhere) {
  LogicRig rig("EPM7064LC84");
  const FuseSpot f = rig.logic.fuseMap().fuseAddress(29488);
  EXPECT_EQ(f.offset, 0u);
  EXPECT_EQ(f.mask, 0);
  rig.logic.fillFuses(0);
  rig.logic.setFuse(1, 29488);
  EXPECT_EQ(rig.logic.testFuse(29488), 0);
  EXPECT_EQ(rig.logic.fuseMap().statePlane()[0], 0);
}

TEST(FuseMap, FillTouchesTheWholePlaneAndPlmFusesOnly) {
  LogicRig pal("PAL16R4");
  pal.logic.fillFuses(1);
  const uint8_t* plane = pal.logic.fuseMap().statePlane();
  EXPECT_TRUE(std::all_of(plane, plane + 256, [](uint8_t b) { return b == 0xFF; }));

  LogicRig plm("556RT2");
  uint8_t* work = plm.buffer.workArea();
  std::fill(work, work + BufferStore::kWorkAreaSize, 0xA5);
  plm.logic.fillFuses(0);
  // Bytes 776..783 hold no fuse; bytes beyond 1167 are the work area's own.
  EXPECT_EQ(work[780], 0xA5);
  EXPECT_EQ(work[1168], 0xA5);
  EXPECT_EQ(work[15], 0xA5 & ~3);
  EXPECT_EQ(plm.fuses(), std::vector<uint8_t>(1928, 0));
}

TEST(FuseMap, StoreSurvivesTheSameSizeAndIsRenewedForAnother) {
  LogicRig rig("PAL16L8");
  rig.logic.fillFuses(0);
  rig.logic.setFuse(1, 100);
  EXPECT_TRUE(rig.select("PAL16R8"));  // same 256-byte plane: fuse states kept
  EXPECT_EQ(rig.logic.testFuse(100) != 0, true);
  EXPECT_TRUE(rig.select("PAL20L8"));  // 1024 bytes: a new, cleared store
  EXPECT_EQ(rig.logic.fuseMap().storeSize(), 1024u);
  EXPECT_EQ(rig.fuses(), std::vector<uint8_t>(2560, 0));
  EXPECT_TRUE(rig.select("27C256"));
  EXPECT_FALSE(rig.logic.storeHeld());
  EXPECT_EQ(rig.logic.geometry().fuseCount, 0);
}

// The second layout of the EP610 and EP910 moves the architecture fuses; the
// fuse states go with them, and the secret-bit list follows the layout.
TEST(FuseMap, SwitchingTheLayoutKeepsEveryFuse) {
  for (const char* name : {"EP610", "EP910"}) {
    SCOPED_TRACE(name);
    LogicRig rig(name);
    const auto fuses = LogicRig::randomFuses(rig.logic.geometry().fuseCount, 7);
    rig.setFuses(fuses);
    FuseMap& map = rig.logic.fuseMap();
    const uint16_t secret0 = map.secretBits()->address;
    map.switchFuseLayout(1);
    EXPECT_EQ(map.layoutVariant(map.pldType()), 1);
    EXPECT_EQ(rig.fuses(), fuses);
    expectOneToOne(map, map.planeSize());
    expectIdentClearOfFuses(map);
    const uint16_t secret1 = map.secretBits()->address;
    EXPECT_EQ(secret1, std::string(name) == "EP610" ? 1069 : 2125);
    map.switchFuseLayout(1);  // already current: nothing moves
    EXPECT_EQ(rig.fuses(), fuses);
    map.switchFuseLayout(0);
    EXPECT_EQ(rig.fuses(), fuses);
    EXPECT_EQ(map.secretBits()->address, secret0);
    expectOneToOne(map, map.planeSize());
  }
}

TEST(FuseMap, LayoutSwitchIsANoOpForSingleLayoutTypes) {
  LogicRig rig("85C22V10");
  const auto fuses = LogicRig::randomFuses(5848, 3);
  rig.setFuses(fuses);
  rig.logic.switchFuseLayout(1);
  EXPECT_EQ(rig.logic.fuseMap().layoutVariant(4), 0);
  EXPECT_EQ(rig.fuses(), fuses);
}

TEST(Epm7064, EncodingAndDecodingRestoreTheFuses) {
  LogicRig rig("EPM7064LC68");
  const auto fuses = LogicRig::randomFuses(29456, 11);
  rig.setFuses(fuses);
  FuseMap& map = rig.logic.fuseMap();
  map.encodeEpm7064();
  // Group g of three fuses: the code bytes have every bit set but the one
  // the three fuses name, first fuse most significant.
  for (uint32_t n = 28928; n < 29360; n += 3) {
    const int v = fuses[n] << 2 | fuses[n + 1] << 1 | fuses[n + 2];
    const FuseSpot s = map.fuseAddress(n);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ((map.statePlane()[s.offset + 40 * k] & s.mask) != 0, k != v) << "fuse " << n << " k " << k;
      EXPECT_NE(map.presentPlane()[s.offset + 40 * k] & s.mask, 0);
    }
  }
  EXPECT_NE(rig.logic.testFuse(28171) != 0, fuses[28171] != 0) << "every 12th fuse goes inverted";
  map.decodeEpm7064();
  EXPECT_EQ(rig.fuses(), fuses);
}

}  // namespace
}  // namespace rz
