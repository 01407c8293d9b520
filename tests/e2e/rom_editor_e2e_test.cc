// The ROM editor in a real terminal: a loaded file's bytes at their addresses,
// typed digits, and a save that holds the edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/configuration.h"
#include "e2e/tmux_session.h"
#include "testing/scratch_directory.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

TEST(RomEditorInTerminal, EditsALoadedFileAndSavesTheEdit) {
  const ScratchDirectory scratch("rezoz-e2e-romed");
  const fs::path& dir = scratch.path();
  // A configuration that selects the 27C256 (so no About box), and a HEX file.
  Settings settings;
  auto cfg = encodeConfiguration(settings, "27C256");
  std::ofstream(dir / "rezoz.cfg", std::ios::binary).write(reinterpret_cast<const char*>(cfg.data()), cfg.size());
  std::ofstream(dir / "rom.hex") << ":10010000000102030405060708090A0B0C0D0E0F77\r\n:00000001FF\r\n";

  TmuxSession s(TmuxOptions{.command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-en"},
                            .env = {{"REZOZ_COM1", "sim:fast"}},
                            .workdir = dir.string()});
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();
  s.sendKeys({"F3"});
  ASSERT_TRUE(s.waitForAnyText("TAB - Select file format")) << s.screenDump();
  s.sendText("rom.hex");
  s.sendKeys({"Tab", "Enter"});
  ASSERT_TRUE(s.waitForText(1, 8, "rom.hex")) << s.screenDump();

  s.sendKeys({"M-e"});
  ASSERT_TRUE(s.waitForText(1, 34, " ROM Editor ")) << s.screenDump();
  EXPECT_TRUE(s.waitForText(20, 2, "000100 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F")) << s.screenDump();
  EXPECT_TRUE(s.waitForText(4, 2, "000000 FF FF")) << s.screenDump();
  s.sendText("12AB");
  EXPECT_TRUE(s.waitForText(4, 2, "000000 12 AB FF")) << s.screenDump();
  EXPECT_TRUE(s.waitForText(2, 5, "Ofs:000002")) << s.screenDump();

  s.sendKeys({"F2"});
  ASSERT_TRUE(s.waitForAnyText("Save file")) << s.screenDump();
  s.sendText("out");
  s.sendKeys({"Enter"});
  // Back in the editor after the save; the file holds the edit and the loaded bytes.
  ASSERT_TRUE(s.waitForText(24, 0, " Alt: W-Byte/Word")) << s.screenDump();
  for (int i = 0; i < 200 && (!fs::exists(dir / "out.256") || fs::file_size(dir / "out.256") != 32768); ++i)
    s.waitForAnyText("never shown", std::chrono::milliseconds(25));
  std::ifstream in(dir / "out.256", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 32768u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x12);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xAB);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0x10F]), 0x0F);

  // F10 leaves the editor with the menu bar on Edit; Right opens Device at once.
  s.sendKeys({"F10"});
  s.sendKeys({"Right"});
  EXPECT_TRUE(s.waitForText(2, 22, "ALL")) << s.screenDump();
  s.sendKeys({"Escape", "M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendText("y");
  auto exit = s.waitForExit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->status, 0);
}

}  // namespace
}  // namespace rz::test
