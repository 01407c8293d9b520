#include "sim/sim_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "link/link_fixture.h"

namespace rz {
namespace {

using Bytes = std::vector<uint8_t>;

// A clock the test moves; it records when the port says to look again.
struct HintPace : PaceClock {
  int64_t now = 0;
  std::vector<int64_t> hints;
  int64_t nowNs() override { return now; }
  void waitUntil(int64_t ns) override { now = std::max(now, ns); }
  void nextByteAt(int64_t ns) override { hints.push_back(ns); }
};

// The program's own paced simulator at 115200 baud, sending as the termios
// port does.
struct BufferedSimPort : ::testing::Test {
  BufferedSimPort() {
    port.setPacing(&pace);
    port.setSpeed(115200);
    port.setTransmitLead(kTransmitLeadNs);
  }
  ProgrammerSim sim{resolverOver(std::vector<ChipModel>{})};
  SimPort port{sim};
  HintPace pace;
  const int64_t byte = 11'000'000'000LL / 115200;
};

// A short frame goes into the transmit buffer at once, as into a termios
// port, and the reader learns when to look again (the port has no descriptor
// to wait on).
TEST_F(BufferedSimPort, BufferedWritesDoNotWaitAndTheReaderIsToldWhenBytesAreDue) {
  const Bytes frame{0x0F, 0x02, 0x00, 0x01, 0x00, 0xEE};
  for (uint8_t b : frame) ASSERT_TRUE(port.writeByte(b));
  EXPECT_EQ(pace.now, 0);  // nothing waited
  ASSERT_FALSE(pace.hints.empty());
  EXPECT_EQ(pace.hints.back(), 6 * byte);  // an answer can start once the frame is in

  pace.now = 6 * byte;
  uint8_t got[512];
  EXPECT_EQ(port.drain(got, sizeof got), 0u);
  const int64_t firstBatch = pace.hints.back();

  // Everything the programmer answered, to see where that batch ends.
  pace.now = 1000 * byte;
  const size_t answer = port.drain(got, sizeof got);
  ASSERT_GE(answer, 2u);
  EXPECT_EQ(firstBatch, (6 + static_cast<int64_t>(std::min(answer, SimPort::kWakeBatch))) * byte);
  const size_t hints = pace.hints.size();
  EXPECT_EQ(port.drain(got, sizeof got), 0u);
  EXPECT_EQ(pace.hints.size(), hints);  // nothing due: no wake-up asked for
}

// The wait for a quiet line: it sees the answer a frame brings once the frame
// is in, and stays quiet for as long as it was asked when none comes.
TEST_F(BufferedSimPort, WaitForInputSeesAnAnswerDueWithinTheWaitAndNoneAfterIt) {
  for (uint8_t b : Bytes{0x0F, 0x02, 0x00, 0x01, 0x00, 0xEE}) ASSERT_TRUE(port.writeByte(b));
  EXPECT_FALSE(port.waitForInput(3 * byte));  // the frame is still on its way
  EXPECT_EQ(pace.now, 3 * byte);
  EXPECT_TRUE(port.waitForInput(10 * byte));  // its acknowledgement's first byte
  EXPECT_EQ(pace.now, 7 * byte);
  uint8_t got[16];
  pace.now = 100 * byte;
  EXPECT_EQ(port.drain(got, sizeof got), 2u);
  EXPECT_FALSE(port.waitForInput(2 * byte));
  EXPECT_EQ(pace.now, 102 * byte);
}

// A write block keeps the line as the termios port does: when its last byte
// has been handed over, no more than the transmit lead and that byte are
// still to go out.
TEST_F(BufferedSimPort, AWriteBlockIsHandedOverAtTheLineRate) {
  for (int baud : {9600, 115200}) {
    port.setSpeed(baud);
    const int64_t started = pace.now;
    for (int i = 0; i < 260; ++i) ASSERT_TRUE(port.writeByte(0x55));
    const int64_t wire = 260 * port.byteNs();
    EXPECT_GE(pace.now - started, wire - kTransmitLeadNs - port.byteNs()) << baud;
    EXPECT_LE(pace.now - started, wire) << baud;
    pace.now += 2 * wire;  // the line falls quiet
  }
}

// One fake time for the tick clock and the line: the link's idle waits move
// the line on, as the real clock's sleeps do.
struct LineTime : TickClock, PaceClock {
  static constexpr int64_t kTickNs = 54'925'494;  // 1 s / 18.2065
  static constexpr int64_t kStepNs = 250'000;
  int64_t ns = 0;
  uint32_t ticks() override { return static_cast<uint32_t>(ns / kTickNs); }
  void idle() override { ns += kStepNs; }
  void idleUntilTick(uint32_t tick) override {
    const int64_t start = int64_t{tick} * kTickNs;
    ns = start > ns ? std::min(ns + kStepNs, start) : ns + kStepNs;
  }
  int64_t nowNs() override { return ns; }
  void waitUntil(int64_t t) override { ns = std::max(ns, t); }
};

struct SpeedCase {
  uint16_t code;
  int baud;
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.baud << " baud"; }
};

// The link over the port that REZOZ_COMn=sim attaches, at each speed, with the
// shortest answer time-out and a single attempt, so a late acknowledgement
// cannot hide behind a retry.
struct PacedSimLink : ::testing::TestWithParam<SpeedCase> {
  PacedSimLink() {
    settings.link_speed_code = GetParam().code;
    settings.retry_index = 0;
    settings.answer_timeout_index = 0;
    link.setParameterBlockBuilder([](uint8_t* out) {
      std::copy(test::kBlock27C256.begin(), test::kBlock27C256.end(), out);
      return static_cast<int>(test::kBlock27C256.size()) - 1;
    });
  }
  ProgrammerSim sim{resolverOver(std::vector<ChipModel>{test::eprom27C256()})};
  LineTime time;
  DevicePortOpener opener{simPortFactory(sim, &time), [](const char*) -> const char* { return "sim"; }};
  Settings settings;
  RecordingUi ui;
  DeviceState device;
  Link link{settings, time, opener, ui, kLinkTextsEn, device};
};

TEST_P(PacedSimLink, ProgramsAndReadsBackA27C256InItsWireTime) {
  link.driver().link_port_init();
  ASSERT_EQ(link.driver().lineBaud(), GetParam().baud);
  ASSERT_EQ(link.link_load_parameters(), 0);

  Bytes image(32768);
  std::mt19937 random(7);
  for (uint8_t& b : image) b = static_cast<uint8_t>(random());
  const int64_t started = time.ns;
  ASSERT_EQ(link.link_set_address(0), 0);
  for (size_t at = 0; at < image.size(); at += 256) {
    ASSERT_EQ(link.link_write_block(image.data() + at, 256), 0) << "block at " << at;
  }
  Bytes back(image.size());
  ASSERT_EQ(link.link_set_address(0), 0);
  for (size_t at = 0; at < back.size(); at += 256) {
    ASSERT_EQ(link.link_read_block(back.data() + at, 256), 0) << "block at " << at;
  }
  EXPECT_EQ(back, image);

  // Both ways the data crossed the line once, plus the frames around it.
  const int64_t byteNs = 11'000'000'000LL / GetParam().baud;
  const int64_t dataOnWire = 2 * static_cast<int64_t>(image.size()) * byteNs;
  EXPECT_GE(time.ns - started, dataOnWire);
  EXPECT_LE(time.ns - started, dataOnWire + dataOnWire / 10);
}

INSTANTIATE_TEST_SUITE_P(EverySpeed, PacedSimLink,
                         ::testing::Values(SpeedCase{7, 9600}, SpeedCase{8, 19200}, SpeedCase{10, 57600},
                                           SpeedCase{11, 115200}),
                         [](const auto& info) { return std::to_string(info.param.baud); });

}  // namespace
}  // namespace rz
