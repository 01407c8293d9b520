// Command files in the running program: "Open Command File" in the File
// menu, "Execute" in Commands, the " Command File " window over the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/device_table.h"
#include "headless/harness.h"

namespace rz::test {
namespace {

// The " Command File " window: its frame from row 5, text from column 10.
constexpr int kWindowTop = 5;
constexpr int kTextColumn = 10;
// The Commands pull-down: "Execute" on row 14 from column 32.
constexpr int kExecuteRow = 14;
constexpr int kItemColumn = 32;

std::string windowLine(const Headless& h, int line) {
  std::string s = h.text(kWindowTop + 1 + line, kTextColumn, 59);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

class CommandFileScreen : public ::testing::Test {
 protected:
  CommandFileScreen() {
    h.app->currentDeviceIndex = *findDeviceByName("2716");
    h.press(key::Esc);  // the About box
  }
  // File, "Open Command File", the name, Enter.
  Headless& open(const std::string& name) {
    return h.press(key::AltF).press('F').type(name).press(key::Enter).press(key::Esc);
  }
  Headless h;
};

TEST_F(CommandFileScreen, OpenThenExecuteProgramsAndVerifies) {
  std::string image(32768, '\0');
  for (size_t a = 0; a < image.size(); ++a) image[a] = static_cast<char>(a ^ (a >> 7));
  std::ofstream("image.bin", std::ios::binary) << image;
  std::ofstream("prog.cmd") << "set type 27c256\nset noask\nload image.bin\nwrite\ncompare\n";
  // Compare's "No difference found" takes the Enter (the operations look for
  // Esc among the keys typed while they run); the end line waits.
  open("prog.cmd").press(key::AltC).press('x');
  h.keys.pause(1);
  h.press(key::Enter);
  EXPECT_EQ(h.run(), -1);

  EXPECT_EQ(h.text(kWindowTop, 32, 14), " Command File ");
  EXPECT_EQ(windowLine(h, 0), "set type 27c256");
  EXPECT_EQ(windowLine(h, 4), "compare");
  EXPECT_EQ(windowLine(h, 5), "End of file. <<Press any key>>");
  const std::vector<uint8_t> chip = h.sim.chipImage();
  EXPECT_EQ(std::string(chip.begin(), chip.end()), image);
  EXPECT_EQ(std::string(h.app->dev.dev_name), "27C256");
  // Behind the window: the new device's title and the loaded file's name.
  EXPECT_TRUE(h.text(1).find(" Device 27C256 ") != std::string::npos);
  EXPECT_EQ(h.text(1, 8, 9), "image.bin");
}

TEST_F(CommandFileScreen, TheExecuteItemNamesTheOpenFile) {
  std::ofstream("nothing.cmd") << "rem\n";
  // Before any file is open the item is there, disabled.
  h.press(key::AltC);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(kExecuteRow, kItemColumn, 23), "Execute                ");
  EXPECT_EQ(h.attr(kItemColumn, kExecuteRow), h.app->tui().colour(disabledColour));

  // The dialog proposes every command file.
  Headless dialog;
  dialog.press(key::Esc).press(key::AltF).press('F');
  EXPECT_EQ(dialog.run(), -1);
  EXPECT_TRUE(dialog.screenHas("Open command file"));
  EXPECT_TRUE(dialog.screenHas("*.cmd"));

  Headless named;
  std::ofstream("a-rather-long-name.cmd") << "rem\n";
  named.press(key::Esc).press(key::AltF).press('F').type("a-rather-long-name.cmd").press(key::Enter);
  named.press(key::Esc).press(key::AltC);
  EXPECT_EQ(named.run(), -1);
  // The name cut at the item's 23 characters.
  EXPECT_EQ(named.text(kExecuteRow, kItemColumn, 24), "Execute a-rather-long-n\xB3");
  EXPECT_NE(named.attr(kItemColumn, kExecuteRow), named.app->tui().colour(disabledColour));
}

TEST_F(CommandFileScreen, AFileThatCannotBeOpenedLeavesExecuteDisabled) {
  h.press(key::AltF).press('F').type("missing.cmd").press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("Can't open missing.cmd"));
  Headless again;
  again.press(key::Esc).press(key::AltF).press('F').type("missing.cmd").press(key::Enter).press(key::Enter);
  again.press(key::Esc).press(key::AltC).press('x');
  EXPECT_EQ(again.run(), -1);
  EXPECT_EQ(again.attr(kItemColumn, kExecuteRow), again.app->tui().colour(disabledColour));
  EXPECT_FALSE(again.screenHas("Command File"));
}

TEST_F(CommandFileScreen, FromTheEleventhLineOnTheWindowScrolls) {
  for (int lines : {9, 10, 20}) {
    SCOPED_TRACE(lines);
    Headless p;
    std::ofstream file("lines.cmd");
    for (int i = 1; i <= lines; ++i) file << "rem line " << i << "\n";
    file.close();
    p.press(key::Esc).press(key::AltF).press('F').type("lines.cmd").press(key::Enter).press(key::Esc);
    p.press(key::AltC).press('x');
    EXPECT_EQ(p.run(), -1);
    // The lines and the end line; the last ten stay in sight.
    const int total = lines + 1;
    const int first = total > 10 ? total - 10 + 1 : 1;
    EXPECT_EQ(windowLine(p, 0), "rem line " + std::to_string(first));
    EXPECT_EQ(windowLine(p, std::min(total, 10) - 1), "End of file. <<Press any key>>");
    // The frame below the last line stays.
    EXPECT_EQ(static_cast<uint8_t>(p.text(kWindowTop + 11, 8, 1)[0]), 0xC8);
  }
}

TEST_F(CommandFileScreen, AnErrorBoxThenTheAbortedLine) {
  std::ofstream("bad.cmd") << "set type 27c256\nerase\nrem not reached\n";
  open("bad.cmd").press(key::AltC).press('x');
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("Invalid operation erase for 27C256"));
  Headless after;
  std::ofstream("bad.cmd") << "set type 27c256\nerase\nrem not reached\n";
  after.press(key::Esc).press(key::AltF).press('F').type("bad.cmd").press(key::Enter).press(key::Esc);
  after.press(key::AltC).press('x').press(key::Enter);
  EXPECT_EQ(after.run(), -1);
  EXPECT_EQ(windowLine(after, 1), "erase");
  EXPECT_EQ(windowLine(after, 2), "Command file aborted. <<Press any key>>");
  // The key closes the window and the pull-down under it.
  Headless closed;
  std::ofstream("bad.cmd") << "set type 27c256\nerase\nrem not reached\n";
  closed.press(key::Esc).press(key::AltF).press('F').type("bad.cmd").press(key::Enter).press(key::Esc);
  closed.press(key::AltC).press('x').press(key::Enter).press(key::Enter);
  EXPECT_EQ(closed.run(), -1);
  EXPECT_FALSE(closed.screenHas("Command File"));
  EXPECT_FALSE(closed.screenHas("Execute"));
}

}  // namespace
}  // namespace rz::test
