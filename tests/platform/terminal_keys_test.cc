#include "platform/terminal_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/keys.h"

namespace rz {
namespace {

struct PipeKeys {
  PipeKeys() {
    EXPECT_EQ(pipe(fds), 0);
    keys = std::make_unique<TerminalKeys>(
        fds[0], 866, [this] { ++services; }, [this] { return now; });
  }
  ~PipeKeys() {
    close(fds[0]);
    close(fds[1]);
  }
  void type(std::string_view bytes) { EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  int fds[2];
  uint64_t now = 1000;
  int services = 0;
  std::unique_ptr<TerminalKeys> keys;
};

TEST(TerminalKeys, ReadsWithoutBlocking) {
  PipeKeys p;
  EXPECT_FALSE(p.keys->keyAvailable());  // nothing typed: returns at once
  p.type("a\x1b[15~\xd0\x96");
  ASSERT_TRUE(p.keys->keyAvailable());
  EXPECT_EQ(p.keys->takeKey(), 'a');
  EXPECT_EQ(p.keys->takeKey(), key::F5);
  EXPECT_EQ(p.keys->takeKey(), 0x86);  // Ж in code page 866
  EXPECT_FALSE(p.keys->keyAvailable());
  EXPECT_GT(p.services, 0);
}

TEST(TerminalKeys, MouseStatesNeverHoldUpKeys) {
  PipeKeys p;
  p.type("\x1b[<0;3;4Mq");
  ASSERT_TRUE(p.keys->keyAvailable());
  EXPECT_EQ(p.keys->takeKey(), 'q');
  MouseState m;
  ASSERT_TRUE(p.keys->takeMouse(m));
  EXPECT_EQ(m.col, 2);
  EXPECT_EQ(m.row, 3);
  EXPECT_TRUE(m.left);
  EXPECT_FALSE(p.keys->takeMouse(m));
  EXPECT_EQ(p.keys->mouseButtons(), 2);
}

TEST(TerminalKeys, UnpolledMouseStatesAreBounded) {
  PipeKeys p;
  std::string moves;
  for (int i = 0; i < 200; ++i)
    moves += "\x1b[<32;" + std::to_string(i % 80 + 1) + ";" + std::to_string(i / 80 + 1) + "M";
  p.type(moves);
  p.keys->keyAvailable();
  int states = 0;
  MouseState m;
  while (p.keys->takeMouse(m)) ++states;
  EXPECT_EQ(states, int(TerminalKeys::kMaxMouseStates));
  EXPECT_EQ(m.col, 199 % 80);  // the newest ones are kept
}

TEST(TerminalKeys, EscArrivesAfterThePause) {
  PipeKeys p;
  p.type("\x1b");
  EXPECT_FALSE(p.keys->keyAvailable());
  p.now += KeyDecoder::kEscPauseMs;
  ASSERT_TRUE(p.keys->keyAvailable());
  EXPECT_EQ(p.keys->takeKey(), key::Esc);
}

TEST(TerminalKeys, ResizeIsReportedOnceAndResetDropsInput) {
  PipeKeys p;
  EXPECT_FALSE(p.keys->takeResize());
  p.keys->noteResize();
  EXPECT_TRUE(p.keys->takeResize());
  EXPECT_FALSE(p.keys->takeResize());
  p.type("xy\x1b[1;");
  p.keys->keyAvailable();
  p.keys->reset();
  p.type("5A");  // the rest of the cut sequence must not appear as text
  EXPECT_TRUE(p.keys->keyAvailable());
  EXPECT_EQ(p.keys->takeKey(), '5');
}

// While the screen cannot be shown, keys typed blind must not act later:
// they are dropped, and only the quit key does anything.
TEST(TerminalKeys, HeldInputIsDroppedButTheQuitKey) {
  PipeKeys p;
  bool held = false;
  int quits = 0;
  p.keys->holdWhile([&] { return held; }, key::AltX, [&] { ++quits; });
  p.type("a");
  ASSERT_TRUE(p.keys->keyAvailable());  // queued before the hold...
  held = true;
  p.type("\x1b[17~y\x1b[<0;3;4M");       // F6, y and a click, typed blind
  EXPECT_FALSE(p.keys->keyAvailable());  // ...and dropped with them
  MouseState m;
  EXPECT_FALSE(p.keys->takeMouse(m));
  EXPECT_EQ(quits, 0);
  p.type("\x1bx");
  EXPECT_FALSE(p.keys->keyAvailable());
  EXPECT_EQ(quits, 1);

  held = false;
  p.type("b\x1bx");
  ASSERT_TRUE(p.keys->keyAvailable());
  EXPECT_EQ(p.keys->takeKey(), 'b');
  EXPECT_EQ(p.keys->takeKey(), key::AltX);  // a key like any other again
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace rz
