// Texts that meet a frame: right texts of menus, names in the main frame,
// long device names in the list. None may leave marks or cover a frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/device_table.h"
#include "headless/harness.h"
#include "tui/file_chooser.h"

namespace rz::test {
namespace {

uint8_t ch(Headless& h, int col, int row) { return h.app->tui().cells().at(col, row).ch; }

TEST(FrameTexts, ALongRightTextStaysInsideThePullDown) {
  Headless h;
  h.app->settings.link_bios_mode = 1;  // "Com1 int 14"
  h.press(key::Esc).press(key::AltO);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(ch(h, 67, 2), 0xB3);  // the Option pull-down's right frame
  EXPECT_NE(h.text(2).find("Com1 int 14"), std::string::npos);
}

TEST(FrameTexts, FileNameAndDeviceTitleLeaveNothingBehind) {
  Headless h;
  h.press(key::Esc);
  EXPECT_EQ(h.run(), -1);
  h.app->lastFileName = "a_rather_long_file_name_for_a_rom_image.bin";
  h.app->showFileName();
  EXPECT_EQ(ch(h, 33, 1), 0xC4);  // cut before the editor titles
  h.app->lastFileName = "b.bin";
  h.app->showFileName();
  EXPECT_EQ(h.text(1, 8, 5), "b.bin");
  for (int c = 13; c < 34; ++c) EXPECT_EQ(ch(h, c, 1), 0xC4) << c;

  h.app->currentDeviceIndex = *findDeviceByName("ATmega603L(S)");
  h.app->setUpDevice();
  h.app->showDeviceTitle();
  h.app->currentDeviceIndex = *findDeviceByName("AT27C256R");
  h.app->setUpDevice();
  h.app->showDeviceTitle();
  for (int c = 50; c < 60; ++c) EXPECT_EQ(ch(h, c, 1), 0xC4) << c;
  EXPECT_EQ(h.text(1, 60, 18), " Device AT27C256R ");
}

TEST(FrameTexts, ThirteenCharacterNamesKeepTheDeviceListFrame) {
  Headless h;
  h.app->currentDeviceIndex = *findDeviceByName("ATmega603L(S)");
  h.press(key::Esc).press(key::AltD).press('i').press('a');  // MICRO, ALL
  EXPECT_EQ(h.run(), -1);
  bool shown = false;
  for (int r = 3; r <= 22; ++r) {
    if (h.text(r, 43, 13) == "ATmega603L(S)") shown = true;
    if (ch(h, 40, r) == 0xB3) {
      EXPECT_EQ(ch(h, 63, r), 0xB3) << r;
    }
  }
  EXPECT_TRUE(shown);
}

class LongPathTest : public ::testing::Test {
 protected:
  Headless h;
};

TEST_F(LongPathTest, AProposalTooLongForTheLineBecomesAPatternInItsDirectory) {
  const std::string deep = std::string(30, 'a') + "/" + std::string(20, 'b');
  std::filesystem::create_directories(deep);
  std::string path = deep + "/image_of_the_chip.bin";  // 73 characters
  h.keys.key(key::Enter);
  try {
    fileDialogPlain(h.app->tui(), "Save file", path, "bin");
  } catch (const ScriptEnded&) {
  }
  // Enter accepted "<dir>/*.bin", which opens the browser there: nothing
  // was saved under a name cut short.
  EXPECT_TRUE(h.screenHas("Choose file:"));
  EXPECT_EQ(path, std::filesystem::absolute(deep).string() + "/*.bin");
}

}  // namespace
}  // namespace rz::test
