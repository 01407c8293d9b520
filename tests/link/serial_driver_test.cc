#include "link/serial_driver.h"

#include <gtest/gtest.h>

#include "fake_port.h"
#include "testing/fake_clock.h"

namespace rz {
namespace {

using test::FakeOpener;
using test::FakePort;

struct DriverFixture : ::testing::Test {
  Settings settings;
  FakeClock clock;
  FakeOpener opener{&clock};
  // Declared last because it is built from the three members above and sees later changes to
  // settings, so they must exist before it and outlive it.
  SerialDriver driver{settings, clock, opener};
};

TEST(RxRing, FullRingOverwritesOldestWaitingByteAndCountStays512) {
  RxRing ring;
  for (int i = 0; i < 512; ++i) ring.store(static_cast<uint8_t>(i));
  EXPECT_EQ(ring.count(), 512);
  // After 512 stores both the write and the read position are at slot 0. This store leaves the
  // read position there, so the newest byte comes out first.
  ring.store(0xAA);
  EXPECT_EQ(ring.count(), 512);
  // The oldest slot (byte 0) now holds the newcomer; the rest follow in order.
  EXPECT_EQ(ring.take(), 0xAA);
  EXPECT_EQ(ring.take(), 1);
  EXPECT_EQ(ring.count(), 510);
}

TEST(RxRing, WrapsAroundItsEnd) {
  RxRing ring;
  for (int round = 0; round < 3; ++round) {
    // The second round runs over the end: it starts at slot 300, so its last 88 bytes land at the
    // front. Adding the round number makes bytes left from an earlier round show up as wrong.
    for (int i = 0; i < 300; ++i) ring.store(static_cast<uint8_t>(i + round));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(ring.take(), static_cast<uint8_t>(i + round));
  }
  EXPECT_EQ(ring.count(), 0);
}

TEST_F(DriverFixture, SwitchingToBiosModeDropsWhatTheRingStillHolds) {
  driver.link_port_init();
  opener.last->feed({0x11, 0x22, 0x33});
  EXPECT_EQ(driver.rx_count(), 3);
  settings.link_bios_mode = 1;
  settings.link_speed_code = 7;
  driver.link_port_init();
  EXPECT_EQ(driver.rx_count(), 0);
}

TEST_F(DriverFixture, SpeedCodesGiveTheirLineRates) {
  struct Case {
    uint16_t code;
    int baud;
  } cases[] = {{7, 9600}, {8, 19200}, {10, 57600}, {11, 115200}};
  for (auto c : cases) {
    settings.link_speed_code = c.code;
    size_t before = opener.last ? opener.last->speeds.size() : 0;
    driver.link_port_init();
    ASSERT_NE(opener.last, nullptr);
    // The BIOS initialisation sets 9600 first; codes above 7 reprogram the divisor.
    std::vector<int> expected{9600};
    if (c.baud != 9600) expected.push_back(c.baud);
    EXPECT_EQ(std::vector<int>(opener.last->speeds.begin() + static_cast<long>(before), opener.last->speeds.end()),
              expected)
        << c.code;
    EXPECT_EQ(driver.lineBaud(), c.baud);
  }
}

TEST_F(DriverFixture, DirectModeHooksThePortWithDtrOnAndRtsOff) {
  settings.link_port = 2;
  driver.link_port_init();
  EXPECT_TRUE(driver.directModeSelected());
  EXPECT_TRUE(driver.hook_installed());
  EXPECT_EQ(driver.hooked_port(), 2);
  EXPECT_EQ(driver.uart_base(), 0x3E8);
  EXPECT_TRUE(opener.last->dtr);
  EXPECT_FALSE(opener.last->rts);
}

TEST_F(DriverFixture, ResetSignalHoldsBreakForMoreThanTwoTicksThenSendsFF) {
  driver.link_port_init();
  FakePort& p = *opener.last;
  ASSERT_EQ(p.breaks.size(), 2u);
  EXPECT_TRUE(p.breaks[0].on);
  EXPECT_FALSE(p.breaks[1].on);
  // The cast keeps the difference right when a 16-bit tick count wraps: on at 0xFFFE and off at 1
  // still gives 3.
  EXPECT_EQ(static_cast<uint16_t>(p.breaks[1].tick - p.breaks[0].tick), 3);
  EXPECT_EQ(p.written, std::vector<uint8_t>{0xFF});
  EXPECT_EQ(p.breaks[1].writtenBefore, 0u);
}

// A tick wait ends at the start of the tick that ends it, not at the end of
// the idle step that happens to pass it (an idle of the real clock lasts up
// to 20 ms; the step here is 0.35 tick).
TEST_F(DriverFixture, TickWaitsWakeAtTheTickThatEndsThem) {
  clock.setIdleStep(350000);
  for (uint16_t bios : {uint16_t{0}, uint16_t{1}}) {
    settings.link_bios_mode = bios;
    const uint64_t t0 = clock.microTicks();
    driver.link_port_init();  // the reset: break for more than two ticks
    ASSERT_EQ(opener.last->breaks.size() % 2, 0u);
    EXPECT_EQ(clock.microTicks(), (t0 / 1000000 + 3) * 1000000) << "reset, bios " << bios;
    const uint64_t t1 = clock.microTicks();
    EXPECT_EQ(driver.link_receive_byte(5), -1);  // over once more than 5 ticks have passed
    EXPECT_EQ(clock.microTicks(), (t1 / 1000000 + 6) * 1000000) << "receive, bios " << bios;
    clock.advance(1);
    clock.idle();  // off the tick's start for the next round
  }
}

TEST_F(DriverFixture, DiscardDropsWhatComesUntilTheLineFallsQuiet) {
  settings.link_speed_code = 7;  // 9600 baud: two byte times are 2.3 ms
  driver.link_port_init();
  FakePort& p = *opener.last;
  p.feed({0x0F, 0x49, 0x11});
  std::vector<std::vector<uint8_t>> later{{0x22, 0x33}, {0x44}};
  p.whileWaiting = [&](FakePort& port) {
    if (later.empty()) return;
    port.incoming.insert(port.incoming.end(), later.front().begin(), later.front().end());
    later.erase(later.begin());
  };
  driver.discardStale();
  EXPECT_EQ(driver.rx_count(), 0);
  EXPECT_TRUE(later.empty());
  ASSERT_EQ(p.quietWaits.size(), 3u);  // two that brought bytes, one that stayed quiet
  EXPECT_EQ(p.quietWaits.back(), 2 * 11'000'000'000LL / 9600);

  // At 115200 baud two byte times are shorter than a pseudo-terminal's or a
  // USB adapter's gaps between bursts.
  settings.link_speed_code = 11;
  driver.link_port_init();
  p.quietWaits.clear();
  driver.discardStale();
  EXPECT_EQ(p.quietWaits, std::vector<int64_t>{1'000'000});

  // A line that never falls quiet (noise) is given up on.
  p.whileWaiting = [](FakePort& port) { port.incoming.insert(port.incoming.end(), 100, 0x55); };
  driver.discardStale();
  EXPECT_LT(p.quietWaits.size(), 100u);
}

TEST_F(DriverFixture, SecondInitOnSamePortKeepsItsDeviceAndHook) {
  driver.link_port_init();
  FakePort* first = opener.last;
  driver.link_port_init();
  EXPECT_EQ(opener.opens.size(), 1u);
  EXPECT_EQ(opener.last, first);
  EXPECT_EQ(first->written, (std::vector<uint8_t>{0xFF, 0xFF}));
  EXPECT_EQ(driver.hooked_port(), 0);
}

TEST_F(DriverFixture, SwitchingFromCom1ToCom3ReopensAndRehooks) {
  driver.link_port_init();
  settings.link_port = 2;  // the same IRQ 4
  driver.link_port_init();
  EXPECT_EQ(opener.opens, (std::vector<int>{0, 2}));
  EXPECT_EQ(driver.hooked_port(), 2);
  // COM1 and COM3 share the IRQ, so comparing IRQ numbers would miss the change; the port itself
  // must decide.
  EXPECT_EQ(port_irq_table[0], port_irq_table[2]);
}

TEST_F(DriverFixture, BiosModeReportsARefusedByteAndStillResetsThroughTheUartBase) {
  settings.link_bios_mode = 1;
  settings.link_speed_code = 7;
  settings.link_port = 1;
  driver.link_port_init();
  EXPECT_FALSE(driver.directModeSelected());
  EXPECT_EQ(driver.uart_base(), 0x2F8);
  EXPECT_EQ(opener.last->breaks.size(), 2u);
  EXPECT_EQ(driver.link_send_byte(0x12), 0);
  opener.last->refuseWrites = true;
  EXPECT_EQ(driver.link_send_byte(0x12), static_cast<int16_t>(0x8000));
  // Direct mode never reports a send failure.
  settings.link_bios_mode = 0;
  driver.link_port_init();
  EXPECT_EQ(driver.link_send_byte(0x12), 0);
}

TEST_F(DriverFixture, BiosModeTakesBytesStraightFromThePortAndLeavesTheRingAlone) {
  driver.link_port_init();  // direct first: hooked
  settings.link_bios_mode = 1;
  settings.link_speed_code = 7;
  driver.link_port_init();
  EXPECT_EQ(driver.hooked_port(), -1);
  opener.last->feed({0x41});
  EXPECT_EQ(driver.rx_count(), 0);
  EXPECT_EQ(driver.link_receive_byte(5), 0x41);
}

// Time-outs in ticks: the fake clock moves a quarter tick per idle turn.
TEST_F(DriverFixture, ReceiveTimeOutZeroGivesUpAtTheFirstTickChange) {
  driver.link_port_init();
  clock.advance(10);
  clock.setIdleStep(100000);  // a tenth of a tick
  // Start in the middle of a tick: the first change comes after 5 idle turns.
  for (int i = 0; i < 5; ++i) clock.idle();
  uint32_t t0 = clock.ticks();
  uint64_t idles = clock.idleCalls();
  // A time-out counts changes of the tick counter: n ends at change n + 1. Zero therefore lasts
  // for the rest of the current tick, here five tenths.
  EXPECT_EQ(driver.link_receive_byte(0), -1);
  EXPECT_EQ(clock.ticks(), t0 + 1);
  EXPECT_EQ(clock.idleCalls() - idles, 5u);
}

TEST_F(DriverFixture, ReceiveTimeOutOneWaitsBetweenOneAndTwoTickPeriods) {
  driver.link_port_init();
  clock.setIdleStep(50000);
  for (int offset = 0; offset < 20; offset += 7) {
    for (int i = 0; i < offset; ++i) clock.idle();
    uint64_t before = clock.idleCalls();
    // The wait runs to the end of the current tick and through one more: begun 7 twentieths in, it
    // takes 13 + 20 = 33 idle turns. It ends on a tick change, so the next offset is counted from
    // there.
    EXPECT_EQ(driver.link_receive_byte(1), -1);
    uint64_t waited = clock.idleCalls() - before;  // in twentieths of a tick
    EXPECT_GT(waited, 20u);
    EXPECT_LE(waited, 40u);
  }
}

TEST_F(DriverFixture, ReceiveTakesWaitingBytesInOrderWithoutIdling) {
  driver.link_port_init();
  opener.last->feed({1, 2, 3});
  uint64_t idles = clock.idleCalls();
  EXPECT_EQ(driver.rx_count(), 3);
  EXPECT_EQ(driver.link_receive_byte(0), 1);
  EXPECT_EQ(driver.link_receive_byte(0), 2);
  EXPECT_EQ(driver.link_receive_byte(0), 3);
  EXPECT_EQ(clock.idleCalls(), idles);
  EXPECT_EQ(driver.link_receive_byte(0), -1);
}

TEST_F(DriverFixture, ALongBurstWaitsInTheDeviceInsteadOfOverwritingTheRing) {
  driver.link_port_init();
  for (int i = 0; i < 700; ++i) opener.last->incoming.push_back(static_cast<uint8_t>(i));
  // Asking for the count draws bytes in but stops at a full ring; the other 188 stay in the device
  // and follow as room is made.
  EXPECT_EQ(driver.rx_count(), 512);
  for (int i = 0; i < 700; ++i) ASSERT_EQ(driver.link_receive_byte(0), static_cast<uint8_t>(i)) << i;
}

TEST_F(DriverFixture, ReleaseClosesThePort) {
  driver.link_port_init();
  EXPECT_TRUE(driver.portOpen());
  driver.link_port_release();
  EXPECT_FALSE(driver.portOpen());
  EXPECT_EQ(driver.hooked_port(), -1);
  EXPECT_EQ(driver.link_receive_byte(0), -1);
}

TEST_F(DriverFixture, PortThatCannotOpenLeavesASilentLinkAndIsToldOncePerFailure) {
  opener.failReason = "Permission denied";
  driver.link_port_init();
  EXPECT_FALSE(driver.portOpen());
  EXPECT_EQ(driver.link_send_byte(0x0F), 0);
  EXPECT_EQ(driver.link_receive_byte(2), -1);
  auto e = driver.takePortError();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->device, "/dev/ttyUSB0");
  EXPECT_EQ(e->reason, "Permission denied");
  EXPECT_FALSE(driver.takePortError().has_value());
  driver.link_port_init();  // the same failure again (a new baud rate): not told twice
  EXPECT_FALSE(driver.takePortError().has_value());
  settings.link_port = 1;  // another port in the options: told
  driver.link_port_init();
  auto e2 = driver.takePortError();
  ASSERT_TRUE(e2.has_value());
  EXPECT_EQ(e2->device, "/dev/ttyUSB1");
  // The device appears: it opens on the next initialisation.
  opener.failReason.clear();
  driver.link_port_init();
  EXPECT_TRUE(driver.portOpen());
  EXPECT_FALSE(driver.takePortError().has_value());
}

TEST_F(DriverFixture, OutOfRangeSettingsFromAFileDoNotBreakTheDriver) {
  settings.link_port = 7;          // only its low two bits count
  settings.link_speed_code = 200;  // divisor 0 would be a division fault on the UART
  driver.link_port_init();
  EXPECT_EQ(opener.opens.back(), 3);
  EXPECT_EQ(driver.lineBaud(), 115200);
}

TEST_F(DriverFixture, AHungUpPortEndsEveryReceiveAtOnceUntilItIsOpenedAgain) {
  for (int bios = 0; bios < 2; ++bios) {
    settings.link_bios_mode = static_cast<uint16_t>(bios);
    settings.link_speed_code = bios ? 7 : 11;
    driver.link_port_init();
    FakePort* first = opener.last;
    first->hungUp = true;
    uint64_t idles = clock.idleCalls();
    EXPECT_EQ(driver.link_receive_byte(2160), -1) << bios;
    EXPECT_LE(clock.idleCalls() - idles, 1u) << "waited out the time-out on a dead line";
    // BIOS mode reports the dead line when sending; direct mode does not, so there the caller sees
    // it only as a receive that returns -1.
    EXPECT_EQ(driver.link_send_byte(0x0F), bios ? static_cast<int16_t>(0x8000) : 0);
    // The next initialisation (the Option menu, a new configuration) opens
    // the device afresh; a live port is kept.
    size_t opens = opener.opens.size();
    driver.link_port_init();
    EXPECT_EQ(opener.opens.size(), opens + 1);
    EXPECT_FALSE(opener.last->hungUp);
    driver.link_port_init();
    EXPECT_EQ(opener.opens.size(), opens + 1);
  }
}

TEST_F(DriverFixture, ALostPortIsOpenedAgainAndResetUntilItComesBack) {
  driver.link_port_init();
  EXPECT_FALSE(driver.reopenIfLost()) << "a live port is kept";
  EXPECT_EQ(opener.opens.size(), 1u);
  opener.last->hungUp = true;
  // Unplugged: the device cannot be opened, and is tried again each time.
  opener.failReason = "No such file or directory";
  EXPECT_TRUE(driver.reopenIfLost());
  EXPECT_FALSE(driver.portOpen());
  ASSERT_TRUE(driver.takePortError().has_value());
  EXPECT_TRUE(driver.reopenIfLost());
  EXPECT_EQ(opener.opens.size(), 3u);
  // Plugged in again: opened, reset (break, then 0xFF), and then kept.
  opener.failReason.clear();
  EXPECT_TRUE(driver.reopenIfLost());
  ASSERT_TRUE(driver.portOpen());
  ASSERT_EQ(opener.last->breaks.size(), 2u);
  EXPECT_EQ(opener.last->written, std::vector<uint8_t>{0xFF});
  EXPECT_FALSE(driver.reopenIfLost());
  EXPECT_EQ(opener.opens.size(), 4u);
  // A port released on purpose, or one that never opened, is not brought back.
  driver.link_port_release();
  EXPECT_FALSE(driver.reopenIfLost());
  opener.failReason = "Permission denied";
  driver.link_port_init();
  EXPECT_FALSE(driver.reopenIfLost());
  EXPECT_EQ(opener.opens.size(), 5u);
}

struct CancelFixture : DriverFixture {
  CancelFixture() {
    driver.setCancelCheck([this] {
      ++asked;
      // A negative escAt means the key is not pressed. It has to be ruled out before the cast,
      // which would turn -1 into 4294967295. From the chosen tick on the answer stays true.
      return escAt >= 0 && clock.ticks() >= static_cast<uint32_t>(escAt);
    });
    driver.link_port_init();
  }
  int asked = 0;
  int escAt = -1;  // the tick from which the user has pressed Esc
};

TEST_F(CancelFixture, WaitsOfUpToEighteenTicksNeverLookAtTheKeyboard) {
  escAt = 0;
  uint32_t t0 = clock.ticks();
  // Esc counts as pressed from the start, yet the wait runs its full course of 19 tick changes.
  EXPECT_EQ(driver.link_receive_byte(18), -1);
  EXPECT_EQ(clock.ticks() - t0, 19u);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(driver.cancelled());
}

TEST_F(CancelFixture, EscInALongWaitEndsItAndEveryLaterWaitUntilCleared) {
  escAt = static_cast<int>(clock.ticks()) + 100;
  uint32_t t0 = clock.ticks();
  EXPECT_EQ(driver.link_receive_byte(2160), -1);
  // The wait ends in the very tick of the key press, so the check has to be asked at least once in
  // that tick.
  EXPECT_EQ(clock.ticks() - t0, 100u);
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(driver.cancelled());
  // Retries that follow get no new wait, even with an answer waiting.
  opener.last->feed({0x0F, 0x40});
  uint64_t idles = clock.idleCalls();
  EXPECT_EQ(driver.link_receive_byte(2160), -1);
  EXPECT_EQ(driver.link_receive_byte(1), -1);
  // Both waits returned -1 without one idle turn and without taking the bytes fed above, which are
  // still there after clearCancel().
  EXPECT_EQ(clock.idleCalls(), idles);
  driver.clearCancel();
  EXPECT_EQ(driver.link_receive_byte(1), 0x0F);
  EXPECT_EQ(driver.link_receive_byte(1), 0x40);
  // A new initialisation of the port forgets it as well.
  escAt = 0;
  // With escAt at 0 the key counts as pressed already, so a long wait sets the mark again.
  EXPECT_EQ(driver.link_receive_byte(2160), -1);
  EXPECT_TRUE(driver.cancelled());
  escAt = -1;
  driver.link_port_init();
  EXPECT_FALSE(driver.cancelled());
  opener.last->feed({0x4C});
  EXPECT_EQ(driver.link_receive_byte(1), 0x4C);
}

}  // namespace
}  // namespace rz
