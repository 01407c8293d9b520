#include "sim/paced_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace rz {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr int64_t B = 1000;  // one byte time

// Answers every byte with itself twice.
class Echo : public ByteServer {
 public:
  void onBytes(const uint8_t* data, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      seen.push_back(data[i]);
      out.push_back(data[i]);
      out.push_back(data[i]);
    }
  }
  size_t takeOutput(uint8_t* o, size_t max) override {
    size_t n = 0;
    while (n < max && n < out.size()) o[n] = out[n], ++n;
    out.erase(out.begin(), out.begin() + static_cast<long>(n));
    return n;
  }
  Bytes seen, out;
};

Bytes receive(PacedLine& line, int64_t now) {
  uint8_t buf[64];
  size_t n = line.receive(now, buf, sizeof buf);
  return Bytes(buf, buf + n);
}

TEST(PacedLine, EachByteTakesItsTimeAndTheAnswerFollowsTheByteThatPromptedIt) {
  Echo peer;
  PacedLine line(peer);
  const uint8_t ab[] = {'a', 'b'};
  line.send(0, ab, 2, B);
  line.send(B / 2, reinterpret_cast<const uint8_t*>("c"), 1, B);  // queues behind: arrives at 3B
  line.advance(B - 1, B);
  EXPECT_TRUE(peer.seen.empty());
  EXPECT_EQ(line.nextArrival(), B);
  line.advance(B, B);
  EXPECT_EQ(peer.seen, Bytes{'a'});
  // The answer starts once 'a' is in: at 2B and 3B.
  EXPECT_EQ(receive(line, 2 * B - 1), Bytes{});
  line.advance(3 * B, B);
  EXPECT_EQ(peer.seen, (Bytes{'a', 'b', 'c'}));
  // All that is due comes at once; the answer to 'b' waits behind 'a'a.
  EXPECT_EQ(receive(line, 4 * B), (Bytes{'a', 'a', 'b'}));
  EXPECT_EQ(line.nextArrival(), 5 * B);
  EXPECT_EQ(receive(line, 7 * B), (Bytes{'b', 'c', 'c'}));
  EXPECT_EQ(line.nextArrival(), -1);
  EXPECT_EQ(line.bytesToPeer(), 3u);
  EXPECT_EQ(line.bytesFromPeer(), 6u);
}

TEST(PacedLine, ProcessingLateKeepsTheLinesSchedule) {
  Echo peer;
  PacedLine line(peer);
  const uint8_t ab[] = {'a', 'b'};
  line.send(0, ab, 2, B);
  line.advance(10 * B, B);
  EXPECT_EQ(receive(line, 10 * B), (Bytes{'a', 'a', 'b', 'b'}));  // due at 2B .. 5B
  // A byte sent after the line went quiet starts when it is sent.
  line.send(20 * B, ab, 1, B);
  line.advance(21 * B - 1, B);
  EXPECT_EQ(peer.seen.size(), 2u);
  line.advance(21 * B, B);
  EXPECT_EQ(peer.seen.size(), 3u);
}

// As a USB adapter's latency timer: each answer byte waits until the hold
// after the first byte of its burst; one arriving after that opens the next.
TEST(PacedLine, HeldAnswersComeInBurstsAfterTheHoldFromTheirFirstByte) {
  Echo peer;
  PacedLine line(peer);
  line.setHold(5 * B);
  const uint8_t eight[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  line.send(0, eight, 8, B);
  line.advance(8 * B, B);  // 16 answer bytes arrive at 2B .. 17B
  EXPECT_EQ(line.nextArrival(), 7 * B);
  EXPECT_EQ(receive(line, 7 * B - 1), Bytes{});
  EXPECT_EQ(receive(line, 7 * B), (Bytes{'a', 'a', 'b', 'b', 'c', 'c'}));  // 2B .. 7B
  EXPECT_EQ(line.nextArrival(), 13 * B);
  EXPECT_EQ(receive(line, 18 * B), (Bytes{'d', 'd', 'e', 'e', 'f', 'f'}));  // 8B .. 13B
  EXPECT_EQ(line.nextArrival(), 19 * B);
  EXPECT_EQ(receive(line, 19 * B), (Bytes{'g', 'g', 'h', 'h'}));  // 14B .. 17B
  // A later answer of two bytes: held the whole time after its first byte.
  line.send(30 * B, eight, 1, B);
  line.advance(31 * B, B);
  EXPECT_EQ(line.nextArrival(), 37 * B);
  EXPECT_EQ(receive(line, 37 * B), (Bytes{'a', 'a'}));
}

class ManualClock : public PaceClock {
 public:
  int64_t nowNs() override { return now; }
  void waitUntil(int64_t ns) override { now = ns; }
  int64_t now = 0;
};

TEST(PacedLineServer, TakesInputAsTheLineCarriesItAtTheRateOfTheMoment) {
  Echo peer;
  ManualClock clock;
  int baud = 9600;
  PacedLineServer server(peer, clock, [&] { return baud; });
  const int64_t b9600 = 11'000'000'000LL / 9600;
  EXPECT_EQ(server.byteNs(), b9600);
  EXPECT_GT(server.inputRoom(), 0u);
  EXPECT_EQ(server.nextEventInNs(), -1);
  const uint8_t abc[] = {'a', 'b', 'c'};
  server.onBytes(abc, 3);
  // Three byte times on the line: no more is taken until less than two remain.
  EXPECT_EQ(server.inputRoom(), 0u);
  EXPECT_EQ(server.nextEventInNs(), b9600);
  clock.now = b9600 + 1;
  uint8_t out[8];
  EXPECT_EQ(server.takeOutput(out, sizeof out), 0u);
  EXPECT_GT(server.inputRoom(), 0u);
  clock.now = 2 * b9600;
  EXPECT_EQ(server.takeOutput(out, sizeof out), 1u);  // the first 'a' of the answer
  EXPECT_EQ(out[0], 'a');
  // A rate of 0 (not known yet) counts as 9600; a new rate applies to what
  // is put on the line from then on.
  baud = 0;
  EXPECT_EQ(server.byteNs(), b9600);
  baud = 115200;
  EXPECT_EQ(server.byteNs(), 11'000'000'000LL / 115200);
}

}  // namespace
}  // namespace rz
