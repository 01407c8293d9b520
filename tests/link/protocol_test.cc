/*
 * Drives the PC side of the programmer's serial protocol and checks it byte by byte and tick by
 * tick. The ProtocolTest cases call Link commands that run through FakePort, which records what is
 * written and mixes in scripted bytes, to a simulated programmer, while a fake clock measures the
 * waits. A frame is 0x0F, a command, its data and a checksum that brings the sum to zero modulo
 * 256. Within a test the chip contents, the link address, the armed faults and the recorded bytes
 * carry over from step to step, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace rz {
namespace {

using test::countFrames;
using test::frameCommands;
using test::LinkFixture;
using Bytes = std::vector<uint8_t>;

struct ProtocolTest : LinkFixture {
  // start() has to come first: port() and wire() dereference opener.last, which stays null until
  // the driver opens a port. It also clears the bytes written while opening, so wire() begins with
  // the test's own first frame.
  void SetUp() override {
    start();
    sim.insert(test::eprom27C256());
  }
};

// The checksum is the two's complement of the sum of all bytes before it, escape and command
// included. For set address 0x100: 0x0F + 0x02 + 0x01 = 0x12, so 0xEE is sent. In the 0xF example
// the doubled 0x0F counts once: 0x0F + 0x02 + 0x0F = 0x20 gives 0xE0.
TEST_F(ProtocolTest, WireExamples) {
  struct Case {
    const char* what;
    uint8_t command;
    Bytes data;
    bool writePrefix;
    Bytes wire;
  } cases[] = {
      {"set address 0x100", CMD_SET_ADDRESS, {0x00, 0x01, 0x00}, false, {0x0F, 0x02, 0x00, 0x01, 0x00, 0xEE}},
      {"set address 0xF", CMD_SET_ADDRESS, {0x0F, 0x00, 0x00}, false, {0x0F, 0x02, 0x0F, 0x0F, 0x00, 0x00, 0xE0}},
      {"read 256", CMD_READ_BLOCK, {0x00}, false, {0x0F, 0x05, 0x00, 0xEC}},
      {"identify 40", CMD_IDENTIFY, {0x28}, false, {0x0F, 0x40, 0x28, 0x89}},
      {"blank check", CMD_BLANK_CHECK, {}, false, {0x0F, 0x09, 0xE8}},
      {"write 12 34", CMD_WRITE_BLOCK, {0x12, 0x34}, true, {0x0F, 0x07, 0x02, 0x12, 0x34, 0xA2}},
  };
  for (const auto& c : cases) {
    port().written.clear();
    // Only the write command carries a prefix: one count byte between command and data, here 2 for
    // 12 34. It enters the checksum as well: 0x0F + 0x07 + 0x02 + 0x12 + 0x34 = 0x5E gives 0xA2.
    LinkPrefix prefix{1, {static_cast<uint8_t>(c.data.size()), 0}};
    int16_t r = link.link_send_frame(c.command, c.data.data(), static_cast<int>(c.data.size()),
                                     c.writePrefix ? &prefix : nullptr);
    EXPECT_EQ(wire(), c.wire) << c.what;
    EXPECT_EQ(r, ANS_ACK) << c.what;
    // Drop whatever else the programmer says (data frames, completions).
    while (link.driver().link_receive_byte(0) >= 0) {
    }
  }
}

TEST_F(ProtocolTest, WorkedParameterBlockOf27C256) {
  EXPECT_EQ(link.link_load_parameters(), 0);
  EXPECT_EQ(wire(), (Bytes{0x0F, 0x01, 0x17, 0x32, 0x37, 0x32, 0x35, 0x36, 0x20, 0x20, 0x20, 0x20, 0x20, 0x02,
                           0x84, 0x46, 0x3A, 0x35, 0x00, 0x02, 0x0A, 0x02, 0x4A, 0x00, 0x19, 0x00, 0x84}));
  // The simulator finds its chip by the key inside the block, "27256", which differs from the
  // chip's name.
  EXPECT_EQ(sim.chip()->name, "27C256");
}

TEST_F(ProtocolTest, EscapeBytesAreDoubledAndCountedOnce) {
  // 0x0F as data, and a checksum that comes out as 0x0F.
  // sum = 0x0F + 0x07 + 0x03 + 0x0F + 0x0F + 0xBA = 0xF1 -> checksum 0x0F.
  Bytes data{0x0F, 0x0F, 0xBA};
  // The count byte stays 3, the number of data bytes before doubling, although five bytes carry
  // them on the wire.
  ASSERT_EQ(link.link_write_block(data.data(), 3), 0);
  EXPECT_EQ(wire(), (Bytes{0x0F, 0x07, 0x03, 0x0F, 0x0F, 0x0F, 0x0F, 0xBA, 0x0F, 0x0F}));
  EXPECT_EQ(sim.chipState()->cells[0], 0x0F);
  EXPECT_EQ(sim.chipState()->cells[2], 0xBA);
}

TEST_F(ProtocolTest, WriteOf256SendsLengthZeroRightAfterTheCommand) {
  Bytes data(256, 0x55);
  ASSERT_EQ(link.link_write_block(data.data(), 256), 0);
  // A count of 256 does not fit in one byte and travels as 0x00. The size is exact because neither
  // 0x55 nor the checksum, 0xEA, needs doubling.
  ASSERT_EQ(wire().size(), 2u + 1 + 256 + 1);
  EXPECT_EQ(wire()[2], 0x00);
  EXPECT_EQ(link.link_address, 256u);
  EXPECT_EQ(sim.address(), 256u);
}

TEST_F(ProtocolTest, ReadAdvancesTheAddressAndCarriesEscapedData) {
  ChipState& st = *sim.chipState();
  // Every third cell holds the escape value, so the programmer must double 86 of the 256 bytes and
  // the link must undo each one for the comparison to hold.
  for (int i = 0; i < 256; ++i) st.cells[256 + i] = static_cast<uint8_t>(i % 3 == 0 ? 0x0F : i);
  ASSERT_EQ(link.link_set_address(256), 0);
  Bytes got(256);
  ASSERT_EQ(link.link_read_block(got.data(), 256), 0);
  EXPECT_EQ(link.link_address, 512u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), st.cells.begin() + 256));
}

// A code counts only directly after an escape, so the bare 0x40 in the first row is noise. A run
// of escapes still leaves the next byte as the code, whether the run is even or odd.
TEST_F(ProtocolTest, AnswerSkipsNoiseAndRepeatedEscapes) {
  struct Case {
    Bytes in;
    int16_t result;
  } cases[] = {
      {{0x12, 0x40, 0x99, 0x0F, 0x40}, 0x40},
      {{0x0F, 0x0F, 0x40}, 0x40},
      {{0x0F, 0x0F, 0x0F, 0x4C}, 0x4C},
      {{0x40, 0x41}, -1},  // no escape before the time-out
  };
  for (const auto& c : cases) {
    port().incoming.assign(c.in.begin(), c.in.end());
    EXPECT_EQ(link.link_wait_answer(1), c.result);
  }
}

TEST_F(ProtocolTest, AnswerGivesUpAfter512BytesWithoutACode) {
  port().incoming.assign(600, 0x33);
  EXPECT_EQ(link.link_wait_answer(1), -1);
  // The driver may have moved unread bytes from the port into its own ring, so the 88 left over
  // are counted in both places.
  EXPECT_EQ(port().incoming.size() + link.driver().rx_count(), 600u - 512u);
}

// An overload code comes back as 0x14F, outside the range of a one-byte checksum residue, so the
// two cannot be confused. The residue is the low byte of the full sum: 0x68 + 0x99 = 0x101 gives
// 1.
TEST_F(ProtocolTest, DataFrames) {
  // Checksum of 0x58 + 0x0F + 0x01 = 0x68 -> 0x98.
  struct Case {
    const char* what;
    Bytes in;
    int16_t result;
    Bytes data;
  } cases[] = {
      {"good, with an escaped 0x0F", {0x0F, 0x49, 0x0F, 0x0F, 0x01, 0x98}, 0, {0x0F, 0x01}},
      {"0F 4F inside", {0x0F, 0x49, 0x0F, 0x4F, 0x01, 0x98}, 0x14F, {}},
      {"0x4F in place of the frame", {0x0F, 0x4F}, 0x14F, {}},
      {"another status", {0x0F, 0x4C}, -1, {}},
      {"0F and another byte inside", {0x0F, 0x49, 0x0F, 0x12, 0x01, 0x98}, -1, {}},
      {"bad checksum gives the residue", {0x0F, 0x49, 0x0F, 0x0F, 0x01, 0x99}, 1, {}},
      {"cut short", {0x0F, 0x49, 0x0F, 0x0F}, -1, {}},
  };
  for (const auto& c : cases) {
    port().incoming.assign(c.in.begin(), c.in.end());
    Bytes got(2, 0xEE);
    EXPECT_EQ(link.link_receive_data(got.data(), 2, 1), c.result) << c.what;
    if (!c.data.empty()) {
      EXPECT_EQ(got, c.data) << c.what;
    }
    // A row that fails early leaves the rest of its bytes behind, in the port or already in the
    // driver's ring. Both are emptied so that the next row does not read them.
    port().incoming.clear();
    while (link.driver().link_receive_byte(0) >= 0) {
    }
  }
}

TEST_F(ProtocolTest, StrayBytesAreDroppedBeforeEachDataByte) {
  // A late answer waiting in the ring must not be taken for this frame's.
  port().feed({0x0F, 0x4D});
  // The stale 0x4D is a failure status; taken as this frame's answer, it would make the command
  // fail.
  ASSERT_EQ(link.link_set_address(0x1234), 0);
  EXPECT_EQ(link.driver().rx_count(), 0);
}

TEST_F(ProtocolTest, ChecksumFailureIsRetriedAfterAFreshSetAddress) {
  ASSERT_EQ(link.link_set_address(0x100), 0);
  for (int i = 0; i < 16; ++i) sim.chipState()->cells[0x100 + i] = static_cast<uint8_t>(0xA0 + i);
  port().written.clear();
  sim.faults().corruptNextDataFrames = 1;
  Bytes got(16);
  ASSERT_EQ(link.link_read_block(got.data(), 16), 0);
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_READ_BLOCK, CMD_SET_ADDRESS, CMD_READ_BLOCK}));
  // The set-address names the same block again.
  EXPECT_EQ(Bytes(wire().begin() + 4, wire().begin() + 10), (Bytes{0x0F, 0x02, 0x00, 0x01, 0x00, 0xEE}));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], 0xA0 + i);
  // The address moves once, by the 16 bytes delivered, and not again for the failed attempt.
  EXPECT_EQ(link.link_address, 0x110u);
  EXPECT_TRUE(ui.messages.empty());
}

// A lost byte of an acknowledgement leaves the data frame behind it on the
// line. Unless the retry waits for the line to fall quiet and drops what it
// holds, each retried frame reads those bytes as its answer.
TEST_F(ProtocolTest, ALostAcknowledgementByteAnywhereInAReadIsRetriedPast) {
  settings.retry_index = 4;  // 16 attempts
  Bytes image(32768);
  // a * 7 alone repeats every 256 bytes. Adding a >> 8 makes neighbouring blocks differ, so data
  // from the wrong block shows up, and the 0x0F at every 97th address brings escapes into the
  // stream.
  for (size_t a = 0; a < image.size(); ++a) image[a] = static_cast<uint8_t>(a % 97 == 0 ? 0x0F : a * 7 + (a >> 8));
  std::copy(image.begin(), image.end(), sim.chipState()->cells.begin());
  struct Case {
    std::vector<int> reads;  // which read frames of the pass lose a byte of their acknowledgement
    uint8_t lost;            // and which byte
  } cases[] = {{{1}, 0x40}, {{2}, 0x0F}, {{64, 65}, 0x40}, {{100, 102}, 0x0F}, {{128}, 0x40}};
  for (const Case& c : cases) {
    // The simulator's counter runs on across the passes, so the frame numbers are taken relative
    // to it. Retries count too: in {64, 65} the second loss hits the retry of block 64, while in
    // {100, 102} it hits the block after the retried one. 128 is the last of the 32768 / 256
    // reads.
    const int before = sim.counters().byCommand[CMD_READ_BLOCK];
    sim.faults().readAckLosses.clear();
    for (int k : c.reads) sim.faults().readAckLosses[before + k] = c.lost;
    Bytes back(image.size());
    ASSERT_EQ(link.link_set_address(0), 0);
    for (size_t a = 0; a < back.size(); a += 256)
      ASSERT_EQ(link.link_read_block(&back[a], 256), 0) << "read at " << a << ", lost frame " << c.reads[0];
    EXPECT_TRUE(back == image) << c.reads[0];
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProtocolTest, AnAnswerArrivingAfterItsTimeOutIsDroppedBeforeTheNextFrame) {
  settings.retry_index = 0;  // one attempt: no retry to get past it
  sim.faults().silent = true;
  EXPECT_EQ(link.link_set_address(0x100), -1);
  sim.faults().silent = false;
  // The late answer, and more behind it than the frame's stray-byte drops take.
  port().feed({0x0F, 0x4D, 0x0F, 0x4D, 0x0F, 0x4D, 0x0F, 0x4D});
  port().written.clear();
  EXPECT_EQ(link.link_set_address(0x100), 0);
  // One frame on the wire shows that the real acknowledgement was found at the first attempt, not
  // reached through a retry.
  EXPECT_EQ(frameCommands(wire()), Bytes{CMD_SET_ADDRESS});
}

TEST_F(ProtocolTest, AFrameAfterACleanExchangeDoesNotWaitForTheLine) {
  Bytes got(16);
  ASSERT_EQ(link.link_set_address(0), 0);
  ASSERT_EQ(link.link_read_block(got.data(), 16), 0);
  ASSERT_EQ(link.link_read_block(got.data(), 16), 0);
  // FakePort notes every wait for input here, so an empty list means no read paid for a quiet
  // period.
  EXPECT_TRUE(port().quietWaits.empty());
}

// Index 0 means one attempt for reads, writes and set-address. Loading parameters ignores the
// setting and uses a fixed number of attempts, which depends on the device kind.
TEST_F(ProtocolTest, RetrySettingOneTriesOnceButParametersStillThreeOrTwentyTimes) {
  settings.retry_index = 0;
  sim.faults().corruptNextDataFrames = 1;
  Bytes got(8);
  EXPECT_EQ(link.link_read_block(got.data(), 8), -1);
  EXPECT_EQ(countFrames(wire(), CMD_READ_BLOCK), 1);

  sim.faults().silent = true;
  port().written.clear();
  EXPECT_EQ(link.link_set_address(5), -1);
  EXPECT_EQ(countFrames(wire(), CMD_SET_ADDRESS), 1);

  port().written.clear();
  Bytes data{1, 2};
  EXPECT_EQ(link.link_write_block(data.data(), 2), -1);
  EXPECT_EQ(countFrames(wire(), CMD_WRITE_BLOCK), 1);

  port().written.clear();
  EXPECT_EQ(link.link_load_parameters(), -1);
  EXPECT_EQ(countFrames(wire(), CMD_LOAD_PARAMETERS), 3);

  // The RAM kind raises the fixed number of load attempts from 3 to 20.
  device.setKind(kRam);
  port().written.clear();
  EXPECT_EQ(link.link_load_parameters(), -1);
  EXPECT_EQ(countFrames(wire(), CMD_LOAD_PARAMETERS), 20);
}

TEST_F(ProtocolTest, AttemptsFollowTheRetrySettingAndOutOfRangeIndexesTakeTheLastEntry) {
  sim.faults().silent = true;
  struct Case {
    uint16_t index;
    int attempts;
  } cases[] = {{1, 2}, {4, 16}, {5, 32}, {9, 32}, {0xFFFF, 32}};
  for (auto c : cases) {
    settings.retry_index = c.index;
    port().written.clear();
    EXPECT_EQ(link.link_set_address(0), -1);
    EXPECT_EQ(countFrames(wire(), CMD_SET_ADDRESS), c.attempts) << c.index;
  }
}

TEST_F(ProtocolTest, AcknowledgementTimeOutFollowsItsSetting) {
  sim.faults().silent = true;
  // With a single attempt the elapsed time is exactly one time-out.
  settings.retry_index = 0;
  for (uint16_t index : {0, 2, 4, 77}) {
    settings.answer_timeout_index = index;
    uint32_t t0 = clock.ticks();
    EXPECT_EQ(link.link_set_address(0), -1);
    // The time-out index goes through the same table as the retry index, its entry read as ticks:
    // index 4 stands for 16 attempts there and 16 ticks here. One tick of slack is allowed above
    // it.
    int ticks = attemptsFor(index);
    uint32_t waited = clock.ticks() - t0;
    EXPECT_GE(waited, static_cast<uint32_t>(ticks)) << index;
    EXPECT_LE(waited, static_cast<uint32_t>(ticks + 1)) << index;
  }
}

TEST_F(ProtocolTest, NoParametersAnswerReloadsAndRepeatsWithoutAMessage) {
  sim.faults().noParametersOnce = true;
  Bytes got(4);
  ASSERT_EQ(link.link_read_block(got.data(), 4), 0);
  // After the reload the address is sent again before the command is repeated. Blank check below
  // covers the whole chip and is repeated without one.
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_READ_BLOCK, CMD_LOAD_PARAMETERS, CMD_SET_ADDRESS, CMD_READ_BLOCK}));

  port().written.clear();
  sim.faults().noParametersOnce = true;
  Bytes data{0x00, 0x11};
  ASSERT_EQ(link.link_write_block(data.data(), 2), 0);
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_WRITE_BLOCK, CMD_LOAD_PARAMETERS, CMD_SET_ADDRESS, CMD_WRITE_BLOCK}));
  // The read before this moved the address to 4, so the write belongs there; cell 4 holding the
  // first data byte shows that the repeat did not start elsewhere.
  EXPECT_EQ(sim.chipState()->cells[4], 0x00);

  port().written.clear();
  sim.faults().noParametersOnce = true;
  // The answer is 1, not blank, because the write above left 0x00 and 0x11 in the chip.
  EXPECT_EQ(link.link_blank_check(), 1);
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_BLANK_CHECK, CMD_LOAD_PARAMETERS, CMD_BLANK_CHECK}));
  EXPECT_TRUE(ui.messages.empty());

  // A reload that fails ends the command.
  sim.faults().noParametersOnce = true;
  // An empty block makes the fixture's builder return -1, so the reload has nothing to send.
  block.clear();
  EXPECT_EQ(link.link_read_block(got.data(), 4), -1);
}

// The results tell the causes apart: -2 when the programmer does not accept the chip, -4 for the
// wrong chip, -3 when there is no usable block to send.
TEST_F(ProtocolTest, ParameterLoadResults) {
  EXPECT_EQ(link.link_load_parameters(), 0);
  sim.faults().unsupported = true;
  EXPECT_EQ(link.link_load_parameters(), -2);
  sim.faults().unsupported = false;
  sim.faults().wrongChip = true;
  EXPECT_EQ(link.link_load_parameters(), -4);
  sim.faults().wrongChip = false;
  block = test::blockFor("nosuchchip");  // a key the programmer does not know
  EXPECT_EQ(link.link_load_parameters(), -2);
  block.clear();  // no parameter table: nothing is sent
  port().written.clear();
  EXPECT_EQ(link.link_load_parameters(), -3);
  EXPECT_TRUE(wire().empty());
  block.assign(120, 0x77);  // a length beyond the 100-byte buffer is not trusted
  block[0] = 119;
  EXPECT_EQ(link.link_load_parameters(), -3);
}

TEST_F(ProtocolTest, SendFailureEndsCommandsAtOnce) {
  settings.link_bios_mode = 1;
  settings.link_speed_code = 7;
  link.driver().link_port_init();
  sim.insert(test::eprom27C256());
  // Set only after the init above, because port() means the port opened last.
  port().refuseWrites = true;
  // The frame sender reports a refused byte as -2, while the commands built on it turn that into a
  // plain -1.
  EXPECT_EQ(link.link_send_frame(CMD_BLANK_CHECK, nullptr, 0, nullptr), -2);
  EXPECT_EQ(link.link_set_address(0), -1);
  EXPECT_EQ(link.link_load_parameters(), -1);
  EXPECT_EQ(sim.counters().frames, 0);
}

TEST_F(ProtocolTest, WriteCompletionStatusesAndTheirTimeOut) {
  struct Case {
    // A pointer to member lets each row switch one fault on and off again, so that the faults do
    // not overlap.
    bool SimFaults::*fault;
    int16_t result;
  } cases[] = {{&SimFaults::writeFailure, 0x4D}, {&SimFaults::notBlank, 0x4E}, {&SimFaults::overload, 0x4F}};
  Bytes data{1};
  for (auto c : cases) {
    sim.faults().*c.fault = true;
    EXPECT_EQ(link.link_write_block(data.data(), 1), c.result);
    sim.faults().*c.fault = false;
  }
  // Acknowledged, then nothing: 2160 ticks, then a re-address, which gets
  // acknowledged, and with one attempt the write gives up.
  settings.retry_index = 0;
  sim.faults().ackOnly = true;
  port().written.clear();
  uint32_t t0 = clock.ticks();
  EXPECT_EQ(link.link_write_block(data.data(), 1), -1);
  uint32_t waited = clock.ticks() - t0;
  EXPECT_GT(waited, 2160u);
  // The re-address is acknowledged promptly, so the total stays within two ticks of the completion
  // time-out.
  EXPECT_LE(waited, 2162u);
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_WRITE_BLOCK, CMD_SET_ADDRESS}));
}

TEST_F(ProtocolTest, EscDuringALostWriteCompletionEndsTheWriteWithoutRetries) {
  Bytes data{1};
  bool esc = false;
  link.setCancelCheck([&] { return esc; });
  // Without Esc the lost completion costs its 2160 ticks, then the retry
  // writes the block again.
  sim.faults().lostCompletions = 1;
  uint32_t t0 = clock.ticks();
  EXPECT_EQ(link.link_write_block(data.data(), 1), 0);
  EXPECT_GT(clock.ticks() - t0, 2160u);
  // With it, the wait ends at once and so does every attempt after it:
  // nothing more goes out until the next operation clears the cancel.
  esc = true;
  sim.faults().lostCompletions = 4;
  port().written.clear();
  t0 = clock.ticks();
  // Four lost completions are armed, but the cancelled command sends only one write.
  EXPECT_EQ(link.link_write_block(data.data(), 1), -1);
  EXPECT_LT(clock.ticks() - t0, 20u);
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_WRITE_BLOCK}));
  // The cancel is sticky: a later command fails without sending anything.
  EXPECT_EQ(link.link_set_address(0), -1);
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_WRITE_BLOCK}));
  link.clearCancel();
  EXPECT_EQ(link.link_set_address(0), 0);
}

TEST_F(ProtocolTest, BlankCheck) {
  EXPECT_EQ(link.link_blank_check(), 0);
  Bytes data{0x00};
  ASSERT_EQ(link.link_write_block(data.data(), 1), 0);
  EXPECT_EQ(link.link_blank_check(), 1);
  sim.faults().overload = true;
  // The chip is still not blank here, yet the overload status is what the caller gets.
  EXPECT_EQ(link.link_blank_check(), 0x4F);
}

// The figures match a tick of 55 ms, rounded down, plus 18 ticks for the extra second: 524288
// cells take 209715 ms, which is 3813 ticks, and 3813 + 18 = 3831.
TEST(BlankCheckTicks, FourHundredMicrosecondsACellPlusASecond) {
  EXPECT_EQ(blankCheckTicks(524288), 3831);
  EXPECT_EQ(blankCheckTicks(32768), 256);
  EXPECT_EQ(blankCheckTicks(0), 18);
}

TEST_F(ProtocolTest, BlankCheckWaitsItsComputedTimeOnceWithoutRetrying) {
  // The wait is computed from the device's size, not from the simulated chip, which still has
  // 32768 bytes.
  device.dev_size = 524288;
  sim.faults().ackOnly = true;
  uint32_t t0 = clock.ticks();
  EXPECT_EQ(link.link_blank_check(), -1);
  uint32_t waited = clock.ticks() - t0;
  EXPECT_GT(waited, 3831u);
  EXPECT_LE(waited, 3833u);
  EXPECT_EQ(countFrames(wire(), CMD_BLANK_CHECK), 1);
  // In word mode the cells are half the bytes.
  settings.display_mode |= kWordModeBit;
  port().written.clear();
  t0 = clock.ticks();
  EXPECT_EQ(link.link_blank_check(), -1);
  waited = clock.ticks() - t0;
  // 262144 cells at 0.4 ms take 104857 ms, or 1906 ticks, so with the extra 18 the limit is 1924.
  EXPECT_GT(waited, static_cast<uint32_t>(blankCheckTicks(262144)));
  EXPECT_LE(waited, static_cast<uint32_t>(blankCheckTicks(262144)) + 2);
}

TEST_F(ProtocolTest, IdentifyLoadsParametersFirstWhateverTheirResult) {
  sim.faults().unsupported = true;
  Bytes got(40);
  ASSERT_EQ(link.link_identify(got.data(), 40), 0);
  EXPECT_EQ(frameCommands(wire()), (Bytes{CMD_LOAD_PARAMETERS, CMD_IDENTIFY}));
  // The simulator's identification text starts at offset 16 of the reply and is read up to its
  // terminating zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&got[16])), "REZOZ sim 1.0");
}

// The last argument, 3, goes out first, then the vector's length, 7. The 0x0F at the end of the
// vector makes it pass through the escape doubling.
TEST_F(ProtocolTest, VectorIsEchoedAndOverloadReported) {
  Bytes out{'0', '1', 'H', 'L', 'N', 'P', 0x0F};
  Bytes in(out.size());
  ASSERT_EQ(link.link_vector(out.data(), in.data(), static_cast<int>(out.size()), 3), 0);
  EXPECT_EQ(in, out);
  EXPECT_EQ(Bytes(wire().begin(), wire().begin() + 4), (Bytes{0x0F, 0x04, 0x03, 0x07}));
  sim.faults().overload = true;
  EXPECT_EQ(link.link_vector(out.data(), in.data(), static_cast<int>(out.size()), 1), 0x4F);
}

// Both forms of overload reach the caller as the plain status 0x4F, without the 0x100 that the
// data frame receiver adds.
TEST_F(ProtocolTest, OverloadInPlaceOfOrInsideADataFrame) {
  Bytes got(64);
  sim.faults().overload = true;
  EXPECT_EQ(link.link_read_block(got.data(), 64), 0x4F);
  sim.faults().overload = false;
  sim.faults().overloadInFrame = true;
  EXPECT_EQ(link.link_read_block(got.data(), 64), 0x4F);
}

// Counts must lie between 1 and 256 and are checked before anything is sent. In the one-byte count
// 257 would look like 1, and 0 already stands for 256.
TEST_F(ProtocolTest, CountsOutsideABlockAreRefused) {
  Bytes buf(300);
  EXPECT_EQ(link.link_read_block(buf.data(), 0), -1);
  EXPECT_EQ(link.link_read_block(buf.data(), 257), -1);
  EXPECT_EQ(link.link_write_block(buf.data(), 257), -1);
  EXPECT_EQ(link.link_identify(buf.data(), -5), -1);
  EXPECT_TRUE(wire().empty());
}

}  // namespace
}  // namespace rz
