#include <gtest/gtest.h>

#include <fstream>

#include "core/device_table.h"
#include "headless/harness.h"

namespace rz::test {
namespace {

class EditorLoopTest : public ::testing::Test {
 protected:
  EditorLoopTest() {
    h.app->currentDeviceIndex = *findDeviceByName("27C256");
    h.press(key::Esc);
  }
  bool inEditor() const { return h.text(24, 0, 17) == " Alt: W-Byte/Word"; }
  Headless h;
};

TEST_F(EditorLoopTest, EscInAPullDownOpenedFromTheEditorReturnsToIt) {
  h.press(key::AltE).press(key::AltF).press(key::Esc);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->menuIndex, 1);
  EXPECT_TRUE(inEditor()) << h.text(24);
  EXPECT_EQ(h.text(1, 34, 12), " ROM Editor ");
}

TEST_F(EditorLoopTest, LeavingWithEscKeepsTheBarOnEdit) {
  h.press(key::AltE).press(key::Esc);
  EXPECT_EQ(h.run(), -1);
  EXPECT_FALSE(inEditor());
  EXPECT_EQ(h.app->menuIndex, 1);
  EXPECT_EQ(h.attr(12, 0), 0x0F);  // Edit highlighted
  EXPECT_EQ(h.app->tui().openWindowCount(), 0);
}

TEST_F(EditorLoopTest, F10ThenRightOpensTheDevicePullDown) {
  h.press(key::AltE).press(key::F10).press(key::Right);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->menuIndex, 2);
  EXPECT_EQ(h.text(2, 22, 3), "ALL");
}

TEST_F(EditorLoopTest, LoadingFromAnOpenPullDownRefreshesTheEditorUnderIt) {
  std::ofstream("rom.hex") << ":040000001122334452\r\n:00000001FF\r\n";
  h.press(key::AltE).press(key::AltC).press(key::F3).type("rom.hex").press(key::Tab).press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->tui().openWindowCount(), 1);  // the Commands pull-down is still open
  EXPECT_EQ(h.text(4, 2, 18), "000000 11 22 33 44");
  EXPECT_EQ(h.text(1, 8, 7), "rom.hex");
}

TEST_F(EditorLoopTest, ChoosingAnotherDeviceRedrawsTheEditorForIt) {
  h.press(key::AltE).press(key::AltD).press('p').press('a').press(key::Enter);  // PROM, ALL, 155RE3
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(std::string(h.app->dev.dev_name), "155RE3");
  EXPECT_TRUE(inEditor());
  EXPECT_EQ(h.text(5, 2, 6), "000010");
  EXPECT_EQ(h.text(6, 2, 6), "      ");  // 32 bytes: two lines
}

}  // namespace
}  // namespace rz::test

namespace rz::test {
namespace {

TEST(SharedParameterKeys, TheLargestDeviceOfAKeyIsInTheSimulatedSocket) {
  // PIC16F877 shares its key with the smaller PIC16F873: programming all of
  // it must not run past the simulated chip.
  Headless h;
  h.app->currentDeviceIndex = *findDeviceByName("PIC16F877");
  h.press(key::Esc).press(key::AltE).press(key::AltF4).press(key::F6).press('y');
  EXPECT_EQ(h.run(), -1);
  EXPECT_FALSE(h.screenHas("Can't write PROM"));
  EXPECT_EQ(h.speaker.tones.size(), 1u);  // the beep of a finished operation
  // Compare afterwards (a key queued before would be taken by the Esc check).
  try {
    h.app->runCommandKey(key::F7);
  } catch (const ScriptEnded&) {
  }
  EXPECT_TRUE(h.screenHas("No difference found"));
}

}  // namespace
}  // namespace rz::test
