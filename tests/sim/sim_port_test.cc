#include "sim/sim_port.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The program's own paced simulator at 9600 baud, with a termios-sized
// transmit buffer.
struct BufferedSimPort : ::testing::Test {
  BufferedSimPort() {
    port.setPacing(&pace);
    port.setSpeed(9600);
    port.setTransmitBuffer(4096);
  }
  ProgrammerSim sim{resolverOver(std::vector<ChipModel>{})};
  SimPort port{sim};
  HintPace pace;
  const int64_t byte = 11'000'000'000LL / 9600;
};

// A frame goes into the transmit buffer at once, as into a termios port, and
// the reader learns when to look again (the port has no descriptor to wait on).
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

}  // namespace
}  // namespace rz
