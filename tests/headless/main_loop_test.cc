/*
 * Drives the whole program with scripted keys and mouse clicks, then checks the character screen,
 * the open windows and the active menu title. Input is queued first and run() plays it: the tests
 * expect -1 where the program still waits after the last key, and 0 where it has quit. The
 * fixture's constructor queues the Esc that closes the About box, so a test that builds its own
 * Headless must queue that Esc itself. text() takes the row before the column, while attr() and
 * cells().at() take the column first.
 */
#include <gtest/gtest.h>

#include "headless/harness.h"
#include "tui/tui.h"

namespace rz::test {
namespace {

// A started program past its About box, with the menu bar waiting.
class MainLoopTest : public ::testing::Test {
 protected:
  // The Esc is only queued here; it is played when the test calls run(), ahead of the keys the
  // test adds.
  explicit MainLoopTest(const Edition& edition = englishEdition()) : h(edition) { h.press(key::Esc); }
  Headless h;
};

TEST_F(MainLoopTest, StartUpScreen) {
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(0, 0, 48), "    File    Edit    Device    Commands    Option");
  EXPECT_EQ(h.attr(4, 0), 0x3B);  // hot letter of a plain title
  EXPECT_EQ(h.attr(5, 0), 0x30);
  // Device covers columns 20 to 25, so column 26 must already be back in the plain bar colour.
  EXPECT_EQ(h.attr(20, 0), 0x0F);  // Device highlighted up to its first blank
  EXPECT_EQ(h.attr(26, 0), 0x30);
  EXPECT_EQ(h.text(24, 0, 77), " F1-Help  F2-Save  F3-Load  F5-Read  F6-Write  F7-Compare  F8-Check  F10-Menu");
  EXPECT_EQ(h.attr(1, 24), 0x3B);
  EXPECT_EQ(h.attr(3, 24), 0x30);
  // The frame and the device title ending at column 78.
  EXPECT_EQ(h.app->tui().cells().at(0, 1).ch, 0xDA);
  EXPECT_EQ(h.app->tui().cells().at(79, 23).ch, 0xD9);
  EXPECT_EQ(h.text(1, 60, 15), " Device 155RE3 ");
  EXPECT_EQ(h.attr(61, 1), 0x1F);
  EXPECT_EQ(h.app->tui().cells().at(78, 1).ch, 0xC4);
  EXPECT_EQ(h.app->tui().cells().at(79, 1).ch, 0xBF);
  EXPECT_EQ(h.attr(40, 12), 0x1F);  // desktop
}

// No fixture here, so no Esc is queued and the box is still open when the script ends, hence the
// window count of 1.
TEST(MainLoopStart, WithoutConfigurationTheAboutBoxComesFirst) {
  Headless h;
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas(" About "));
  EXPECT_TRUE(h.screenHas("Universal programmer"));
  EXPECT_TRUE(h.screenHas("REZOZ sim 1.0"));
  EXPECT_TRUE(h.screenHas("Serial number: 00001 (simulator)"));
  EXPECT_EQ(h.text(0, 57, 13), "REZOZ sim 1.0");  // the programmer text on the menu bar
  EXPECT_EQ(h.attr(57, 0), 0x3E);
  Headless none(englishEdition(), false);
  EXPECT_EQ(none.run(), -1);
  EXPECT_TRUE(none.screenHas("not detected"));
  EXPECT_FALSE(none.screenHas("Serial number"));
  EXPECT_TRUE(h.screenHas("Port: Com1    Baud: 57600"));
  EXPECT_TRUE(h.screenHas("Device: 155RE3"));
  EXPECT_EQ(h.app->tui().openWindowCount(), 1);
}

TEST_F(MainLoopTest, AltFOpensTheFilePullDownAndEscLeavesTheBarActive) {
  h.press(key::AltF);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(2, 6, 4), "Save");
  EXPECT_EQ(h.text(2, 18, 2), "F2");
  EXPECT_EQ(h.text(12, 6, 4), "Quit");
  EXPECT_EQ(h.text(12, 18, 5), "Alt-X");
  EXPECT_EQ(h.app->tui().cells().at(4, 1).ch, 0xDA);
  EXPECT_EQ(h.attr(4, 0), 0x0F);  // File highlighted
}

TEST_F(MainLoopTest, EscInAPullDownKeepsTheMenuBarOnItsTitle) {
  h.press(key::AltF).press(key::Esc);
  EXPECT_EQ(h.run(), -1);
  // The window is gone, yet index and highlight stay on File: closing a pull-down does not leave
  // the bar.
  EXPECT_EQ(h.app->tui().openWindowCount(), 0);
  EXPECT_EQ(h.attr(4, 0), 0x0F);
  EXPECT_EQ(h.app->menuIndex, 0);
}

TEST_F(MainLoopTest, LeftAndRightWalkThePullDowns) {
  // Left from File opens Option.
  h.press(key::AltF).press(key::Left);
  EXPECT_EQ(h.run(), -1);
  // Left from index 0 wraps round to the last title, 4. Option starts at column 42 and its entries
  // two columns further in, at 44.
  EXPECT_EQ(h.app->menuIndex, 4);
  EXPECT_EQ(h.text(2, 44, 4), "Port");
}

TEST_F(MainLoopTest, RightFromFileStopsOnEditThenOpensTheNextAtOnce) {
  h.press(key::AltF).press(key::Right);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->menuIndex, 1);
  // Edit opens no window, but the walk is still on: one more Right opens Device without Enter.
  EXPECT_EQ(h.app->tui().openWindowCount(), 0);
  EXPECT_EQ(h.attr(12, 0), 0x0F);  // Edit highlighted
  Headless again;
  again.press(key::Esc).press(key::AltF).press(key::Right).press(key::Right);
  EXPECT_EQ(again.run(), -1);
  EXPECT_EQ(again.app->menuIndex, 2);
  EXPECT_EQ(again.text(2, 22, 3), "ALL");  // the Device pull-down is open
}

TEST_F(MainLoopTest, MouseOnATitleOpensItsPullDown) {
  h.click(34, 0);  // "Commands"
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->menuIndex, 3);
  EXPECT_EQ(h.text(2, 32, 4), "Read");
}

// Three programs, one per outcome: n returns to the menu bar, no answer leaves the question on
// screen, and y ends run() with 0 and a blanked screen.
TEST_F(MainLoopTest, QuitAsksAndEndsWithStatusZero) {
  h.press(key::AltX).press('n');
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->tui().openWindowCount(), 0);
  Headless quit;
  quit.press(key::Esc).press(key::AltF).press(key::AltX);
  EXPECT_EQ(quit.run(), -1);
  EXPECT_TRUE(quit.screenHas("Exit programmer ?"));
  Headless yes;
  yes.press(key::Esc).press(key::AltX).press('y');
  EXPECT_EQ(yes.run(), 0);
  EXPECT_EQ(yes.text(0), std::string(80, ' '));
  EXPECT_EQ(yes.text(24), std::string(80, ' '));
}

TEST_F(MainLoopTest, QuitFromTheFileMenuAndFromTheStatusLine) {
  h.press(key::AltF).press('q').press(key::Enter);
  EXPECT_EQ(h.run(), 0);
  Headless click;
  click.press(key::Esc).click(0, 24);  // " F1-Help  " does nothing
  EXPECT_EQ(click.run(), -1);
  EXPECT_EQ(click.app->tui().openWindowCount(), 0);
}

TEST_F(MainLoopTest, FileNameIsShownWithoutItsDirectories) {
  h.app->lastFileName = "/home/user/roms/FILE.HEX";
  // The flag makes the main loop repaint the title. The second name is drawn by a direct
  // showFileName() call, because run() has returned by then.
  h.app->redrawFlags |= fileNameChanged;
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(1, 8, 8), "FILE.HEX");
  EXPECT_EQ(h.attr(8, 1), 0x1F);
  EXPECT_EQ(h.app->tui().cells().at(16, 1).ch, 0xC4);
  h.app->lastFileName = "D:\\A\\B\\FILE.HEX";
  // The directories go but the drive prefix stays, so this path shows as D:FILE.HEX.
  h.app->showFileName();
  EXPECT_EQ(h.text(1, 8, 10), "D:FILE.HEX");
}

class RussianMainLoopTest : public MainLoopTest {
 protected:
  RussianMainLoopTest() : MainLoopTest(russianEdition()) {}
};

TEST_F(RussianMainLoopTest, MenuBarAndDeviceTitle) {
  EXPECT_EQ(h.run(), -1);
  // Screen text is in code page 866 bytes, hence the escapes; the key 0x84 below is in the same
  // encoding.
  EXPECT_EQ(h.text(0, 4, 7), "\x94\xA0\xA9\xAB   ");  // "Файл   "
  // " Микpосхема 155RE3 " starts at column 57 and the frame corner stays.
  EXPECT_EQ(h.text(1, 57, 4), " \x8C\xA8\xAA");
  EXPECT_EQ(h.text(1, 68, 7), " 155RE3");
  EXPECT_EQ(h.app->tui().cells().at(79, 1).ch, 0xBF);
  // The Cyrillic Д answers the exit question.
  Headless ru(russianEdition());
  ru.press(key::Esc).press(key::AltX).press(0x84);
  EXPECT_EQ(ru.run(), 0);
}

}  // namespace
}  // namespace rz::test
