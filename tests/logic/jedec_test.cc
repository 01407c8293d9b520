/*
 * Checks how logic-device fuse maps and test vectors are written to and read from JEDEC text. The
 * helpers build a transmission and its checksum apart from the code under test, and LogicRig
 * passes the bytes through a scratch file to the load and save entries. The tests then compare the
 * result code, the fuse map, the stored vectors, and the boxes and error codes that the fakes
 * recorded. Key answers must be queued before the load that asks, because the fake host answers
 * Enter when its queue is empty.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "logic_fixture.h"

namespace rz {
namespace {

using testing::LogicRig;

// Codes expected in the rig's fileErrors. They are separate from the kLogic results that load
// returns, so a failing load is checked on both.
constexpr int kReadFileError = 3, kWriteFileError = 4, kNotPofOrJedec = 7, kBadChecksum = 8;

uint16_t transmissionSum(const std::string& s) {
  uint16_t sum = 0;
  // The cast to uint8_t keeps bytes of 0x80 and above from being added as negative numbers where
  // char is signed. The sum wraps modulo 65536.
  for (const char c : s) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
  return sum;
}
std::string hex4(unsigned v) {
  char b[16];
  // The mask keeps the text at four digits: callers pass sums such as sum + 1u, which can reach
  // 0x10000 and then print as 0000.
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}
// A transmission of `fields` with its checksum (or the one given).
std::string jedec(const std::string& fields, const std::string& checksum = "") {
  // The start byte stands in its own literal because a hex escape takes every hex digit that
  // follows, and the "de" of "design" would be read as part of it. The body runs from start byte
  // to end byte, both of which count in the sum.
  const std::string body =
      "\x02"
      "design\r\n*" +
      fields + "\x03";
  return body + (checksum.empty() ? hex4(transmissionSum(body)) : checksum) + "\r\n";
}

// Fuse n is '1' exactly where `ones` says.
std::vector<uint8_t> only(size_t count, std::initializer_list<size_t> ones, uint8_t rest = 0) {
  std::vector<uint8_t> f(count, rest);
  // Listed fuses get the opposite of `rest`, so with `rest` 1 the list names the zeros: only(2048,
  // {5}, 1) is all ones except fuse 5.
  for (size_t n : ones) f[n] = static_cast<uint8_t>(1 - rest);
  return f;
}

TEST(JedecWriter, WritesTheFileByteForByte) {
  LogicRig rig("PAL16L8");
  const auto fuses = LogicRig::randomFuses(2048, 5);
  rig.setFuses(fuses);
  std::string expected = "\x02REZOZ(tm) Version 3.20 JeDec file for: PAL16L8\r\n*\r\nQF2048*\r\nF0*\r\nL0";
  uint16_t fuseSum = 0;
  for (size_t n = 0; n < 2048; ++n) {
    // The break comes before fuses 0, 32, 64 and so on, so the L0 line holds no fuses and the last
    // row has no break before its "*".
    if (n % 32 == 0) expected += "\r\n";
    expected += fuses[n] ? '1' : '0';
    // Fuses are summed as bytes with the lowest fuse in bit 0, so fuse 10 adds 1 << 2 = 4. The
    // total wraps at 16 bits.
    if (fuses[n]) fuseSum = static_cast<uint16_t>(fuseSum + (1 << (n % 8)));
  }
  expected += "*\r\nC" + hex4(fuseSum) + "*\x03";
  // The sum is taken before its own digits are appended, so it covers everything from the start
  // byte through the end byte.
  expected += hex4(transmissionSum(expected)) + "\r\n";
  EXPECT_EQ(rig.save(LogicFileForm::Jedec), expected);
  EXPECT_EQ(rig.logic.fuseChecksum(), fuseSum);
}

// Saving and loading restores every fuse of every logic device; the file
// passes its own checksum, and the fuse count of the largest maps reads back
// as written, without a mismatch warning.
TEST(JedecRoundTrip, EveryLogicDeviceKeepsEveryFuse) {
  for (const DeviceRecord& d : deviceTable()) {
    // Devices whose family is a memory image have no fuse map to round-trip here.
    if (deviceFamily(d).memoryImage()) continue;
    SCOPED_TRACE(d.name);
    LogicRig rig(d.name);
    // The seed is fixed for each device, so a failure repeats with the same fuses.
    const auto fuses = LogicRig::randomFuses(rig.logic.geometry().fuseCount, 1000 + d.imageSize);
    rig.setFuses(fuses);
    const std::string file = rig.save(LogicFileForm::Jedec);
    EXPECT_NE(file.find("QF" + std::to_string(fuses.size()) + "*"), std::string::npos);
    // Filling with the opposite of fuse 0 makes at least that fuse wrong before the load, so a
    // load that stores nothing cannot pass.
    rig.logic.fillFuses(rig.logic.testFuse(0) ? 0 : 1);
    ASSERT_EQ(rig.load(file), kLogicOk);
    EXPECT_EQ(rig.fuses(), fuses);
    EXPECT_TRUE(rig.host.boxes.empty());
    EXPECT_TRUE(rig.fileErrors.codes.empty());
  }
}

TEST(JedecWriter, AWriteErrorIsReported) {
  LogicRig rig("PAL20R4");
  // On Linux /dev/full opens normally but fails writes with "no space left", which exercises the
  // error path without filling a disk.
  FileStream f = FileStream::open("/dev/full", "wb");
  ASSERT_TRUE(f);
  const int r = rig.logic.saveLogicFile(f, LogicFileForm::Jedec);
  f.discard();
  EXPECT_NE(r, 0);
  EXPECT_EQ(rig.fileErrors.codes, std::vector<int>{kWriteFileError});
}

// One file with the checksum setting it is loaded under. `result` also selects which error code
// and which map state are expected afterwards.
struct ChecksumCase {
  const char* what;
  std::string file;
  bool checkOn;
  int result;
};

TEST(JedecChecksum, TheTransmissionChecksumDecides) {
  const std::string fields = "QF2048*L0 1*";
  const std::string good = jedec(fields);
  // The body keeps the end-of-text byte but drops the checksum, so the cases can append their own.
  // A "1" ahead of the four right digits adds 0x10000, which vanishes modulo 65536.
  const std::string body = good.substr(0, good.find('\x03') + 1);
  const uint16_t sum = transmissionSum(body);
  const ChecksumCase cases[] = {
      {"right sum", good, true, kLogicOk},
      {"sum 0000 accepts anything", body + "0000", true, kLogicOk},
      {"wrong sum", body + hex4(sum + 1u), true, kLogicBadJedecChecksum},
      {"wrong sum, check off", body + hex4(sum + 1u), false, kLogicOk},
      {"five digits, right modulo 65536", body + "1" + hex4(sum), true, kLogicOk},
      {"leading zeros", body + "  000" + hex4(sum), true, kLogicOk},
      {"five digits, wrong", body + "1" + hex4(sum + 1u), true, kLogicBadJedecChecksum},
      {"no start of text", "design*QF2048*L0 1*\x03" + hex4(sum - 2u), true, kLogicNotThisFormat},
      {"no checksum after the end", body + "*", true, kLogicNotThisFormat},
      {"no end of text", good.substr(0, good.find('\x03')), true, kLogicNotThisFormat},
      {"a second transmission has the sum", body + "x\r\n" + good, true, kLogicOk},
  };
  for (const ChecksumCase& c : cases) {
    SCOPED_TRACE(c.what);
    LogicRig rig("PAL16L8");
    // All cases start from zeros, so fuse 0 reading 1 shows that "L0 1" was applied, and a map
    // still all zero shows that a rejected file changed nothing.
    rig.logic.fillFuses(0);
    rig.host.checksumOn = c.checkOn;
    EXPECT_EQ(rig.load(c.file), c.result);
    if (c.result == kLogicOk) {
      EXPECT_EQ(rig.logic.testFuse(0) != 0, true);
      EXPECT_TRUE(rig.fileErrors.codes.empty());
    } else {
      EXPECT_EQ(rig.fileErrors.codes,
                std::vector<int>{c.result == kLogicBadJedecChecksum ? kBadChecksum : kNotPofOrJedec});
      EXPECT_EQ(rig.fuses(), std::vector<uint8_t>(2048, 0)) << "the map is untouched";
    }
  }
}

// `fields` goes between the design header and the end byte; `fuses` is the whole map expected
// afterwards, not just the fuses named.
struct FieldCase {
  const char* what;
  const char* device;
  std::string fields;
  std::vector<uint8_t> fuses;
};

TEST(JedecReader, FieldsActInFileOrder) {
  const FieldCase cases[] = {
      // A blank PALCE16V8 fuse is 1: L before any F fills with that state.
      {"L before any F", "PALCE16V8H", "L0 0101*", only(2194, {0, 2}, 1)},
      {"F0 after L clears again", "PAL16L8", "L0 111*F0*", only(2048, {})},
      {"F1 then L", "PAL16L8", "F1*L5 0*", only(2048, {5}, 1)},
      {"lower-case fields", "PAL16L8", "f0*l3 1 1\r\n 1*", only(2048, {3, 4, 5})},
      {"fuses beyond the count", "PAL16L8", "F0*L2046 1111*L99999999999 1*", only(2048, {2046, 2047})},
      {"a foreign character ends the field", "PAL16L8", "F0*L0 11x11*L10 1*", only(2048, {0, 1, 10})},
      {"the C field is not verified", "PAL16L8", "F0*L7 1*C1234*", only(2048, {7})},
      {"an L field without a number", "PAL16L8", "F0*L*L1 1*", only(2048, {1})},
      {"notes and unknown fields are skipped", "PAL16L8", "F0*N L0 1*G0*J1 2*L9 1*", only(2048, {9})},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    LogicRig rig(c.device);
    // Zeros here differ from the blank state 1 of the PALCE16V8H, so its case passes only if the
    // first L field fills the map before storing 0101, which leaves zeros at 0 and 2. In the case
    // "L2046 1111", the last two digits fall past fuse 2047 and are dropped.
    rig.logic.fillFuses(0);
    ASSERT_EQ(rig.load(jedec(c.fields)), kLogicOk);
    EXPECT_EQ(rig.fuses(), c.fuses);
    EXPECT_TRUE(rig.host.boxes.empty());
  }
}

TEST(JedecReader, NoFuseIsTouchedWithoutFOrLFields) {
  LogicRig rig("PAL16R6");
  // A random map reveals a fill with either state, which a uniform map could hide.
  const auto fuses = LogicRig::randomFuses(2048, 9);
  rig.setFuses(fuses);
  EXPECT_EQ(rig.load(jedec("QP20*N nothing*")), kLogicOk);
  EXPECT_EQ(rig.fuses(), fuses);
}

TEST(JedecReader, EndOfFileBeforeTheEndOfTextIsAReadError) {
  LogicRig rig("PAL16L8");
  rig.logic.fillFuses(0);
  // The checksum scan takes the end-of-text byte inside the note; the reader
  // skips the note past it and meets the end of the file.
  std::string body = "\x02*L0 1*N a\x03";
  // No "*" follows the note, so it swallows the checksum and "L1 1" too. "L0 1" was complete
  // before that, which is why fuse 0 is set.
  EXPECT_EQ(rig.load(body + hex4(transmissionSum(body)) + " L1 1"), kLogicIoError);
  EXPECT_EQ(rig.fileErrors.codes, std::vector<int>{kReadFileError});
  EXPECT_NE(rig.logic.testFuse(0), 0) << "fuses already set stay set";
}

TEST(JedecReader, CountMismatchesAskWhetherToGoOn) {
  {
    LogicRig rig("PAL16L8");
    // The letter after Q keeps its case: Qf is not the fuse count.
    ASSERT_EQ(rig.load(jedec("Qf999*QP20*F0*")), kLogicOk);
    EXPECT_TRUE(rig.host.boxes.empty());
  }
  {
    LogicRig rig("PAL16L8");
    // A lower-case q is accepted as long as the F is a capital. The device has 2048 fuses and 20
    // pins, so 999 and 24 each raise a box, and the default Enter lets the load go on.
    ASSERT_EQ(rig.load(jedec("qF999*QP24*F0*")), kLogicOk);
    ASSERT_EQ(rig.host.boxes.size(), 2u);
    EXPECT_EQ(rig.host.boxes[0].kind, MessageKind::Error);
    EXPECT_EQ(rig.host.boxes[0].lines[0].text, "Warning ! Fuse number mismatch");
    EXPECT_EQ(rig.host.boxes[0].lines[1].text, "Cr - Continue  Esc - Cancel");
    EXPECT_EQ(rig.host.boxes[1].lines[0].text, "Warning ! Pins number mismatch");
  }
  {
    LogicRig rig("PAL16L8");
    rig.logic.fillFuses(0);
    // Esc answers the QF box. "L0 1" comes before QF and has already acted, while "L1 1" after it
    // never does, so only fuse 0 ends up set.
    rig.host.keys = {key::Esc};
    EXPECT_EQ(rig.load(jedec("L0 1*QF999*L1 1*")), kLogicRefused);
    EXPECT_TRUE(rig.fileErrors.codes.empty()) << "nothing more is shown";
    EXPECT_EQ(rig.fuses(), only(2048, {0}));
  }
}

// Records count from 0, so V1 is record 0. Character i of the result belongs to pin i + 1.
std::string vectorRecord(LogicRig& rig, int index) {
  std::vector<char> r(static_cast<size_t>(rig.logic.vectors().recordLength()));
  EXPECT_TRUE(rig.logic.vectors().fetch(index, r.data()));
  return std::string(r.begin(), r.end());
}

TEST(JedecVectors, VectorsGoToTheirPins) {
  LogicRig rig("PAL16L8");
  // Pin order 2, 1, 3...: the first character belongs to pin 2. V2 is short:
  // its other pins keep "0" + the vector default of the X field.
  ASSERT_EQ(rig.load(jedec("QV3*X1*P2 1 3*V1 HL01 0000 0000 0000 N*V2\r\n 10*V3 CKUDXZFPNH0000000000*")), kLogicOk);
  EXPECT_EQ(rig.logic.vectorCount(), 3);
  EXPECT_EQ(rig.logic.vectors().mode(), TestVectorStore::Mode::Memory);
  // H goes to pin 2 and L to pin 1. The spaces inside V1 take up pins as well, so its first 20
  // characters fill the record and the final N has no place.
  EXPECT_EQ(vectorRecord(rig, 0), "LH01 0000 0000 0000 ");
  EXPECT_EQ(vectorRecord(rig, 1),
            "0111111111111111111"
            "1");
  EXPECT_EQ(vectorRecord(rig, 2), "KCUDXZFPNH0000000000");
}

TEST(JedecVectors, VectorsBeforeQvAskEachTime) {
  LogicRig rig("PAL16L8");
  // V1 and V2 precede QV and each raise a box, answered with Enter. After QV1 the later V1 needs
  // no question, and the count is 1.
  ASSERT_EQ(rig.load(jedec("V1 0*V2 1*QV1*V1 1*")), kLogicOk);
  EXPECT_EQ(rig.host.firstLines(),
            (std::vector<std::string>{"Warning ! QV field not specified", "Warning ! QV field not specified"}));
  EXPECT_EQ(rig.logic.vectorCount(), 1);
  rig.host.boxes.clear();
  rig.host.keys = {key::Esc};
  EXPECT_EQ(rig.load(jedec("V1 0*")), kLogicRefused);
}

TEST(JedecVectors, VectorsAboveQvAreSkippedWithOneWarning) {
  LogicRig rig("PAL16L8");
  // V3, V4 and V9 exceed the declared two and share a single message, while V1 and V2 between them
  // must still be stored.
  ASSERT_EQ(rig.load(jedec("QV2*V3 1*V1 1*V4 1*V9 0*V0 1*V2 H*")), kLogicOk);
  ASSERT_EQ(rig.ui.messages.size(), 1u);
  EXPECT_EQ(rig.ui.messages[0].text, "Skipping vectors which exceedes QV field");
  EXPECT_EQ(vectorRecord(rig, 0)[0], '1');
  EXPECT_EQ(vectorRecord(rig, 1)[0], 'H');
}

// A QV field without any V field declares vectors that this load did not
// store: there is nothing to check.
TEST(JedecVectors, AFileWithoutVFieldsLeavesNoVectors) {
  LogicRig rig("PAL16L8");
  // Two vectors are loaded first so that a count left over from the previous file would show after
  // the next load.
  ASSERT_EQ(rig.load(jedec("QV2*V1 1*V2 0*")), kLogicOk);
  ASSERT_EQ(rig.logic.vectorCount(), 2);
  ASSERT_EQ(rig.load(jedec("QV5*F0*")), kLogicOk);
  EXPECT_EQ(rig.logic.vectorCount(), 0);
  // Set-up of a device resets the count as well.
  ASSERT_EQ(rig.load(jedec("QV2*V1 1*V2 0*")), kLogicOk);
  rig.select("PAL16R8");
  EXPECT_EQ(rig.logic.vectorCount(), 0);
}

// More vectors than the memory block takes go to the private work file,
// which leaves nothing in its directory.
TEST(JedecVectors, ManyVectorsGoToAPrivateWorkFile) {
  LogicRig rig("PAL16L8");
  std::string fields = "X0*QV4000*";
  // Every third vector is written, with j % 20 + 1 characters: V1 gets 2 and V4 gets 5, and the X0
  // default fills the rest. The loop also reaches V4000, which the next V field overwrites.
  for (int j = 1; j <= 4000; j += 3) fields += "V" + std::to_string(j) + " " + std::string(j % 20 + 1, 'H') + "*";
  fields += "V4000 LLLLLLLLLLLLLLLLLLLL*";
  ASSERT_EQ(rig.load(jedec(fields)), kLogicOk);
  EXPECT_EQ(rig.logic.vectors().mode(), TestVectorStore::Mode::File);
  EXPECT_EQ(rig.logic.vectorCount(), 4000);
  EXPECT_EQ(vectorRecord(rig, 0), "HH000000000000000000");
  EXPECT_EQ(vectorRecord(rig, 3), "HHHHH000000000000000");
  EXPECT_EQ(vectorRecord(rig, 1), std::string(20, '0')) << "vectors no V field wrote";
  EXPECT_EQ(vectorRecord(rig, 3999), std::string(20, 'L'));
  // The scan runs while the rig still holds its 4000 vectors, so it checks the work file during
  // use and not after clean-up.
  for (const auto& entry : std::filesystem::directory_iterator(rig.scratch.dir()))
    EXPECT_EQ(entry.path().filename().string().find("zeranvec"), std::string::npos);
}

TEST(JedecLoad, AMissingStoreRefusesLoadAndSave) {
  LogicRig rig("PAL16L8");
  // The fake host now fails its fuse memory check and counts each refusal: one for the load and
  // one for the save. Neither is recorded as a file error.
  rig.host.storeMissing = true;
  EXPECT_EQ(rig.load(jedec("F0*")), kLogicRefused);
  int r = 0;
  rig.save(LogicFileForm::Jedec, &r);
  EXPECT_EQ(r, kLogicRefused);
  EXPECT_EQ(rig.host.refusals, 2);
  EXPECT_TRUE(rig.fileErrors.codes.empty());
}

TEST(JedecLoad, TheRussianEditionAsksInRussian) {
  LogicRig rig("PAL16L8", russianEdition());
  rig.load(jedec("QF1*"));
  ASSERT_EQ(rig.host.boxes.size(), 1u);
  EXPECT_EQ(rig.host.boxes[0].lines[0].text, russianEdition().logic->fuseCountMismatch);
  // Without this the previous check would prove nothing if both editions held the same text.
  EXPECT_NE(rig.host.boxes[0].lines[0].text, englishEdition().logic->fuseCountMismatch);
}

}  // namespace
}  // namespace rz
