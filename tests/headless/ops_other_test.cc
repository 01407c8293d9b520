// Blank check, test on write, the prologue's failures and warnings and the
// special writes, through the program and the simulator.
#include <gtest/gtest.h>

#include "headless/ops_fixture.h"

namespace rz::test {
namespace {

// The data of a CMD_WRITE_BLOCK frame without its leading count byte. The frame must hold at least
// that byte, since the copy starts one past the beginning of the body.
std::vector<uint8_t> dataOf(const Frame& write) { return {write.body.begin() + 1, write.body.end()}; }

TEST(OpsBlankCheck, ClearAndNotClear) {
  OpsHarness t("27C256");
  // Enter dismisses the result box, so the operation can return its status. The later command()
  // call has no key left and stops at the box, which keeps its text on screen for the check. Most
  // tests here use this pair of runs.
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_blank_check(), 0);
  EXPECT_EQ(t.windows(), 0);
  std::vector<Frame> sa = t.framesOf(CMD_SET_ADDRESS);
  ASSERT_EQ(sa.size(), 1u);
  EXPECT_EQ(sa[0].address(), 0x200000u);
  EXPECT_EQ(t.count(CMD_BLANK_CHECK), 1);
  EXPECT_FALSE(t.command(key::F8));
  EXPECT_TRUE(t.h.screenHas(" 27C256 is clear "));

  OpsHarness used("27C256");
  // A single cell that is not 0xFF is enough to make the chip count as not clear.
  used.chip().cells[100] = 0x00;
  EXPECT_FALSE(used.command(key::F8));
  EXPECT_TRUE(used.h.screenHas(" 27C256 is not clear "));
  EXPECT_EQ(used.h.attr(30, 13), 0x5E);  // warning colours
}

TEST(OpsBlankCheck, OverloadIsReportedAndFails) {
  OpsHarness t("27C256");
  // The fault stays set for both runs: the first is answered to get the status, the second is left
  // at its message.
  t.h.sim.faults().overload = true;
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_blank_check(), -1);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_FALSE(t.command(key::F8));
  EXPECT_TRUE(t.h.screenHas(" Current overload "));
  EXPECT_FALSE(t.h.screenHas("is clear"));
}

TEST(OpsPrologue, APortThatHungUpIsOpenedAgainByTheNextOperation) {
  OpsHarness t("27C256");
  const int opens = t.wire.opens;
  // From here the port refuses writes and reports failed(), so the next operation has to open a
  // new one. Both ports append to the same `sent` record, and `last` moves on to the new port.
  t.wire.last->hungUp = true;
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_blank_check(), 0);
  EXPECT_EQ(t.wire.opens, opens + 1);
  EXPECT_EQ(t.count(CMD_BLANK_CHECK), 1);
  // Still unplugged: the operation says why and sends nothing.
  t.wire.last->hungUp = true;
  t.wire.failReason = "No such file or directory";
  // Drops the bytes of the successful check, so that the record shows only what the failed attempt
  // sent.
  t.wire.sent.clear();
  t.run([](Operations& o) { return o.op_blank_check(); });
  EXPECT_TRUE(t.stopped) << "the error box waits for a key";
  EXPECT_TRUE(t.h.screenHas("/dev/ttyUSB0: No such file or directory"));
  EXPECT_TRUE(t.wire.sent.empty());
}

// Programming an EPROM only turns 1 bits into 0, so a chip full of 0xFF can take whatever the
// buffer holds.
TEST(OpsTestOnWrite, BlankChipIsWritableWhateverTheBuffer) {
  OpsHarness t("27C256");
  t.setBuffer(0, {0x00, 0x12, 0xFF});
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_test_on_write(0, 32768), 0);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_FALSE(t.command(key::F9));
  EXPECT_TRUE(t.h.screenHas(" Writing 27C256 is possible "));
}

// Writing is impossible when the buffer has a 1 where the chip has a 0, that is when buffer &
// ~chip is not zero. With 0xF0 in the chip, 0x70 gives 0x70 & 0x0F = 0 and passes, while 0xF8
// gives 0x08 and fails.
TEST(OpsTestOnWrite, ProgrammedBitsThatTheBufferWantsBlank) {
  OpsHarness t("27C256");
  t.chip().cells[5000] = 0xF0;
  t.setBuffer(5000, {0x70});  // only clears more bits: still possible
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_test_on_write(0, 32768), 0);
  t.setBuffer(5000, {0xF8});  // bit 3 is programmed in the chip
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_test_on_write(0, 32768), -1);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_FALSE(t.command(key::F9));
  EXPECT_TRUE(t.h.screenHas(" Writing 27C256 is not possible "));
}

TEST(OpsPrologue, ParameterLoadFailuresHaveTheirMessages) {
  struct Case {
    void (*fault)(SimFaults&);
    const char* text;
  } cases[] = {
      {[](SimFaults& f) { f.unsupported = true; }, " 27C256 not implemented in this version of REZOZ "},
      {[](SimFaults& f) { f.wrongChip = true; }, " Wrong chip load for 27C256 "},
      {[](SimFaults& f) { f.silent = true; }, " No answer from REZOZ programmer "},
  };
  for (const Case& c : cases) {
    OpsHarness t("27C256");
    // The fault is set after the harness has finished start-up, so it is the operation that meets
    // it. Each case builds a new harness, which keeps one fault from reaching the next.
    c.fault(t.h.sim.faults());
    t.answer(key::Enter);
    EXPECT_EQ(t.ops().op_read(0, 32768), -1) << c.text;
    EXPECT_EQ(t.windows(), 0) << c.text;
    EXPECT_EQ(t.count(CMD_READ_BLOCK), 0) << c.text;
    EXPECT_EQ(t.run([](Operations& o) { return o.op_read(0, 32768); }), -99);
    EXPECT_TRUE(t.h.screenHas(c.text)) << c.text;
  }
}

TEST(OpsPrologue, RefusingTheSecurityKeyWarningClosesBothWindowsSilently) {
  OpsHarness t("87C196KB");
  t.app().settings.mcs196Key = 1;
  t.answer('n');
  EXPECT_EQ(t.ops().op_read(8192, 16384), -1);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.count(CMD_READ_BLOCK), 0);
  // The keys went first, to the 0x800000 area.
  std::vector<Frame> w = t.framesOf(CMD_WRITE_BLOCK);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(dataOf(w[0]), std::vector<uint8_t>(16, 0xFF));
  EXPECT_TRUE(t.h.speaker.tones.empty());  // no message box came
  // The warning as shown; Y goes on.
  t.answer('Y');
  // The one key answers the warning; a read that succeeds returns without waiting for another.
  EXPECT_EQ(t.ops().op_read(8192, 16384), 0);
  EXPECT_EQ(t.run([](Operations& o) { return o.op_read(8192, 16384); }), -99);
  EXPECT_TRUE(t.h.screenHas(" Warning "));
  EXPECT_TRUE(t.h.screenHas("If LOC bits in CCB are not programmed, there is possibility for"));
  EXPECT_TRUE(t.h.screenHas("\"Security keys\" to be burned into device! Are you sure? [Y/N]"));
}

TEST(OpsPrologue, AddressesWithBit23NeedNoWarning) {
  OpsHarness t("87C196KB");
  t.app().settings.mcs196Key = 1;
  // Only the closing message has a key. A warning would use up this Enter and leave that message
  // unanswered, and the test would fail.
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_special(2, 1), 0);  // 0xA00000: nothing asked
  EXPECT_EQ(t.windows(), 0);
}

TEST(OpsPrologue, EncryptionArrayGoesBeforeEveryOperation) {
  OpsHarness t("87C51");
  ASSERT_NE(t.dev().key_blocks, 0);
  t.dev().aux_image[0] = 0x42;
  EXPECT_EQ(t.ops().op_read(0, 256), 0);
  // Expected order: parameters, address 0x800000, the array, and only then the frames of the read
  // itself. The array's body is 16 bytes for each key block plus the count byte.
  std::vector<Frame> f = t.frames();
  ASSERT_GE(f.size(), 4u);
  EXPECT_EQ(f[0].command, CMD_LOAD_PARAMETERS);
  EXPECT_EQ(f[1].address(), 0x800000u);
  ASSERT_EQ(f[2].command, CMD_WRITE_BLOCK);
  EXPECT_EQ(f[2].body.size(), 1u + 16u * t.dev().key_blocks);
  EXPECT_EQ(f[2].body[1], 0x42);
}

TEST(OpsSpecial, PowerOffAsksNothingAndWritesOne) {
  OpsHarness t("537RU10");
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_special(2, 1), 0);
  std::vector<Frame> f = t.frames();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1].address(), 0xA00000u);
  EXPECT_EQ(dataOf(f[2]), std::vector<uint8_t>{0x01});
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.run([](Operations& o) { return o.op_special(2, 1); }), -99);
  EXPECT_TRUE(t.h.screenHas(" Ok  "));
  EXPECT_TRUE(t.h.screenHas("Power OFF"));
}

TEST(OpsSpecial, ConfigurationFusesImage) {
  OpsHarness t("27C256");
  t.dev().config_image[0] = 0x15;
  t.dev().config_image[8] = 0x80;
  // The y accepts the question and Enter closes the closing message.
  t.answer('y').answer(key::Enter);
  EXPECT_EQ(t.ops().op_special(5, 1), 0);
  std::vector<Frame> w = t.framesOf(CMD_WRITE_BLOCK);
  ASSERT_EQ(w.size(), 1u);
  // The image goes out as sixteen bytes of 0x00 or 0xFF. 0x15 has three bits set and 0x80 has one,
  // which matches the four 0x00 bytes; their positions do not follow plain bit order.
  EXPECT_EQ(dataOf(w[0]), (std::vector<uint8_t>{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0x00, 0xFF}));
  EXPECT_EQ(t.framesOf(CMD_SET_ADDRESS).back().address(), 0xC00000u);
}

TEST(OpsSpecial, RangeErasePerSectorOrAsAMask) {
  OpsHarness per("Am29F400T");
  per.answer('y').answer(key::Enter);
  // The low byte is the first sector and the high byte bounds the range: 0 | 11 << 8 is 0x0B00 and
  // erases sectors 0 to 10. The question is asked once for the whole range.
  EXPECT_EQ(per.ops().op_special(kSpecialRange | 1, 0 | 11 << 8), 0);
  std::vector<Frame> f = per.frames();
  std::vector<int> items;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i].command != CMD_WRITE_BLOCK) continue;
    ASSERT_EQ(f[i - 1].command, CMD_SET_ADDRESS);  // each write follows its prologue
    EXPECT_EQ(f[i - 1].address(), 0x800000u);
    items.push_back(dataOf(f[i]).at(0));
  }
  EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The complete prologue is repeated for each sector, so eleven sectors need eleven parameter
  // loads.
  EXPECT_EQ(per.count(CMD_LOAD_PARAMETERS), 11);

  OpsHarness mask("Am29F040");
  mask.answer('y').answer(key::Enter);
  // This device takes the range as one byte with a bit per sector: sectors 0 to 7 set bits 0 to 7,
  // giving 0xFF in a single write.
  EXPECT_EQ(mask.ops().op_special(kSpecialRange | 1, 0 | 8 << 8), 0);
  std::vector<Frame> w = mask.framesOf(CMD_WRITE_BLOCK);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(dataOf(w[0]), std::vector<uint8_t>{0xFF});
  EXPECT_EQ(mask.count(CMD_LOAD_PARAMETERS), 1);
}

// The question comes before the prologue, so a refusal leaves not even a parameter load on the
// wire. The unknown entry returns -1 without waiting for a key, as none is scripted for it.
TEST(OpsSpecial, DecliningTheQuestionSendsNothing) {
  OpsHarness t("Am29F040");
  t.answer('n');
  EXPECT_EQ(t.ops().op_special(1, 0xFFFF), -1);
  EXPECT_TRUE(t.wire.sent.empty());
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.ops().op_special(12, 0), -1);  // no such entry
}

TEST(OpsSpecial, EncryptArrayFromTheMenu) {
  OpsHarness t("87C51");
  // Giving each byte its own index as value makes a shifted or reordered array show up in the
  // comparison.
  for (int i = 0; i < 16 * t.dev().key_blocks; ++i) t.dev().aux_image[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  t.answer('y').answer(key::Enter);
  t.app().enableMenuItems();
  ASSERT_FALSE(t.app().commandsMenu.items[6].itemFlags & kItemDisabled);
  t.app().commandsMenu.items[6].handler();
  std::vector<Frame> w = t.framesOf(CMD_WRITE_BLOCK);
  ASSERT_EQ(w.size(), 2u);  // the prologue's, then the entry's own at 0xC00000
  EXPECT_EQ(dataOf(w[1]), dataOf(w[0]));
  EXPECT_EQ(t.framesOf(CMD_SET_ADDRESS).back().address(), 0xC00000u);
  EXPECT_EQ(t.windows(), 0);
}

TEST(OpsReadConfiguration, ReadsFourteenBytesFromTheConfigurationArea) {
  OpsHarness t("PIC16C84");
  t.chip().config[0] = 0x11;
  // Index 13 is the last of the fourteen bytes, so finding 0x22 there shows that the read reached
  // the end of the area.
  t.chip().config[13] = 0x22;
  t.answer(key::Enter);
  EXPECT_EQ(t.ops().op_read_configuration(), 0);
  EXPECT_EQ(t.dev().config_image[0], 0x11);
  EXPECT_EQ(t.dev().config_image[13], 0x22);
  EXPECT_EQ(t.framesOf(CMD_READ_BLOCK).at(0).body[0], 14);
}

}  // namespace
}  // namespace rz::test
