#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "platform/bell_speaker.h"
#include "platform/monotonic.h"
#include "platform/terminal_clock.h"

namespace rz {
namespace {

TEST(TerminalClock, CountsBiosTicks) {
  struct Case {
    uint64_t ns;
    uint32_t ticks;
  } cases[] = {
      {0, 0},
      {54925000, 0},  // just under one tick (54.925 ms)
      {54926000, 1},
      {1000000000, 18},
      {3600ull * 1000000000, 65543},           // an hour: 65543.4
      {30ull * 86400 * 1000000000, 47191248},  // a month of running does not overflow
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalClock::ticksAfter(c.ns), c.ticks) << c.ns;
}

TEST(TerminalClock, TheStartOfEachTickIsItsFirstNanosecond) {
  for (uint32_t t : {1u, 2u, 3u, 18u, 65543u, 47191248u}) {
    const uint64_t ns = TerminalClock::tickStartAfter(t);
    EXPECT_EQ(TerminalClock::ticksAfter(ns), t) << t;
    EXPECT_EQ(TerminalClock::ticksAfter(ns - 1), t - 1) << t;
  }
}

// A wait that ends at a tick wakes at its start, not up to a whole idle turn
// (20 ms) after it: ten such waits overshoot by about 100 ms in all without.
TEST(TerminalClock, AWaitForATickWakesAtItsStart) {
  TerminalClock clock(-1, nullptr);
  uint64_t overshootNs = 0;
  for (int i = 0; i < 10; ++i) {
    const uint32_t end = clock.ticks() + 1;
    while (clock.ticks() < end) clock.idleUntilTick(end);
    overshootNs += monotonicNs() - clock.tickStartNs(end);
  }
  EXPECT_LT(overshootNs, 40'000'000u);
}

TEST(TerminalClock, IdleReturnsOnInputAndServicesSignals) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  WakeupDescriptors extra;
  extra.add(fds[0]);
  extra.add(fds[0]);
  EXPECT_EQ(extra.fds().size(), 1u);
  int wakes = 0;
  TerminalClock clock(-1, &extra, [&] { ++wakes; });
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  uint32_t before = clock.ticks();
  clock.idle();  // readable at once: returns without waiting out the turn
  EXPECT_EQ(wakes, 1);
  EXPECT_GE(clock.ticks(), before);
  char c;
  EXPECT_EQ(read(fds[0], &c, 1), 1);  // idle leaves the input to its reader
  extra.remove(fds[0]);
  EXPECT_TRUE(extra.fds().empty());
  close(fds[0]);
  close(fds[1]);
}

// The paced simulator has no descriptor: its next byte must end the wait,
// or every answer would cost a whole idle turn.
TEST(TerminalClock, AByteDueEndsTheWaitOnceAndTheHookRunsFirst) {
  int before = 0, after = 0;
  TerminalClock clock(-1, nullptr, [&] { ++after; });
  clock.setBeforeWait([&] {
    EXPECT_EQ(before, after);
    ++before;
  });
  constexpr int kTurns = 100;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTurns; ++i) {
    clock.wakeWithin(0);
    clock.wakeWithin(int64_t{5} * 1000000000);  // a later one does not postpone it
    clock.idle();
  }
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(before, kTurns);
  EXPECT_EQ(after, kTurns);
  // kTurns full turns would take 2 s.
  EXPECT_LT(took, std::chrono::milliseconds(TerminalClock::kIdleMs * kTurns / 4));

  // Used once: the next idle waits its whole turn again.
  start = std::chrono::steady_clock::now();
  clock.idle();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(TerminalClock::kIdleMs - 1));
}

TEST(BellSpeaker, OneBellPerTune) {
  RecordingSink sink;
  uint64_t now = 10000;
  BellSpeaker speaker(sink, [&] { return now; });
  // The error tune: three notes at once (tones do not block).
  speaker.tone(90, 150);
  speaker.tone(150, 150);
  speaker.tone(70, 150);
  EXPECT_EQ(sink.all, "\a");
  // Within the tune's length plus the gap it is still the same tune.
  now += 450 + BellSpeaker::kTuneGapMs;
  speaker.tone(500, 150);
  EXPECT_EQ(sink.all, "\a");
  // A beep later on rings again.
  now += 2000;
  speaker.tone(500, 150);
  EXPECT_EQ(sink.all, "\a\a");
  speaker.tone(0, 150);
  speaker.tone(500, 0);
  now += 5000;
  speaker.tone(500, 0);
  EXPECT_EQ(sink.all, "\a\a");
}

}  // namespace
}  // namespace rz
