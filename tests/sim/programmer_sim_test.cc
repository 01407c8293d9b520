#include "sim/programmer_sim.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/device_table.h"
#include "link/link_fixture.h"
#include "sim/sim_port.h"

namespace rz {
namespace {

using test::LinkFixture;
using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------- chips from device rows

DeviceRecord row(const char* name, uint32_t size, uint8_t width, uint8_t attributes, uint16_t features, const char* key,
                 uint8_t maker, DeviceKind kind) {
  return DeviceRecord{name, size, "bin", width, attributes, features, key, maker, kind, 1};
}

TEST(ChipCatalog, RowsBecomeChips) {
  ChipModel at89 = chipModelFor(row("AT89C51", 4096, 8, 0x83, 0x0013, "89c51", 3, kMcu8751), nullptr);
  EXPECT_EQ(at89.key, "89c51");
  EXPECT_EQ(at89.size, 4096u);
  EXPECT_EQ(at89.blank, 0xFF);
  EXPECT_TRUE(at89.erasable);
  EXPECT_EQ(at89.lockBitCount, 3);
  EXPECT_EQ((Bytes{at89.signature[0], at89.signature[1], at89.signature[2]}), (Bytes{0x1E, 0x51, 0xFF}));
  EXPECT_EQ(at89.lockByteIndex, 7);
  EXPECT_EQ(at89.configByteIndex, 3);

  ChipModel c196 = chipModelFor(row("87C196KB", 16384, 16, 0x83, 0x0003, "87c196kb", 5, kMcu87C196), nullptr);
  EXPECT_EQ((Bytes{c196.signature[0], c196.signature[1], c196.signature[2], c196.signature[3]}),
            (Bytes{0x96, 0x87, 0x0C, 0x05}));
  EXPECT_EQ(c196.keyBytes, 16);
  EXPECT_EQ(c196.oddMask, 0xFF);

  ChipModel rt4 = chipModelFor(row("556RT4", 256, 4, 0x00, 0, "556rt4", 0, kBipolarProm), nullptr);
  EXPECT_EQ(rt4.evenMask, 0x0F);
  EXPECT_EQ(rt4.oddMask, 0x0F);
  EXPECT_EQ(rt4.blank, 0x00);
  EXPECT_EQ(rt4.rule, CellRule::OneWay);

  ChipModel pic14 = chipModelFor(row("PIC16C71", 2056, 14, 0x80, 0, "pic71", 8, kPic), nullptr);
  EXPECT_EQ(pic14.oddMask, 0x3F);
  EXPECT_EQ(pic14.arrayTop, 2048u);
  EXPECT_EQ(pic14.idAddress, 0x4000);  // the table's end values
  EXPECT_EQ(pic14.eepromBytes, 0);

  PicConfigEntry f84{"PIC16F84", 0x400E, 4, 0x40, 0, 0x1F, {0x10, 0}};
  ChipModel pic = chipModelFor(row("PIC16F84", 2056, 14, 0x80, 0x0010, "picf84", 8, kPic), &f84);
  EXPECT_EQ(pic.eepromBytes, 128);

  ChipModel eeprom = chipModelFor(row("AT24C16", 2048, 8, 0x80, 0x0010, "24c16", 3, kEeprom), nullptr);
  EXPECT_EQ(eeprom.rule, CellRule::Rewritable);

  ChipModel ep610 = chipModelFor(row("EP610", 2048, 0x80, 0x01, 0x0001, "ep610-15", 1, kPld), nullptr);
  EXPECT_TRUE(ep610.fuseMap);
  // Signature bytes 6-11 are what the parameter block looks up: 39 35 00 00 F3 CF.
  EXPECT_EQ(Bytes(ep610.signature.begin() + 6, ep610.signature.begin() + 12),
            (Bytes{0x39, 0x35, 0x00, 0x02, 0xF3, 0xCF}));
  EXPECT_EQ(ep610.signature[8], 0);  // the text ends at byte 8

  ChipModel plm = chipModelFor(row("556RT1", 1024, 0, 0x00, 0, "556rt1", 0, kPlm), nullptr);
  EXPECT_GE(plm.size, 1025u);  // the level byte lives at 1024
}

// ---------------------------------------------------------------- the frame parser

struct Engine : ::testing::Test {
  ProgrammerSim sim{resolverOver(std::vector<ChipModel>{test::eprom27C256()})};
  Bytes answer() {
    Bytes out(sim.pendingOutput());
    sim.takeOutput(out.data(), out.size());
    return out;
  }
  void send(const Bytes& b) { sim.onBytes(b.data(), b.size()); }
};

TEST_F(Engine, AnswersGoodFramesAndStaysSilentOnBadOnes) {
  send({0x0F, 0x02, 0x00, 0x01, 0x00, 0xEE});
  EXPECT_EQ(answer(), (Bytes{0x0F, 0x40}));
  EXPECT_EQ(sim.address(), 0x100u);
  send({0x0F, 0x02, 0x00, 0x01, 0x00, 0xEF});
  EXPECT_TRUE(answer().empty());
  EXPECT_EQ(sim.counters().badFrames, 1);
  // A frame that breaks off at "0F x" leaves the parser in the new frame.
  send({0x0F, 0x02, 0x00, 0x0F, 0x09, 0xE8});
  EXPECT_EQ(answer(), (Bytes{0x0F, 0x42}));  // the blank check, without parameters
  EXPECT_EQ(sim.counters().badFrames, 2);
  // Noise and unknown commands before a frame are skipped.
  send({0xFF, 0x33, 0x0F, 0x77, 0x12, 0x0F, 0x0F, 0x02, 0x0F, 0x0F, 0x00, 0x00, 0xE0});
  EXPECT_EQ(answer(), (Bytes{0x0F, 0x40}));
  EXPECT_EQ(sim.address(), 0x0Fu);
}

TEST_F(Engine, ReadsWriteAndBlankCheckNeedParametersWhichTheResetClears) {
  Bytes block = test::blockFor("27256");
  uint16_t sum = 0x0F + 0x01;
  Bytes frame{0x0F, 0x01};
  for (uint8_t b : block) {
    frame.push_back(b);
    sum = static_cast<uint16_t>(sum + b);
  }
  uint8_t check = static_cast<uint8_t>(-foldSum(sum));
  frame.push_back(check);
  if (check == 0x0F) frame.push_back(check);
  send(frame);
  EXPECT_EQ(answer(), (Bytes{0x0F, 0x40}));
  EXPECT_TRUE(sim.parametersLoaded());
  send({0x0F, 0x09, 0xE8});
  EXPECT_EQ(answer(), (Bytes{0x0F, 0x40, 0x0F, 0x4A}));
  sim.lineBreak();
  send({0xFF, 0x0F, 0x09, 0xE8});
  EXPECT_EQ(answer(), (Bytes{0x0F, 0x42}));
}

// ---------------------------------------------------------------- chips through the link

struct SimLink : LinkFixture {
  void SetUp() override { start(); }
  void use(const ChipModel& chip) {
    chips = {chip};
    block = test::blockFor(chip.key);
    ASSERT_EQ(link.link_load_parameters(), 0);
    ASSERT_NE(sim.chip(), nullptr);
    ASSERT_EQ(sim.chip()->key, chip.key);
  }
  int16_t writeAt(uint32_t address, const Bytes& data) {
    if (link.link_set_address(address) != 0) return -1;
    return link.link_write_block(data.data(), static_cast<int>(data.size()));
  }
  Bytes readAt(uint32_t address, int n) {
    Bytes got(static_cast<size_t>(n));
    EXPECT_EQ(link.link_set_address(address), 0);
    EXPECT_EQ(link.link_read_block(got.data(), n), 0);
    return got;
  }
};

TEST_F(SimLink, OneTimeCellsOnlyMoveAwayFromBlankUntilErased) {
  use(test::eprom27C256());
  EXPECT_EQ(writeAt(0, {0xF0, 0xFF}), 0);
  EXPECT_EQ(writeAt(0, {0x30}), 0);     // more bits programmed: fine
  EXPECT_EQ(writeAt(0, {0xF0}), 0x4E);  // a programmed bit cannot come back
  EXPECT_EQ(readAt(0, 2), (Bytes{0x30, 0xFF}));
  EXPECT_EQ(link.link_blank_check(), 1);
  sim.eraseChip();  // the UV lamp
  EXPECT_EQ(link.link_blank_check(), 0);
  EXPECT_EQ(writeAt(0, {0xF0}), 0);
  EXPECT_EQ(writeAt(32767, {0x00, 0x00}), 0x4D);  // runs off the end of the array
}

TEST_F(SimLink, BlankZeroChipsProgramOnesAndFourBitCellsKeepTheirWidth) {
  ChipModel prom = chipModelFor(row("556RT4", 256, 4, 0x00, 0, "556rt4", 0, kBipolarProm), nullptr);
  use(prom);
  EXPECT_EQ(writeAt(0, {0xF5}), 0);
  EXPECT_EQ(readAt(0, 1), Bytes{0x05});
  EXPECT_EQ(writeAt(0, {0x01}), 0x4E);
}

TEST_F(SimLink, EepromAndRamAreRewrittenFreelyAndRamForgetsAtPowerOff) {
  use(chipModelFor(row("AT24C16", 2048, 8, 0x80, 0x0010, "24c16", 3, kEeprom), nullptr));
  EXPECT_EQ(writeAt(10, {0x00}), 0);
  EXPECT_EQ(writeAt(10, {0xA5}), 0);
  EXPECT_EQ(readAt(10, 1), Bytes{0xA5});

  use(chipModelFor(row("62256", 32768, 8, 0x80, 0, "62256", 4, kRam), nullptr));
  EXPECT_EQ(writeAt(0, {0x12, 0x34}), 0);
  EXPECT_EQ(writeAt(0xA00000, {0x01}), 0);  // Power OFF
  EXPECT_EQ(readAt(0, 2), (Bytes{0xFF, 0xFF}));
}

TEST_F(SimLink, LockBitsStopProgrammingAndShowInTheIdentification) {
  use(chipModelFor(row("AT89C51", 4096, 8, 0x83, 0x0013, "89c51", 3, kMcu8751), nullptr));
  EXPECT_EQ(readAt(0x800000, 3), (Bytes{0x1E, 0x51, 0xFF}));
  EXPECT_EQ(writeAt(0xA00000, {0x03}), 0);  // LB1 and LB2
  EXPECT_EQ(readAt(0x800000, 8)[7], 0x06);
  EXPECT_EQ(writeAt(0, {0x00}), 0x4D);
  EXPECT_EQ(writeAt(0x800000, {0xFF}), 0);  // chip erase
  EXPECT_EQ(writeAt(0, {0x00}), 0);
}

TEST_F(SimLink, EncryptionArrayAndConfigurationBytes) {
  // 87C251SA: keyBlockCode 3 (128 bytes), one configuration pair.
  ChipModel c251 = chipModelFor(row("87C251SA", 8192, 8, 0x8C, 0x010F, "87c251sa", 5, kMcu8751), nullptr);
  use(c251);
  Bytes keys(128);
  std::iota(keys.begin(), keys.end(), 0);
  EXPECT_EQ(writeAt(0x800000, keys), 0);
  EXPECT_EQ(sim.chipState()->keys, keys);
  EXPECT_EQ(writeAt(0xE00000, {0x5A, 0xA5}), 0);  // Writing Configuration Bytes
  // Four identification bytes: configuration from byte 4, lock bits in byte 8.
  Bytes r = readAt(0x800000, 9);
  EXPECT_EQ(r[4], 0x5A);
  EXPECT_EQ(r[5], 0xA5);
}

TEST_F(SimLink, PicAreasLiveAtTheirAddresses) {
  PicConfigEntry f84{"PIC16F84", 0x400E, 4, 0x40, 0, 0x1F, {0x10, 0}};
  use(chipModelFor(row("PIC16F84", 2056, 14, 0x80, 0x0010, "picf84", 8, kPic), &f84));
  EXPECT_EQ(writeAt(0, {0x34, 0x12}), 0);
  EXPECT_EQ(readAt(0, 2), (Bytes{0x34, 0x12}));             // the high byte keeps 6 bits
  EXPECT_EQ(writeAt(0x4000, {1, 0, 2, 0, 3, 0, 4, 0}), 0);  // ID locations
  EXPECT_EQ(readAt(0x4000, 4), (Bytes{1, 0, 2, 0}));
  EXPECT_EQ(writeAt(0x4200, {0x55, 0x3F}), 0);  // data EEPROM
  EXPECT_EQ(writeAt(0x4200, {0xAA, 0x3F}), 0);  // and again: it is EEPROM
  EXPECT_EQ(readAt(0x4200, 2), (Bytes{0xAA, 0x3F}));
  EXPECT_EQ(writeAt(0xC00000, {0xF1, 0x3F}), 0);  // configuration word
  EXPECT_EQ(readAt(0xC00000, 2), (Bytes{0xF1, 0x3F}));
  EXPECT_EQ(writeAt(2048, {0x00}), 0x4D);  // between the array and the ID area
}

TEST_F(SimLink, SectorsEraseByNumberOrMaskAndProtectionRefusesWrites) {
  // Am29F040: 8 sectors of 64 KB, erased by mask.
  use(chipModelFor(row("Am29F040", 524288, 8, 0x82, 0x0240, "29f040", 2, kFlash), nullptr));
  EXPECT_EQ(writeAt(0, {0x00}), 0);
  EXPECT_EQ(writeAt(65536, {0x00}), 0);
  EXPECT_EQ(writeAt(0x800000, {0x02}), 0);  // sector 1 only
  EXPECT_EQ(readAt(0, 1), Bytes{0x00});
  EXPECT_EQ(readAt(65536, 1), Bytes{0xFF});
  EXPECT_EQ(writeAt(0xE00000, {0x04}), 0);  // protect sector 2
  EXPECT_EQ(writeAt(131072, {0x00}), 0x4D);
  EXPECT_EQ(writeAt(0xC00000, {0x00}), 0);  // unprotect
  EXPECT_EQ(writeAt(131072, {0x00}), 0);

  // Features bit 8: one sector number per command, the sectors of the
  // device's own layout; a top-boot part numbers them from the top.
  use(chipModelFor(row("Am29F400T", 524288, 16, 0x82, 0x0340, "29f400t", 2, kFlash), nullptr));
  for (uint32_t a : {0x6FFFEu, 0x70000u, 0x77FFEu, 0x78000u, 0x7C000u}) EXPECT_EQ(writeAt(a, {0x00, 0x00}), 0);
  EXPECT_EQ(writeAt(0x800000, {0x03}), 0);  // sector 3: 70000-77FFF
  EXPECT_EQ(readAt(0x6FFFE, 2), (Bytes{0x00, 0x00}));
  EXPECT_EQ(readAt(0x70000, 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(readAt(0x77FFE, 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(readAt(0x78000, 2), (Bytes{0x00, 0x00}));
  EXPECT_EQ(writeAt(0x800000, {11}), 0x4D) << "no such sector";
  // A protected sector keeps its contents through the whole-chip erase.
  EXPECT_EQ(writeAt(0xE00000, {0}), 0);
  EXPECT_EQ(writeAt(0x800000, {0xFF}), 0);
  EXPECT_EQ(readAt(0x7C000, 2), (Bytes{0x00, 0x00}));
  EXPECT_EQ(readAt(0x78000, 2), (Bytes{0xFF, 0xFF}));
}

TEST_F(SimLink, FuseMapsTakeStatePresencePairsAtTwiceTheAddress) {
  ChipModel pal = chipModelFor(row("PAL16L8", 256, 0, 0x20, 0x0001, "pal16", 13, kPal20), nullptr);
  use(pal);
  // Bytes 4 and 5 of the map: states 0xF0 / 0x0F, all bits present in byte 4,
  // only the low nibble in byte 5.
  EXPECT_EQ(writeAt(8, {0xF0, 0xFF, 0x3F, 0x0F}), 0);
  EXPECT_EQ(readAt(4, 2), (Bytes{0xF0, 0x0F}));
  EXPECT_EQ(readAt(0xA00004, 2), (Bytes{0xF0, 0x0F}));       // the blank-check reads
  EXPECT_EQ(writeAt(8, {0x00, 0xFF}), 0x4E);                 // a blown fuse stays blown
  EXPECT_EQ(writeAt(0xA00000 + 2 * 2024, {0x80, 0x80}), 0);  // secret bits
  EXPECT_EQ(writeAt(16, {0x01, 0x01}), 0x4D);
  EXPECT_EQ(writeAt(0x800000, {0x00, 0x00}), 0x4D);  // a bipolar PAL does not erase
}

TEST_F(SimLink, PldIdentBytesAndTestVectors) {
  use(chipModelFor(row("85C22V10", 2048, 0, 0x02, 0x0001, "85c22v10", 5, kPld), nullptr));
  const uint8_t device = sim.chip()->arrayIdent.at(0).second;
  // Device code, then the Intel code, each as a low and a high byte.
  EXPECT_EQ(readAt(0x5A, 2), (Bytes{device, 0x00}));
  EXPECT_EQ(readAt(0xDA, 2), (Bytes{0x89, 0x00}));
  EXPECT_EQ(readAt(0xA0005A, 1), Bytes{0x00}) << "the blank-check area reads the array";

  // Driven pins come back as sent; pin 3 is an input that nothing drives.
  const Bytes vector = {'0', '1', 'H'};
  Bytes response(3);
  EXPECT_EQ(link.link_vector(vector.data(), response.data(), 3, 1), 0);
  EXPECT_EQ(response, (Bytes{'0', '1', 'Z'}));
  sim.faults().failVectors = true;
  const Bytes driven = {'0', '1', '1'};
  EXPECT_EQ(link.link_vector(driven.data(), response.data(), 3, 2), 0);
  EXPECT_EQ(response, (Bytes{'0', '1', '0'}));
}

// Devices that share a parameter key: the socket hint names the one whose
// logic answers, when its key is the loaded one; chips without modelled
// logic echo their vectors.
TEST_F(SimLink, TheSocketHintPicksTheDeviceOfTheLoadedKey) {
  use(chipModelFor(row("PAL16L8", 256, 0, 0x20, 0x0001, "pal16", 13, kPal20), nullptr));
  EXPECT_EQ(sim.logicDevice(), "PAL16L8");
  std::string hint = "PAL16R8";
  sim.setSocketHint([&hint] { return hint; });
  EXPECT_EQ(sim.logicDevice(), "PAL16R8");
  hint = "PAL20R8";  // another key
  EXPECT_EQ(sim.logicDevice(), "PAL16L8");
  hint = "PAL16X4";  // the key's, but not modelled
  EXPECT_EQ(sim.logicDevice(), "");

  // A blank PAL16R8 shows its registers' power-up level while /OE is low,
  // nothing when it is high.
  hint = "PAL16R8";
  Bytes response(20);
  const std::string enabled = "000000000N0HHHHHHHHN", disabled = "000000000N1HHHHHHHHN";
  EXPECT_EQ(link.link_vector(reinterpret_cast<const uint8_t*>(enabled.data()), response.data(), 20, 1), 0);
  EXPECT_EQ(std::string(response.begin(), response.end()), enabled);
  EXPECT_EQ(link.link_vector(reinterpret_cast<const uint8_t*>(disabled.data()), response.data(), 20, 2), 0);
  EXPECT_EQ(std::string(response.begin(), response.end()), "000000000N1ZZZZZZZZN");

  use(test::eprom27C256());
  EXPECT_EQ(sim.logicDevice(), "");
  const Bytes echo = {'H', 'L', 'Z'};
  EXPECT_EQ(link.link_vector(echo.data(), response.data(), 3, 1), 0);
  EXPECT_EQ(Bytes(response.begin(), response.begin() + 3), echo);
}

TEST_F(SimLink, ChipsKeepTheirContentsWhileAnotherKeyIsUsed) {
  use(test::eprom27C256());
  EXPECT_EQ(writeAt(5, {0x12}), 0);
  use(chipModelFor(row("AT24C16", 2048, 8, 0x80, 0x0010, "24c16", 3, kEeprom), nullptr));
  chips.push_back(test::eprom27C256());
  block = test::blockFor("27256");
  ASSERT_EQ(link.link_load_parameters(), 0);
  EXPECT_EQ(readAt(5, 1), Bytes{0x12});
}

// ---------------------------------------------------------------- faults and retries

TEST_F(SimLink, NoiseBeforeEveryAnswerIsSkipped) {
  use(test::eprom27C256());
  sim.faults().noiseBytes = 7;
  EXPECT_EQ(writeAt(0, {0x11, 0x22}), 0);
  EXPECT_EQ(readAt(0, 2), (Bytes{0x11, 0x22}));
}

TEST_F(SimLink, CorruptedAndDroppedBytesBothWaysAreRetriedThrough) {
  use(test::eprom27C256());
  settings.retry_index = 4;  // 16 attempts
  sim.reseed(7);
  sim.faults().corruptToSim = sim.faults().corruptFromSim = 0.01;
  sim.faults().dropToSim = sim.faults().dropFromSim = 0.005;
  Bytes image(4096);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  ASSERT_EQ(link.link_set_address(0), 0);
  for (size_t a = 0; a < image.size(); a += 32) ASSERT_EQ(link.link_write_block(&image[a], 32), 0) << a;
  Bytes back(image.size());
  ASSERT_EQ(link.link_set_address(0), 0);
  for (size_t a = 0; a < back.size(); a += 32) ASSERT_EQ(link.link_read_block(&back[a], 32), 0) << a;
  EXPECT_GT(sim.counters().badFrames, 10);  // the faults did happen
  EXPECT_TRUE(std::equal(image.begin(), image.end(), sim.chipState()->cells.begin()));
  EXPECT_EQ(back, image);
}

TEST_F(SimLink, SilentProgrammerGivesNoAnswerAtTheFirstStep) {
  sim.faults().silent = true;
  EXPECT_EQ(link.link_load_parameters(), -1);
  Bytes got(40);
  EXPECT_EQ(link.link_identify(got.data(), 40), -1);
}

// ---------------------------------------------------------------- pacing

struct ManualPace : PaceClock {
  int64_t now = 0;
  int64_t nowNs() override { return now; }
  void waitUntil(int64_t ns) override {
    if (ns > now) now = ns;
  }
};

TEST(SimPortPacing, EachByteTakesElevenBitTimesEachWay) {
  ProgrammerSim sim{resolverOver(std::vector<ChipModel>{})};
  SimPort port{sim};
  ManualPace pace;
  port.setPacing(&pace);
  port.setSpeed(9600);
  const int64_t byte = 11'000'000'000LL / 9600;
  EXPECT_EQ(port.byteNs(), byte);
  Bytes frame{0x0F, 0x02, 0x00, 0x01, 0x00, 0xEE};
  for (uint8_t b : frame) ASSERT_TRUE(port.writeByte(b));
  // Writing waits while more than one byte is in flight: the last byte went
  // into the holding register while the fifth was on the line.
  EXPECT_EQ(pace.now, 4 * byte);
  uint8_t got[4];
  EXPECT_EQ(port.drain(got, 4), 0u);
  pace.now = 6 * byte + 1 * byte - 1;  // the frame is in, the first answer byte not yet
  EXPECT_EQ(port.drain(got, 4), 0u);
  pace.now = 7 * byte;
  EXPECT_EQ(port.drain(got, 4), 1u);
  EXPECT_EQ(got[0], 0x0F);
  pace.now = 8 * byte;
  EXPECT_EQ(port.drain(got, 4), 1u);
  EXPECT_EQ(got[0], 0x40);
  EXPECT_EQ(port.bytesSent(), 6u);
  EXPECT_EQ(port.bytesReceived(), 2u);
}

}  // namespace
}  // namespace rz
