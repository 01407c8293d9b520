// The OS shell in a real terminal: a command runs on the terminal's own
// screen, and EXIT brings the program back with its screen and a 2 MB buffer
// as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/configuration.h"
#include "e2e/tmux_session.h"
#include "testing/scratch_directory.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

// Polls until the pane shows exactly `screen`.
bool waitForScreen(TmuxSession& s, const std::vector<std::string>& screen) {
  for (int i = 0; i < 400; ++i) {
    if (s.capture() == screen) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(OsShellInTerminal, RunsACommandAndExitBringsBackTheScreenAndA2MBBuffer) {
  const ScratchDirectory dir("rezoz-e2e-shell");
  Settings settings;
  const auto cfg = encodeConfiguration(settings, "28F016SA");
  dir.write("rezoz.cfg", std::string(cfg.begin(), cfg.end()));
  std::string image(2048 * 1024, '\0');
  std::mt19937 rng(11);
  for (char& c : image) c = static_cast<char>(rng());
  dir.write("big.bin", image);

  TmuxSession s({.command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-en"},
                 .env = {{"REZOZ_COM1", "sim:fast"}, {"COMSPEC", "/bin/sh"}, {"PS1", "inner$ "}},
                 .workdir = dir.str()});
  ASSERT_TRUE(s.waitForText(1, 60, " Device 28F016SA ")) << s.screenDump();
  s.sendKeys({"F3"});
  ASSERT_TRUE(s.waitForAnyText("TAB - Select file format")) << s.screenDump();
  s.sendText("big.bin");
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForText(1, 8, "big.bin")) << s.screenDump();
  // The screen the shell must come back to: the File menu closed again.
  s.sendKeys({"M-f"});
  ASSERT_TRUE(s.waitForText(11, 6, "OS shell")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForText(11, 6, "        ")) << s.screenDump();
  const std::vector<std::string> before = s.capture();

  s.sendKeys({"M-f"});
  ASSERT_TRUE(s.waitForText(11, 6, "OS shell")) << s.screenDump();
  s.sendText("o");
  ASSERT_TRUE(s.waitForAnyText("Type EXIT to return to programmer.")) << s.screenDump();
  ASSERT_TRUE(s.waitForAnyText("inner$")) << s.screenDump();
  s.sendText("echo SHELL-RAN-$((6*7)) > ran.txt; cat ran.txt\n");
  ASSERT_TRUE(s.waitForAnyText("SHELL-RAN-42")) << s.screenDump();
  s.sendText("exit\n");
  EXPECT_TRUE(waitForScreen(s, before)) << s.screenDump();

  // Every byte of the buffer is back: saved, it is the file loaded.
  s.sendKeys({"F2"});
  ASSERT_TRUE(s.waitForAnyText("Save file")) << s.screenDump();
  s.sendText("copy.bin");
  s.sendKeys({"Enter"});
  const fs::path copy = dir.path() / "copy.bin";
  for (int i = 0; i < 400 && !(fs::exists(copy) && fs::file_size(copy) == image.size()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_TRUE(dir.read("copy.bin") == image);

  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendText("y");
  const std::optional<PaneExit> e = s.waitForExit();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->status, 0);
}

}  // namespace
}  // namespace rz::test
