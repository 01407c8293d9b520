// Help in a real terminal: F1 in the ROM editor and in a file dialog, in both
// editions, and a copy of the program that carries its database alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/configuration.h"
#include "e2e/tmux_session.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

// A directory with a configuration that selects the 27C256 (so no About box).
fs::path workDirectory(const std::string& name) {
  std::random_device r;
  const fs::path dir = fs::temp_directory_path() / ("rezoz-e2e-help-" + name + std::to_string(r()));
  fs::create_directories(dir);
  Settings settings;
  auto cfg = encodeConfiguration(settings, "27C256");
  std::ofstream(dir / "rezoz.cfg", std::ios::binary).write(reinterpret_cast<const char*>(cfg.data()), cfg.size());
  return dir;
}

void quit(TmuxSession& s) {
  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendText("y");
  auto exit = s.waitForExit();
  ASSERT_TRUE(exit.has_value()) << s.screenDump();
  EXPECT_EQ(exit->status, 0);
}

TEST(HelpInTerminal, RomEditorAndFileDialogTopicsInEnglish) {
  const fs::path dir = workDirectory("en");
  TmuxSession s(TmuxOptions{.command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-en"},
                            .env = {{"REZOZ_COM1", "sim"}},
                            .workdir = dir.string()});
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();
  s.sendKeys({"M-e"});
  ASSERT_TRUE(s.waitForText(1, 34, " ROM Editor ")) << s.screenDump();
  s.sendKeys({"F1"});
  ASSERT_TRUE(s.waitForText(2, 34, " ROM editor ")) << s.screenDump();
  EXPECT_TRUE(s.waitForText(3, 4, "║ The buffer of a memory device")) << s.screenDump();
  // Tab to the block commands link and follow it; Backspace comes back.
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForText(2, 32, " Block commands ")) << s.screenDump();
  s.sendKeys({"BSpace"});
  ASSERT_TRUE(s.waitForText(2, 34, " ROM editor ")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForAnyText(" ADDR ")) << s.screenDump();

  s.sendKeys({"F3"});
  ASSERT_TRUE(s.waitForAnyText("TAB - Select file format")) << s.screenDump();
  s.sendKeys({"F1"});
  ASSERT_TRUE(s.waitForText(2, 34, " Load file ")) << s.screenDump();
  EXPECT_TRUE(s.waitForAnyText("Reads a file into the buffer (F3 anywhere)")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForAnyText("TAB - Select file format")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForText(24, 0, " Alt: W-Byte/Word")) << s.screenDump();
  quit(s);
  fs::remove_all(dir);
}

TEST(HelpInTerminal, RomEditorAndFileDialogTopicsInRussian) {
  const fs::path dir = workDirectory("ru");
  TmuxSession s(TmuxOptions{.command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-ru"},
                            .env = {{"REZOZ_COM1", "sim"}},
                            .workdir = dir.string()});
  ASSERT_TRUE(s.waitForAnyText(" Микpосхема 27C256 ")) << s.screenDump();
  s.sendKeys({"M-e"});
  ASSERT_TRUE(s.waitForAnyText(" Редактор ПЗУ ")) << s.screenDump();
  s.sendKeys({"F1"});
  ASSERT_TRUE(s.waitForText(2, 33, " Редактор ПЗУ ")) << s.screenDump();
  EXPECT_TRUE(s.waitForAnyText("Буфер микросхемы памяти")) << s.screenDump();
  // A lone Esc is told from a key sequence by the pause after it.
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForAnyText(" АДРЕС")) << s.screenDump();
  s.sendKeys({"F3"});
  ASSERT_TRUE(s.waitForAnyText("TAB - Выбор формата файла")) << s.screenDump();
  s.sendKeys({"F1"});
  ASSERT_TRUE(s.waitForText(2, 32, " Загрузить файл ")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForAnyText("TAB - Выбор формата файла")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForAnyText(" АДРЕС")) << s.screenDump();
  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Выход из пpогpамматоpа ?")) << s.screenDump();
  s.sendText("y");
  auto exit = s.waitForExit();
  ASSERT_TRUE(exit.has_value()) << s.screenDump();
  EXPECT_EQ(exit->status, 0);
  fs::remove_all(dir);
}

// A copy of the program with no rezoz.hlp beside it or in the directory:
// the database the build appended to it serves.
TEST(HelpInTerminal, ProgramCopyCarriesItsOwnDatabase) {
  const fs::path dir = workDirectory("copy");
  fs::copy_file(std::string(REZOZ_BINARY_DIR) + "/rezoz-en", dir / "rezoz-en");
  ASSERT_FALSE(fs::exists(dir / "rezoz.hlp"));
  TmuxSession s(
      TmuxOptions{.command = {(dir / "rezoz-en").string()}, .env = {{"REZOZ_COM1", "sim"}}, .workdir = dir.string()});
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();
  s.sendKeys({"M-e", "F1"});
  ASSERT_TRUE(s.waitForText(2, 34, " ROM editor ")) << s.screenDump();
  s.sendKeys({"F1"});
  ASSERT_TRUE(s.waitForText(2, 34, " REZOZ help ")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForAnyText(" ADDR ")) << s.screenDump();
  quit(s);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rz::test
