// Read, program and compare through the whole program and the simulator.
#include <gtest/gtest.h>

#include "headless/ops_fixture.h"

namespace rz::test {
namespace {

// Each int is cut to its low 8 bits, so a computed value such as 32767 * 7 + 127 (229496) becomes
// 0x78, the same wrap the cell patterns rely on.
std::vector<uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(static_cast<uint8_t>(b));
  return v;
}

TEST(OpsRead, TheFirstFrameOfARead27C256IsTheParameterBlock) {
  OpsHarness t("27C256");
  ASSERT_TRUE(t.command(key::F5));
  // The size is asserted before indexing, since frames[2] is read below and a shorter wire must
  // end the test instead of reading past the vector.
  std::vector<Frame> frames = t.frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0].raw, bytes({0x0F, 0x01, 0x17, 0x32, 0x37, 0x32, 0x35, 0x36, 0x20, 0x20, 0x20, 0x20, 0x20, 0x02,
                                  0x84, 0x46, 0x3A, 0x35, 0x00, 0x02, 0x0A, 0x02, 0x4A, 0x00, 0x19, 0x00, 0x84}));
  // The last byte brings the frame's sum to zero modulo 256: 0x0F + 0x02 + 0xEF = 0x100.
  EXPECT_EQ(frames[1].raw, bytes({0x0F, 0x02, 0x00, 0x00, 0x00, 0xEF}));  // set address 0
  // Then 128 reads of 256 bytes, and nothing else.
  EXPECT_EQ(t.count(CMD_READ_BLOCK), 128);
  // A length byte of 0 stands for 256, which does not fit in one byte. The sum again comes to 0x0F
  // + 0x05 + 0xEC = 0x100.
  EXPECT_EQ(frames[2].raw, bytes({0x0F, 0x05, 0x00, 0xEC}));
  // One parameter block, one set address and 128 reads make 130. No address is sent between
  // consecutive blocks, so an extra set address would show up here.
  EXPECT_EQ(frames.size(), 130u);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.h.speaker.tones.size(), 1u);  // the completion beep
}

TEST(OpsRead, ReadCopiesTheChipAndEmptiesTheFileName) {
  OpsHarness t("27C256");
  // a * 7 alone repeats every 256 cells. Adding the block number a >> 8 makes neighbouring blocks
  // differ, so a block stored in the wrong place does not pass unnoticed.
  for (uint32_t a = 0; a < 32768; ++a) t.chip().cells[a] = static_cast<uint8_t>(a * 7 + (a >> 8));
  t.app().lastFileName = "old.bin";
  ASSERT_TRUE(t.command(key::F5));
  EXPECT_EQ(t.buffer(0, 3), bytes({0x00, 0x07, 0x0E}));
  EXPECT_EQ(t.buffer(32767, 1), bytes({static_cast<uint8_t>(32767 * 7 + 127)}));
  EXPECT_TRUE(t.app().lastFileName.empty());
  EXPECT_TRUE(t.app().redrawFlags & dataChanged);
}

TEST(OpsRead, ProgressOfAThousandCellsInBlocksOf256) {
  OpsHarness t("27C256");
  std::vector<int> seen;
  t.ops().setProgressObserver([&](int p) { seen.push_back(p); });
  EXPECT_EQ(t.ops().op_read(0, 1000), 0);
  // Percentages are cut, not rounded: 256, 512 and 768 of 1000 cells give 25, 51 and 76, and the
  // short last block brings it to 100.
  EXPECT_EQ(seen, (std::vector<int>{25, 51, 76, 100}));
  // The last block is the 232 bytes left.
  std::vector<Frame> reads = t.framesOf(CMD_READ_BLOCK);
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[3].body[0], 232);
}

TEST(OpsRead, PicReadsArrayIdLocationsEepromAndConfiguration) {
  OpsHarness t("PIC16C84");
  // 2056 is 2048 bytes of program array followed by 8 bytes of ID locations. The EEPROM and the
  // configuration are not part of this size.
  ASSERT_EQ(t.dev().dev_size, 2056u);
  ChipState& c = t.chip();
  for (int i = 0; i < 8; ++i) c.id[static_cast<size_t>(i)] = static_cast<uint8_t>(0x30 + i);
  for (size_t i = 0; i < c.eeprom.size(); ++i) c.eeprom[i] = static_cast<uint8_t>(i);
  c.config[0] = 0xF1;
  c.config[1] = 0x3F;
  ASSERT_TRUE(t.command(key::F5));

  std::vector<Frame> f = t.frames();
  // A first member of -1 marks a set address, with the address in the second. A read has its
  // length first and 0 second, so one comparison checks kinds, values and order together.
  std::vector<std::pair<int, uint32_t>> steps;  // read lengths and addresses set, in order
  for (const Frame& x : f) {
    if (x.command == CMD_SET_ADDRESS) steps.push_back({-1, x.address()});
    if (x.command == CMD_READ_BLOCK) steps.push_back({x.body[0] == 0 ? 256 : x.body[0], 0});
  }
  std::vector<std::pair<int, uint32_t>> expected{{-1, 0}};
  for (int i = 0; i < 8; ++i) expected.push_back({256, 0});
  // After the eight array blocks each further area needs its own address: 8 ID bytes, 128 EEPROM
  // bytes, then 2 configuration bytes.
  expected.insert(expected.end(), {{-1, 0x4000}, {8, 0}, {-1, 0x4200}, {128, 0}, {-1, 0xC00000}, {2, 0}});
  EXPECT_EQ(steps, expected);

  // The ID locations land in the buffer straight after the array, at 2048 to 2055, although the
  // chip addresses them at 0x4000. EEPROM and configuration go to their own images instead.
  EXPECT_EQ(t.buffer(2048, 2), bytes({0x30, 0x31}));
  EXPECT_EQ(t.buffer(2055, 1), bytes({0x37}));
  EXPECT_EQ(t.dev().aux_image[5], 5);
  EXPECT_EQ(t.dev().aux_image[127], 127);
  EXPECT_EQ(t.dev().config_image[0], 0xF1);
  EXPECT_EQ(t.dev().config_image[1], 0x3F);
}

TEST(OpsRead, EscCancelsAndClosesTheProgressWindow) {
  OpsHarness t("27C256");
  // The key is queued before the read starts, so it is already waiting at the first check.
  t.h.press(key::Esc);
  EXPECT_EQ(t.ops().op_read(0, 32768), -1);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.count(CMD_READ_BLOCK), 1);  // the first Esc check comes after the first block
}

TEST(OpsRead, ProgressWindowLayout) {
  OpsHarness t("27C256");
  t.h.sim.faults().overload = true;  // the error box keeps the progress window up
  EXPECT_FALSE(t.command(key::F5));
  // Progress window: inside 37 columns from column 21, rows 8-13.
  EXPECT_EQ(t.h.text(8, 20, 39),
            "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCDReading PROM"
            "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(t.h.text(10, 37, 6), "27C256");
  // The bar is 35 cells wide with a blank on each side, and none of it is filled yet.
  EXPECT_EQ(t.h.text(11, 21, 37), " " + std::string(35, '\xB0') + " ");
  // attr takes the column first and then the row, the reverse of text. This is the first cell of
  // the bar, column 22 in row 11.
  EXPECT_EQ(t.h.attr(22, 11), 0x71);
  EXPECT_TRUE(t.h.screenHas("Current overload"));
}

class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(const char* device = "27C256") : t(device) {}
  OpsHarness t;
};

TEST_F(ProgramTest, BlankBlocksAreSkippedAndTheNextBlockIsReAddressed) {
  std::vector<uint8_t> tail(256);
  for (int i = 0; i < 256; ++i) tail[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  // Everything outside these last 256 bytes stays blank, so 127 of the 128 blocks have nothing to
  // program.
  t.setBuffer(32768 - 256, tail);
  t.answer('y');
  ASSERT_TRUE(t.command(key::F6));
  std::vector<Frame> sa = t.framesOf(CMD_SET_ADDRESS);
  ASSERT_EQ(sa.size(), 2u);
  EXPECT_EQ(sa[0].address(), 0u);      // the prologue's
  EXPECT_EQ(sa[1].address(), 32512u);  // before the one block that is sent
  std::vector<Frame> w = t.framesOf(CMD_WRITE_BLOCK);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].body[0], 0);  // 256 bytes
  // The first body byte is the length and the data follows it, hence the comparison from begin() +
  // 1.
  EXPECT_EQ(std::vector<uint8_t>(w[0].body.begin() + 1, w[0].body.end()), tail);
  EXPECT_EQ(t.chip().cells[32767], 0xFF);
  EXPECT_EQ(t.chip().cells[32766], 0xFE);
  EXPECT_EQ(t.windows(), 0);
}

TEST_F(ProgramTest, DecliningTheQuestionSendsNothing) {
  t.answer('n');
  EXPECT_EQ(t.ops().op_program(0, 32768), -1);
  // The question comes before any traffic: a refusal must leave even the parameter block unsent.
  EXPECT_TRUE(t.wire.sent.empty());
  EXPECT_EQ(t.windows(), 0);
}

TEST_F(ProgramTest, ProgramThenCompareFindsNoDifference) {
  std::vector<uint8_t> data(4096);
  // Each run of 256 bytes holds every byte value once, so no block counts as blank and all 4096 /
  // 256 = 16 blocks must be written.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i ^ 0x5A);
  t.setBuffer(8192, data);
  t.answer('y');
  EXPECT_EQ(t.ops().op_program(0, 32768), 0);
  EXPECT_EQ(t.count(CMD_WRITE_BLOCK), 16);
  EXPECT_EQ(t.chip().cells[8192 + 4095], static_cast<uint8_t>(4095 ^ 0x5A));
  t.answer(key::Enter);  // the result box
  EXPECT_EQ(t.ops().op_compare(0, 32768), 0);
  EXPECT_EQ(t.ops().differencesTotal(), 0u);
  EXPECT_EQ(t.windows(), 0);
  // Stopped at the box, it shows the result.
  EXPECT_EQ(t.run([](Operations& o) { return o.op_compare(0, 32768); }), -99);
  EXPECT_TRUE(t.h.screenHas(" No difference found "));
  EXPECT_EQ(t.h.attr(30, 13), 0x21);  // information colours
}

TEST_F(ProgramTest, AConflictingImageIsRefusedByTheChip) {
  t.setBuffer(0, std::vector<uint8_t>(256, 0x00));
  t.answer('y');
  ASSERT_EQ(t.ops().op_program(0, 256), 0);
  // Programming an EPROM can only turn 1 bits into 0. The cells now hold 0x00, so 0x55 asks for
  // bits that cannot be set again without erasing.
  t.setBuffer(0, std::vector<uint8_t>(256, 0x55));
  t.answer('y').answer(key::Enter);
  EXPECT_EQ(t.ops().op_program(0, 256), -1);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.chip().cells[0], 0x00);  // the chip keeps what it had
  t.answer('y');
  // Only the question is answered this time. With no key left for the error box, run gives -99 and
  // the box stays on the screen to be examined; above, Enter closed it and the result was -1.
  EXPECT_EQ(t.run([](Operations& o) { return o.op_program(0, 256); }), -99);
  EXPECT_TRUE(t.h.screenHas(" PROM is not clear "));
}

// The link's report closes the progress window; the end of the operation then
// leaves the window it was started from (an editor's) as it is.
TEST_F(ProgramTest, AFailureTheLinkReportedLeavesTheWindowBelowOpen) {
  t.setBuffer(0, std::vector<uint8_t>(256, 0x00));
  t.answer('y');
  ASSERT_EQ(t.ops().op_program(0, 256), 0);
  // Stands in for the editor's window, so the count to expect after each operation is 1, not 0.
  t.h.app->tui().openWindow(0, 2, 70, 20);
  t.setBuffer(0, std::vector<uint8_t>(256, 0x55));
  t.answer('y').answer(key::Enter);
  EXPECT_EQ(t.ops().op_program(0, 256), -1);
  EXPECT_EQ(t.windows(), 1);
  t.answer(key::Enter);
  // The result 0 does not mean the chip is blank: its first 256 cells hold 0x00. The box needs the
  // Enter queued above.
  EXPECT_EQ(t.ops().op_blank_check(), 0);  // "is not clear": the operation's own close
  EXPECT_EQ(t.windows(), 1);
}

TEST(OpsProgram, RamIsWrittenWholeEvenWhereBlank) {
  OpsHarness t("537RU10");
  ASSERT_EQ(t.dev().dev_size, 2048u);
  t.answer('y');
  EXPECT_EQ(t.ops().op_program(0, 2048), 0);
  EXPECT_EQ(t.count(CMD_WRITE_BLOCK), 8);
  // The buffer is blank here, yet all 2048 / 256 = 8 blocks go out. As none is skipped, the
  // prologue's address serves for the whole run.
  EXPECT_EQ(t.count(CMD_SET_ADDRESS), 1);
}

TEST(OpsProgram, PicWritesIdLocationsAndTheEepromWithItsHighBytes) {
  OpsHarness t("PIC16C84");
  t.setBuffer(0, {0x12, 0x30});
  t.setBuffer(2048, {0x01, 0x00, 0x02, 0x00});
  t.dev().aux_image[0] = 0xAB;
  t.answer('y');
  ASSERT_EQ(t.ops().op_program(0, 2056), 0);
  EXPECT_EQ(t.chip().cells[0], 0x12);
  EXPECT_EQ(t.chip().cells[1], 0x30);
  EXPECT_EQ(t.chip().id[0], 0x01);
  EXPECT_EQ(t.chip().id[2], 0x02);
  EXPECT_EQ(t.chip().eeprom[0], 0xAB);
  // Only the odd bytes of the EEPROM image, the high halves of its words, are changed to 0x3F.
  // Even bytes keep their value, as aux_image[2] shows.
  EXPECT_EQ(t.dev().aux_image[1], 0x3F);
  EXPECT_EQ(t.dev().aux_image[127], 0x3F);
  EXPECT_EQ(t.dev().aux_image[2], 0xFF);
  std::vector<uint32_t> addresses;
  for (const Frame& f : t.framesOf(CMD_SET_ADDRESS)) addresses.push_back(f.address());
  // The blank rest of the array adds no address, because one is sent again only ahead of a block
  // that is really written. The configuration area is not addressed at all.
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0, 0x4000, 0x4200}));
}

TEST(OpsProgram, Mcs196SendsTheCcbWithItsLockBitsUnprogrammed) {
  OpsHarness t("87C196KB");
  ASSERT_EQ(t.dev().dev_base, 8192);
  t.setBuffer(0x2018, {0x12});
  t.answer('y');
  // The second argument is the end address, not a length, so the range runs from 8192 up to
  // dev_size.
  ASSERT_EQ(t.ops().op_program(8192, static_cast<int32_t>(t.dev().dev_size)), 0);
  // The two top bits are sent as 1, the unprogrammed state: 0x12 | 0xC0 = 0xD2.
  EXPECT_EQ(t.chip().cells[0x2018], 0xD2);
  EXPECT_EQ(t.buffer(0x2018, 1), bytes({0x12}));  // the buffer keeps its value
}

TEST(OpsProgram, Mcs196KeyCheckWarnsWhenTheKeysDiffer) {
  auto program = [](OpsHarness& t) { return t.ops().op_program(8192, static_cast<int32_t>(t.dev().dev_size)); };
  OpsHarness t("87C196KB");
  t.app().settings.mcs196Key = 1;
  t.setBuffer(0x2020, std::vector<uint8_t>(16, 0x11));
  t.answer('y').answer('y').answer('n');  // the question, the prologue's warning, then the key check's
  EXPECT_EQ(program(t), -1);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.count(CMD_WRITE_BLOCK), 1);  // only the keys, by the prologue
  // Equal keys need no answer.
  t.setBuffer(0x2020, std::vector<uint8_t>(16, 0xFF));
  t.answer('y').answer('y');
  EXPECT_EQ(program(t), 0);
  t.setBuffer(0x2020, std::vector<uint8_t>(16, 0x22));
  t.answer('y').answer('y');
  // The third answer is left out on purpose, so the run halts at the key check's own warning and
  // its text can be read.
  EXPECT_EQ(t.run([&](Operations&) { return program(t); }), -99);
  EXPECT_TRUE(t.h.screenHas("\"Security keys\" not identical to one in main buffer!"));
  EXPECT_TRUE(t.h.screenHas("Are you sure? [Y/N]"));
  EXPECT_EQ(t.windows(), 2);
}

TEST(OpsProgram, OddRangesOfWordDevicesAreRefused) {
  OpsHarness t("87C196KB");
  t.answer('y').answer(key::Enter);
  // Here the start is odd, and in the second case the end is. Either one is enough for a refusal,
  // which comes after the question but before any block is written.
  EXPECT_EQ(t.ops().op_program(8193, 8200), -1);
  EXPECT_EQ(t.count(CMD_WRITE_BLOCK), 0);
  EXPECT_EQ(t.windows(), 0);
  t.answer('y');
  EXPECT_EQ(t.run([](Operations& o) { return o.op_program(8192, 8201); }), -99);
  EXPECT_TRUE(t.h.screenHas("Operations with odd addresses for 87C196KB are disabled"));
}

class CompareTest : public ::testing::Test {
 protected:
  CompareTest() : t("27C256") {
    // 20 differences in the last block: the chip is blank, the buffer is not.
    t.setBuffer(32768 - 20, std::vector<uint8_t>(20, 0x00));
  }
  OpsHarness t;
};

TEST_F(CompareTest, SixteenDifferencesFillTheFirstList) {
  EXPECT_FALSE(t.command(key::F7));
  EXPECT_TRUE(t.h.screenHas("16 difference's:"));
  EXPECT_TRUE(t.h.screenHas("Addr:07FEC Buffer:00 PROM:FF"));
  EXPECT_TRUE(t.h.screenHas("Addr:07FFB Buffer:00 PROM:FF"));
  EXPECT_FALSE(t.h.screenHas("Addr:07FFC"));
  EXPECT_TRUE(t.h.screenHas("Press key for more; ESC - cancel"));
  EXPECT_EQ(t.windows(), 2);
  EXPECT_EQ(t.h.speaker.tones.size(), 3u);  // the error tune of the first list
}

TEST_F(CompareTest, TheFinalListHoldsTheRestAndTheTotal) {
  // One key for the full list and one for the final list with the total. The later run gets a
  // single key, which leaves the final list on the screen.
  t.answer(key::Space).answer(key::Space);
  EXPECT_EQ(t.ops().op_compare(0, 32768), -1);
  EXPECT_EQ(t.ops().differencesTotal(), 20u);
  EXPECT_EQ(t.windows(), 0);
  t.answer(key::Space);
  EXPECT_FALSE(t.command(key::F7));
  EXPECT_TRUE(t.h.screenHas("Addr:07FFC Buffer:00 PROM:FF"));
  EXPECT_TRUE(t.h.screenHas("Addr:07FFF Buffer:00 PROM:FF"));
  EXPECT_FALSE(t.h.screenHas("Addr:07FFB"));
  // The total starts afresh with each compare; carried over from the run above it would read 40.
  EXPECT_TRUE(t.h.screenHas("Total of 20 differences found"));
  EXPECT_FALSE(t.h.screenHas("difference's"));
}

TEST_F(CompareTest, EscInAListEndsTheCompare) {
  t.answer(key::Esc);
  EXPECT_EQ(t.ops().op_compare(0, 32768), -1);
  EXPECT_EQ(t.windows(), 0);
  // Counting stops with the list that was cancelled, so the remaining four differences are not in
  // the total.
  EXPECT_EQ(t.ops().differencesTotal(), 16u);
}

TEST(OpsCompare, DifferencesFarApartGetTheirOwnLists) {
  auto prepare = [](OpsHarness& t) {
    t.setBuffer(0, {0x00});
    t.setBuffer(4000, {0x00});
  };
  // The first list comes once the compare is more than 512 bytes further on.
  OpsHarness first("27C256");
  prepare(first);
  EXPECT_EQ(first.run([](Operations& o) { return o.op_compare(0, 32768); }), -99);
  EXPECT_TRUE(first.h.screenHas("1 difference's:"));
  EXPECT_TRUE(first.h.screenHas("Addr:00000 Buffer:00 PROM:FF"));
  // The difference is at 0. The third block starts at 512, which is not yet more than 512 further
  // on; the fourth starts at 768 and brings up the list.
  EXPECT_EQ(first.count(CMD_READ_BLOCK), 4);
  OpsHarness second("27C256");
  prepare(second);
  second.answer(key::Space);
  EXPECT_EQ(second.run([](Operations& o) { return o.op_compare(0, 32768); }), -99);
  // The heading gives the running count, not the length of this list, which holds only the
  // difference at 4000 (0xFA0).
  EXPECT_TRUE(second.h.screenHas("2 difference's:"));
  EXPECT_TRUE(second.h.screenHas("Addr:00FA0 Buffer:00 PROM:FF"));
  EXPECT_FALSE(second.h.screenHas("Addr:00000"));
}

TEST(OpsCompare, WordDevicesCompareWordsInOctal) {
  OpsHarness t("87C196KB");
  t.app().settings.display_mode &= static_cast<uint16_t>(~1);  // octal
  t.setBuffer(8192, {0x34, 0x12});
  EXPECT_EQ(t.run([](Operations& o) { return o.op_compare(8192, 8192 + 256); }), -99);
  // The bytes 0x34, 0x12 form the word 0x1234, low byte first, which is 011064 in octal. The
  // address 8192 is 020000, and a blank word is 177777. Both bytes differ but count as one
  // difference.
  EXPECT_TRUE(t.h.screenHas("Addr:0020000 Buffer:011064 PROM:177777"));
  EXPECT_TRUE(t.h.screenHas("Total of 1 differences found"));
}

TEST(OpsCompare, PicComparesIdEepromAndMaskedConfiguration) {
  OpsHarness t("PIC16C84");
  t.chip().id[0] = 0x00;      // the buffer's ID word reads 3FFF through the masks
  t.chip().eeprom[4] = 0x00;  // aux_image is all 0xFF
  t.chip().config[1] = 0x3F;  // equal to config_image FF FF once masked with 0x3FFF
  EXPECT_EQ(t.run([](Operations& o) { return o.op_compare(0, 2056); }), -99);
  // Only the low ID byte was cleared. The blank high byte 0xFF is masked to 0x3F, which gives 3F00
  // for the chip.
  EXPECT_TRUE(t.h.screenHas("Addr:04000 Buffer:3FFF PROM:3F00"));
  // EEPROM words are compared by their low byte only, so the blank buffer word shows as 00FF. The
  // address is 0x4200 plus the offset 4.
  EXPECT_TRUE(t.h.screenHas("Addr:04204 Buffer:00FF PROM:0000"));
  EXPECT_TRUE(t.h.screenHas("Total of 2 differences found"));
  EXPECT_EQ(t.dev().config_image[1], 0x3F);  // masked in place
}

TEST(OpsRussian, ProgressTitleAndResult) {
  OpsHarness t("27C256", russianEdition());
  EXPECT_EQ(t.run([](Operations& o) { return o.op_compare(0, 256); }), -99);
  EXPECT_TRUE(
      t.h.screenHas("\x8E\xE2\xAB\xA8\xE7\xA8\xA9 \xAD\xA5 \xAD\xA0\xA9\xA4\xA5\xAD\xAE"));  // Отличий не найдено
  // The second letter is a Latin p, not the Cyrillic one. The search compares bytes, so the
  // expected text must use the same code.
  EXPECT_TRUE(t.h.screenHas("\x91p\xA0\xA2\xAD\xA5\xAD\xA8\xA5"));                           // Сpавнение
}

}  // namespace
}  // namespace rz::test
