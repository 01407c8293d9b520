/*
 * Checks POF files from both ends: the exact bytes written, what a load makes of well-formed and
 * malformed input, and what a failed load must leave alone. PofBuilder assembles files field by
 * field, so expected and deliberately wrong files do not come from the writer under test; it does
 * share the CRC class, which is pinned separately to a known value. A typical test sets up a
 * LogicRig for a named device, loads a built or saved file, then compares the result code, the
 * fuses or buffer, and the collected messages. Round trips overwrite the rig's data between save
 * and load, so that a match can only come from the file.
 */
#include <gtest/gtest.h>

#include "logic/crc16.h"
#include "logic_fixture.h"

namespace rz {
namespace {

using testing::LogicRig;

// Codes expected in rig.fileErrors.codes; they are separate from the kLogic... results that load()
// returns.
constexpr int kNotPofOrJedec = 7, kBadPofCrc = 9;

// 0x906E is the standard check value of CRC-16/X-25 over the ASCII digits 1 to 9. PofBuilder
// computes its CRCs with the same class, so the other tests rest on this one.
TEST(PofCrc, CheckValue) {
  Crc16X25 crc;
  for (const char c : std::string("123456789")) crc.update(static_cast<uint8_t>(c));
  EXPECT_EQ(crc.value(), 0x906E);
}

// A POF file made by hand, in either byte order.
class PofBuilder {
 public:
  // Fills the 8-byte file header. The first 16-bit field is chosen so that byte 4 tells the byte
  // order: little-endian gives 00 00, while 0x0100 written high byte first gives 01 00.
  explicit PofBuilder(bool bigEndian = false) : big_(bigEndian) {
    // The explicit length keeps the NUL, which a plain C string would lose; put() relies on the
    // header being exactly 8 bytes long.
    bytes_ = std::string("POF\0", 4);
    u16(bigEndian ? 0x0100 : 0);
    u16(1);
  }
  // The count must include the terminator that build() appends, so two packets of content need 3.
  // It is not checked against the body, which lets a test state a wrong count.
  PofBuilder& packets(uint32_t n) {
    count_ = n;
    return *this;
  }
  PofBuilder& u16(uint16_t v) { return put(v, 2); }
  PofBuilder& u32(uint32_t v) { return put(v, 4); }
  PofBuilder& raw(const std::string& s) {
    body_ += s;
    return *this;
  }
  // Writes only the tag and length; the payload follows through further calls. The length is taken
  // as given, so a test can make it differ from the bytes that really follow.
  PofBuilder& packet(uint16_t tag, uint32_t length) { return u16(tag).u32(length); }
  // The file with its terminator (CRC as computed, or the one given).
  std::string build(std::optional<uint16_t> crcOverride = std::nullopt) {
    // Layout: 8 header bytes, the 4-byte count, the packets, then the terminator with tag 8,
    // length 2 and the CRC. The CRC covers everything before itself, the terminator's tag and
    // length included. The builder is not changed, so one instance can give several files that
    // differ only in their CRC.
    std::string head = bytes_;
    std::string out = head + order(count_, 4) + body_ + order(8, 2) + order(2, 4);
    Crc16X25 crc;
    for (const char c : out) crc.update(static_cast<uint8_t>(c));
    // An override of 0 is still an override, distinct from nullopt, so a file with a zero CRC
    // field can be made.
    return out + order(crcOverride.value_or(crc.value()), 2);
  }

 private:
  // Gives the low n bytes of v in the file's byte order. For 0x0100 with n = 2, big-endian shifts
  // by 8 and then 0, giving 01 00; little-endian shifts by 0 and then 8, giving 00 01.
  std::string order(uint32_t v, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * (big_ ? n - 1 - i : i)));
    return s;
  }
  // The constructor's two 16-bit fields bring the header from 4 to 8 bytes; from then on each
  // value goes to the body. The two are kept apart because build() puts the packet count between
  // them.
  PofBuilder& put(uint32_t v, int n) {
    (bytes_.size() < 8 ? bytes_ : body_) += order(v, n);
    return *this;
  }
  bool big_;
  std::string bytes_, body_;
  uint32_t count_ = 0;
};

// Packs eight fuses to a byte, lowest bit first: fuse 9 becomes bit 1 of byte 1. The size is
// rounded up and spare bits stay 0. Each element must be 0 or 1, since a larger value would spill
// into the neighbouring bits.
std::string packedBits(const std::vector<uint8_t>& fuses) {
  std::string s((fuses.size() + 7) / 8, '\0');
  for (size_t n = 0; n < fuses.size(); ++n) s[n / 8] = static_cast<char>(s[n / 8] | fuses[n] << (n % 8));
  return s;
}

TEST(PofWriter, FuseMapFormLayout) {
  LogicRig rig("85C508");
  const auto fuses = LogicRig::randomFuses(256, 4);
  rig.setFuses(fuses);
  const std::string file = rig.save(LogicFileForm::PofFuseMap);
  PofBuilder expected;
  // Four packets and the terminator make 5. The text lengths 34 and 7 count the closing NUL, and
  // 12 + 32 is the four header fields plus 256 fuses at eight to a byte.
  expected.packets(5)
      .packet(1, 34)
      .raw(std::string("REZOZ v4.51l 06-11-01 (1990-2001)", 34))
      .packet(2, 7)
      .raw(std::string("85C508", 7))
      .packet(5, 2)
      .u16(0)
      .packet(17, 12 + 32)
      .u32(0)
      .u16(32)
      .u32(256)
      .u16(1)
      .raw(packedBits(fuses));
  EXPECT_EQ(file, expected.build());
}

// Saved in the fuse-map form and read back, the largest maps keep every
// fuse; so do the EPM7064 maps, saved as POF by default.
TEST(PofRoundTrip, FuseMapsKeepEveryFuse) {
  for (const char* name : {"5AC324", "5C180", "EPM7064LC84", "PALCE16V8Q", "556RT1"}) {
    SCOPED_TRACE(name);
    LogicRig rig(name);
    const auto fuses = LogicRig::randomFuses(rig.logic.geometry().fuseCount, 77);
    rig.setFuses(fuses);
    const std::string file = rig.save(LogicFileForm::PofFuseMap);
    rig.logic.fillFuses(0);
    ASSERT_EQ(rig.load(file), kLogicOk);
    EXPECT_EQ(rig.fuses(), fuses);
    EXPECT_TRUE(rig.ui.messages.empty());
  }
}

// A reader that walks the packets by their lengths meets every packet of a
// written file and ends at the terminator, the last bytes of the file.
TEST(PofWriter, EveryPacketLengthCountsItsBytes) {
  for (const char* name : {"85C508", "PAL16L8", "5AC324", "556RT1", "EPC1064"}) {
    SCOPED_TRACE(name);
    LogicRig rig(name);
    const std::string file =
        rig.save(rig.dev.family().memoryImage() ? LogicFileForm::PofMemoryImage : LogicFileForm::PofFuseMap);
    // Reads n bytes low byte first by starting at the highest. file.at() throws instead of reading
    // past the end.
    auto le = [&](size_t at, int n) {
      uint32_t v = 0;
      for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(file.at(at + static_cast<size_t>(i)));
      return v;
    };
    const uint32_t packets = le(8, 4);
    size_t at = 12;
    std::vector<uint32_t> tags;
    // The size check ends the walk when a wrong length leads past the file, so the mistake shows
    // up as a failed packet count and not as an exception from le().
    for (uint32_t i = 0; i < packets && at + 6 <= file.size(); ++i) {
      tags.push_back(le(at, 2));
      // A packet's length leaves out its own 6 bytes of tag and length.
      at += 6 + le(at + 2, 4);
    }
    EXPECT_EQ(tags.size(), packets);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.back(), 8u);
    EXPECT_EQ(at, file.size());
  }
}

// The short tag-17 length of earlier files, and the true one, read alike.
TEST(PofReader, BothLengthsOfTheFuseMapPacketRead) {
  LogicRig rig("PALCE16V8H");
  const auto fuses = LogicRig::randomFuses(rig.logic.geometry().fuseCount, 21);
  const std::string bits = packedBits(fuses);
  // The fields before the bits take 4 + 2 + 4 + 2 = 12 bytes, so 12 is the true length and 8 falls
  // 4 short. The bytes that follow are the same in both cases, so a reader that trusted the short
  // length would lose the last 32 fuses.
  for (const uint32_t header : {8u, 12u}) {
    SCOPED_TRACE(header);
    PofBuilder pof;
    pof.packets(3).packet(5, 2).u16(0).packet(17, static_cast<uint32_t>(bits.size()) + header);
    pof.u32(0).u16(32).u32(static_cast<uint32_t>(fuses.size())).u16(1).raw(bits);
    rig.logic.fillFuses(1);
    ASSERT_EQ(rig.load(pof.build()), kLogicOk);
    EXPECT_EQ(rig.fuses(), fuses);
  }
}

// Copies the whole device buffer out through the work area, which buf_read fills one block at a
// time. The last block may be shorter: 26618 bytes end with a block of 2042.
std::vector<uint8_t> bufferBytes(LogicRig& rig) {
  std::vector<uint8_t> out(rig.dev.dev_size);
  for (uint32_t a = 0; a < out.size(); a += 4096) {
    const int n = static_cast<int>(std::min<uint32_t>(4096, rig.dev.dev_size - a));
    // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions that
    // return void.
    EXPECT_EQ(rig.buffer.buf_read(static_cast<int32_t>(a), n), 0);
    std::copy_n(rig.buffer.workArea(), n, out.begin() + a);
  }
  return out;
}
// Fills the buffer with bytes that are the same on each run for a given seed. Each block is
// prepared in the work area before buf_write stores it. A failed ASSERT leaves only this helper;
// the calling test goes on.
void fillBuffer(LogicRig& rig, uint32_t seed) {
  std::mt19937 rng(seed);
  for (uint32_t a = 0; a < rig.dev.dev_size; a += 4096) {
    const int n = static_cast<int>(std::min<uint32_t>(4096, rig.dev.dev_size - a));
    for (int i = 0; i < n; ++i) rig.buffer.workArea()[i] = static_cast<uint8_t>(rng());
    ASSERT_EQ(rig.buffer.buf_write(static_cast<int32_t>(a), n), 0);
  }
}

// The memory image of a configuration EPROM restores the buffer. Its count
// is in units of 512 bytes where the size allows, else in the largest power
// of two that divides it, so that the count covers every byte written.
TEST(PofRoundTrip, ConfigurationEpromImagesRestoreTheBuffer) {
  struct Case {
    const char* name;
    uint16_t count, unit;
  };
  for (const Case c : {Case{"EPC1064", 16, 512}, Case{"EPC1213", 13309, 2}}) {
    SCOPED_TRACE(c.name);
    LogicRig rig(c.name);
    fillBuffer(rig, 12);
    const auto image = bufferBytes(rig);
    const std::string file = rig.save(LogicFileForm::PofMemoryImage);
    // Offset of the third packet: 12 bytes of header and count, a packet of 6 + 34, then one of 6
    // plus the name and its NUL. For EPC1064 that is 66.
    const size_t at = 12 + 6 + 34 + 6 + std::string(c.name).size() + 1;
    ASSERT_GT(file.size(), at + 18);
    // Tag 7, then the length as 32 bits low byte first: 8192 + 12 = 0x200C gives 0C 20 00 00. The
    // upper half is expected to be zero, which holds only while the image plus 12 stays below
    // 65536.
    EXPECT_EQ(file.substr(at, 6),
              std::string("\x07\x00", 2) + std::string(1, static_cast<char>((image.size() + 12) & 0xFF)) +
                  std::string(1, static_cast<char>((image.size() + 12) >> 8)) + std::string(2, '\0'));
    // Count and unit are the third and fourth 16-bit fields after the 6 bytes of tag and length.
    // 16 * 512 gives 8192 bytes; 26618 is not a multiple of 4, so its unit falls to 2 and its
    // count is 13309.
    EXPECT_EQ(static_cast<uint8_t>(file[at + 10]) | static_cast<uint8_t>(file[at + 11]) << 8, c.count);
    EXPECT_EQ(static_cast<uint8_t>(file[at + 12]) | static_cast<uint8_t>(file[at + 13]) << 8, c.unit);
    ASSERT_EQ(rig.buffer.buf_fill(0, static_cast<int32_t>(rig.dev.dev_size), 0, 0), 0);
    ASSERT_EQ(rig.load(file, LogicFormHint::PofOnly), kLogicOk);
    EXPECT_EQ(bufferBytes(rig), image);
    EXPECT_TRUE(rig.ui.messages.empty());
  }
}

TEST(PofReader, BigEndianFilesAreReadHighByteFirst) {
  LogicRig rig("85C960");
  const auto fuses = LogicRig::randomFuses(256, 8);
  PofBuilder pof(true);
  // The length 40 is the short form, 8 + 32. Only the numeric fields are swapped in this file; the
  // packed fuse bytes are the same as in a little-endian one.
  pof.packets(2).packet(17, 40).u32(0).u16(32).u32(256).u16(1).raw(packedBits(fuses));
  ASSERT_EQ(rig.load(pof.build()), kLogicOk);
  EXPECT_EQ(rig.fuses(), fuses);
}

TEST(PofReader, SixteenBitPacketsWithOneBitPerByte) {
  LogicRig rig("PAL16L8");
  std::string bits;
  // The 0xFE bytes have every bit but bit 0 set, so a reader that tested for non-zero would set
  // all ten fuses. Only k = 0, 3, 6 and 9 count, giving fuses 100, 103, 106 and 109.
  for (int k = 0; k < 10; ++k) bits += static_cast<char>(k % 3 == 0 ? 0xFF : 0xFE);  // bit 0 counts
  PofBuilder pof;
  // The packet with tag 99 has to be stepped over by its length for the one after it to be found.
  // Length 18 is four 16-bit fields plus ten bytes, one per fuse.
  pof.packets(3).packet(99, 3).raw("abc").packet(6, 18).u16(100).u16(32).u16(10).u16(0).raw(bits);
  ASSERT_EQ(rig.load(pof.build()), kLogicOk);
  std::vector<uint8_t> want(2048, 0);
  for (int k = 0; k < 10; k += 3) want[static_cast<size_t>(100 + k)] = 1;
  EXPECT_EQ(rig.fuses(), want);
}

// Bits beyond the fuse count are dropped; a packet that starts beyond it
// changes nothing (beyond the fill that every POF load begins with).
TEST(PofReader, FusesBeyondTheCountAreDropped) {
  // Of the eight ones starting at 2046, two fit below the count of 2048 and six are dropped. The
  // second packet starts at 5000, wholly outside. Neither makes the load fail.
  LogicRig rig("PAL16L8");
  PofBuilder pof;
  pof.packets(3)
      .packet(17, 12)
      .u32(2046)
      .u16(32)
      .u32(8)
      .u16(1)
      .raw("\xFF")
      .packet(17, 12)
      .u32(5000)
      .u16(32)
      .u32(8)
      .u16(1)
      .raw("\xFF");
  ASSERT_EQ(rig.load(pof.build()), kLogicOk);
  std::vector<uint8_t> want(2048, 0);
  want[2046] = want[2047] = 1;
  EXPECT_EQ(rig.fuses(), want);
}

TEST(PofReader, ElectricalDataIsMaskedAndCutToTheDevice) {
  LogicRig rig("EPC1064");
  ASSERT_EQ(rig.buffer.buf_fill(0, 8192, 0, 0), 0);
  PofBuilder pof;
  // 16-bit data from word 4095: bytes 8190..8193, the last two beyond the device.
  pof.packets(2).packet(7, 12 + 4).u16(4095).u16(1).u16(2).u16(1).u16(0x0FF0).u16(1).raw("\xAB\xCD\xEF\x12");
  ASSERT_EQ(rig.load(pof.build(), LogicFormHint::PofOnly), kLogicOk);
  ASSERT_EQ(rig.ui.messages.size(), 1u);
  EXPECT_EQ(rig.ui.messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(rig.ui.messages[0].text, "Pof file contain more data then the size of EPC1064");
  const auto image = bufferBytes(rig);
  // The 16-bit mask 0x0FF0 applies low byte first: 0xAB & 0xF0 leaves 0xA0 in the even byte, and
  // 0xCD & 0x0F leaves 0x0D in the odd one.
  EXPECT_EQ(image[8190], 0xAB & 0xF0);
  EXPECT_EQ(image[8191], 0xCD & 0x0F);
}

// Each kind of device gets the other's packet: fuse data for a configuration EPROM, electrical
// data for a logic device. The refusal is shown as a message naming the tag and the device.
TEST(PofReader, PacketsTheDeviceCannotTakeAreRefused) {
  {
    LogicRig rig("EPC1064");
    PofBuilder pof;
    pof.packets(2).packet(17, 12).u32(0).u16(8).u32(8).u16(1).raw("\x01");
    EXPECT_EQ(rig.load(pof.build(), LogicFormHint::PofOnly), kLogicRefused);
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0].text, "Logical_address_and_data tag is not supported for EPC1064");
  }
  {
    LogicRig rig("EPM7064LC44");
    PofBuilder pof;
    pof.packets(2).packet(7, 13).u16(0).u16(0).u16(1).u16(1).u16(0xFF).u16(0).raw("\x01");
    EXPECT_EQ(rig.load(pof.build()), kLogicRefused);
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0].text, "Electrical_address_and_data tag is not supported for EPM7064LC44");
    EXPECT_TRUE(rig.fileErrors.codes.empty());
  }
}

TEST(PofReader, TheCrcDecides) {
  PofBuilder pof;
  pof.packets(2).packet(17, 12).u32(0).u16(32).u32(8).u16(1).raw("\x81");
  const std::string good = pof.build();
  // The CRC is the file's last two bytes, low byte first. Flipping one bit of it below gives a
  // value that is sure to differ from the right one.
  const uint16_t crc = static_cast<uint8_t>(good[good.size() - 2]) | static_cast<uint8_t>(good.back()) << 8;
  struct Case {
    const char* what;
    std::string file;
    bool checkOn;
    int result;
  };
  const Case cases[] = {
      {"right CRC", good, true, kLogicOk},
      {"CRC 0 accepts anything", pof.build(0), true, kLogicOk},
      {"wrong CRC", pof.build(static_cast<uint16_t>(crc ^ 1)), true, kLogicBadPofCrc},
      {"wrong CRC, check off", pof.build(static_cast<uint16_t>(crc ^ 1)), false, kLogicOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogicRig rig("PAL16L8");
    // With the check switched off, even a wrong CRC must load and report no error.
    rig.host.checksumOn = c.checkOn;
    EXPECT_EQ(rig.load(c.file), c.result);
    EXPECT_EQ(rig.fileErrors.codes, c.result == kLogicOk ? std::vector<int>{} : std::vector<int>{kBadPofCrc});
  }
}

// Files that are not whole POF files: the terminator not last, cut short,
// no header, a wrong magic, no terminator. `image` makes their packets
// electrical (for a configuration EPROM), else logical.
std::vector<std::string> incompleteFiles(bool image) {
  // build() computes the CRC over whatever count is given, so a file with a wrong count still has
  // a matching CRC and must be turned down for its structure alone.
  auto withPackets = [&](uint32_t count) {
    PofBuilder pof;
    pof.packets(count);
    if (image) {
      pof.packet(7, 13).u16(0).u16(0).u16(1).u16(1).u16(0xFF).u16(0).raw("\x81");
    } else {
      pof.packet(17, 12).u32(0).u16(32).u32(8).u16(1).raw("\x81");
    }
    return pof.build();
  };
  // A count of 3 promises a packet after the terminator. Cutting 5 bytes breaks into the 8-byte
  // terminator, and 10 bytes end inside the packet count. The last file is complete for its count
  // of 1, but its single empty packet has tag 1, not the terminator's 8.
  const std::string whole = withPackets(2);
  return {
      withPackets(3),
      whole.substr(0, whole.size() - 5),
      whole.substr(0, 10),
      "POX" + whole.substr(3),
      std::string("POF\0\0\0\1\0\1\0\0\0\1\0\0\0\0\0", 18),
  };
}

// Anything that is not a whole POF file is tried as JEDEC, or, for a
// configuration EPROM, left to the image formats without a word.
TEST(PofReader, IncompleteFilesAreNotPof) {
  for (const std::string& file : incompleteFiles(false)) {
    LogicRig rig("PAL16L8");
    EXPECT_EQ(rig.load(file), kLogicNotThisFormat);
    EXPECT_EQ(rig.fileErrors.codes, std::vector<int>{kNotPofOrJedec});
  }
  for (const std::string& file : incompleteFiles(true)) {
    LogicRig epc("EPC1064");
    EXPECT_EQ(epc.load(file, LogicFormHint::PofOnly), kLogicNotThisFormat);
    EXPECT_TRUE(epc.fileErrors.codes.empty());
    EXPECT_TRUE(epc.ui.messages.empty());
  }
}

TEST(PofReader, APofLoadDropsTheVectors) {
  LogicRig rig("PAL16L8");
  // The literal is split after \x03 because a hex escape takes in all the hex digits that follow
  // it, and would swallow the 0000.
  const std::string jed =
      "\x02*QV1*V1 1*\x03"
      "0000";
  ASSERT_EQ(rig.load(jed), kLogicOk);
  ASSERT_EQ(rig.logic.vectorCount(), 1);
  ASSERT_EQ(rig.load(rig.save(LogicFileForm::PofFuseMap)), kLogicOk);
  EXPECT_EQ(rig.logic.vectorCount(), 0);
}

// A file that fails its CRC, ends early or lacks its terminator leaves the
// map as it was, non-fuse bits of the plane included.
TEST(PofReader, ABadFileLeavesTheMapUntouched) {
  PofBuilder pof;
  pof.packets(2).packet(17, 13).u32(0).u16(32).u32(8).u16(1).raw("\x81");
  const std::string good = pof.build();
  const uint16_t crc = static_cast<uint8_t>(good[good.size() - 2]) | static_cast<uint8_t>(good.back()) << 8;
  PofBuilder refused;
  // The first packet is one the device accepts and the second is refused, so the load fails only
  // after usable fuse data has been met. The map must not show any of it.
  refused.packets(3).packet(17, 13).u32(0).u16(32).u32(8).u16(1).raw("\x81");
  refused.packet(7, 13).u16(0).u16(0).u16(1).u16(1).u16(0xFF).u16(0).raw("\x01");
  struct Case {
    const char* what;
    std::string file;
    int result;
  };
  std::vector<Case> cases = {{"wrong CRC", pof.build(static_cast<uint16_t>(crc ^ 1)), kLogicBadPofCrc},
                             {"a packet the device cannot take", refused.build(), kLogicRefused}};
  for (const std::string& f : incompleteFiles(false)) cases.push_back({"incomplete", f, kLogicNotThisFormat});
  for (const char* name : {"PAL16L8", "556RT1"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      LogicRig rig(name);
      const auto fuses = LogicRig::randomFuses(rig.logic.geometry().fuseCount, 5);
      rig.setFuses(fuses);
      FuseMap& map = rig.logic.fuseMap();
      // A copy and not a pointer, as the load works on the same map. Comparing whole plane bytes
      // also catches changes that fuses() would not show.
      const std::vector<uint8_t> plane(map.statePlane(), map.statePlane() + map.planeSize());
      EXPECT_EQ(rig.load(c.file), c.result);
      EXPECT_EQ(rig.fuses(), fuses);
      EXPECT_EQ(std::vector<uint8_t>(map.statePlane(), map.statePlane() + map.planeSize()), plane);
    }
  }
}

}  // namespace
}  // namespace rz
