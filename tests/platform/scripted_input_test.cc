/*
 * Tests a scripted queue of input and the headless platform that carries it. Keys, mouse states,
 * resizes and pauses wait in one line, and a take succeeds only when its own kind is in front. A
 * wait uses up one step of a pause, and throws once the script is empty or stalled.
 */
#include "testing/scripted_input.h"

#include <gtest/gtest.h>

#include "core/keys.h"
#include "testing/headless_platform.h"

namespace rz {
namespace {

TEST(ScriptedInput, GivesKeysAndMouseStatesStrictlyInOrder) {
  ScriptedInput in;
  in.key(key::F10).click(5, 7).text("ab");
  // One key, a press and a release from the click, and two characters: 1 + 2 + 2 = 5.
  EXPECT_EQ(in.remaining(), 5u);
  MouseState m;
  EXPECT_FALSE(in.takeMouse(m));  // a key is in front
  ASSERT_TRUE(in.keyAvailable());
  EXPECT_EQ(in.takeKey(), key::F10);
  EXPECT_FALSE(in.keyAvailable());  // a mouse state is in front
  // A take of the wrong kind gives 0 and removes nothing.
  EXPECT_EQ(in.takeKey(), 0);
  ASSERT_TRUE(in.takeMouse(m));
  EXPECT_TRUE(m.left);
  EXPECT_EQ(m.col, 5);
  EXPECT_EQ(m.row, 7);
  ASSERT_TRUE(in.takeMouse(m));
  EXPECT_FALSE(m.left);
  EXPECT_EQ(in.takeKey(), 'a');
  EXPECT_EQ(in.takeKey(), 'b');
  EXPECT_THROW(in.waitingForInput(), ScriptEnded);
  EXPECT_EQ(in.waits(), 1u);
}

TEST(ScriptedInput, PausesLetWaitsPassAndResizesAreScripted) {
  ScriptedInput in;
  in.pause(3).resize().key('x');
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(in.keyAvailable());
    in.waitingForInput();
  }
  // The pause is used up, but the resize now in front still hides the 'x'.
  EXPECT_FALSE(in.keyAvailable());
  EXPECT_TRUE(in.takeResize());
  EXPECT_FALSE(in.takeResize());
  EXPECT_EQ(in.takeKey(), 'x');
  EXPECT_THROW(in.waitingForInput(), ScriptEnded);
  // Three waits for the pause plus the one that threw.
  EXPECT_EQ(in.waits(), 4u);
}

TEST(ScriptedInput, AWaitThatNeverTakesTheNextItemStops) {
  ScriptedInput in;
  in.setStallLimit(10);
  in.mouse({1, 1, true, false});  // say the program polls only keys here
  // Ten waits without a take reach the limit; the eleventh throws.
  for (int i = 0; i < 10; ++i) in.waitingForInput();
  EXPECT_THROW(in.waitingForInput(), ScriptStalled);
}

TEST(HeadlessPlatform, HandsOutItsDoubles) {
  alignas(std::max_align_t) unsigned char storage[64] = {};
  auto& ports = *reinterpret_cast<PortOpener*>(storage);  // opaque here: only passed through
  HeadlessPlatform h(ports);
  h.monochrome = true;
  h.input.key('q');
  Platform p = h.platform();
  EXPECT_EQ(p.display, nullptr);
  EXPECT_TRUE(p.monochrome);
  EXPECT_EQ(p.ports, &ports);
  EXPECT_EQ(p.keys.takeKey(), 'q');
  p.speaker.tone(500, 150);
  EXPECT_EQ(h.speaker.tones, (std::vector<RecordingSpeaker::Tone>{{500, 150}}));
  p.clock.idle();
  EXPECT_EQ(h.clock.idleCalls(), 1u);
  EXPECT_EQ(p.host.programDirectory(), "/opt/rezoz/");
}

}  // namespace
}  // namespace rz
