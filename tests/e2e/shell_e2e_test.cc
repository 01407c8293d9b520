// The built programs in a real terminal: what a newcomer sees first, and that
// the terminal is left exactly as it was found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "e2e/tmux_session.h"
#include "testing/scratch_directory.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

// Runs a program under a shell that records the terminal state before and
// after it, and says so when they are equal.
TmuxOptions programIn(const ScratchDirectory& dir, const std::string& program) {
  const std::string script =
      "stty -g > before; \"$1\"; echo \"exit status $?\"; stty -g > after; "
      "cmp -s before after && echo TERMINAL RESTORED; stty -a | head -3; read x";
  return TmuxOptions{.command = {"sh", "-c", script, "sh", std::string(REZOZ_BINARY_DIR) + "/" + program},
                     .env = {{"REZOZ_COM1", "sim:fast"}},
                     .workdir = dir.str()};
}

// The process below `pid` (itself included) that runs `program`; -1 if none.
int processRunning(int pid, const std::string& program) {
  std::error_code error;
  if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() == program) return pid;
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (int child; children >> child;)
    if (const int found = processRunning(child, program); found > 0) return found;
  return -1;
}

TEST(ProgramInTerminal, AClosedStandardErrorIsTheNullDeviceNotTheNextFileOpened) {
  ScratchDirectory dir;
  TmuxSession s({.command = {"sh", "-c", "exec \"$1\" 2>&-", "sh", std::string(REZOZ_BINARY_DIR) + "/rezoz-ru"},
                 .env = {{"REZOZ_COM1", "sim:fast"}},
                 .workdir = dir.str()});
  ASSERT_TRUE(s.waitForAnyText("REZOZ sim 1.0")) << s.screenDump();
  const int pid = processRunning(s.panePid(), "rezoz-ru");
  ASSERT_GT(pid, 0);
  std::error_code error;
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/2", error), "/dev/null") << error.message();
}

TEST(ProgramInTerminal, StartsWithTheAboutBoxMenusWorkAndQuitRestoresTheTerminal) {
  ScratchDirectory dir;
  TmuxSession s(programIn(dir, "rezoz-en"));
  ASSERT_TRUE(s.waitForAnyText("Universal programmer")) << s.screenDump();
  EXPECT_EQ(s.textAt(0, 0, 48), "    File    Edit    Device    Commands    Option");
  EXPECT_EQ(s.textAt(0, 57, 13), "REZOZ sim 1.0");
  EXPECT_EQ(s.textAt(24, 0, 77), " F1-Help  F2-Save  F3-Load  F5-Read  F6-Write  F7-Compare  F8-Check  F10-Menu");
  EXPECT_EQ(s.textAt(1, 60, 15), " Device 155RE3 ");
  EXPECT_TRUE(s.waitForAnyText("Port: Com1    Baud: 57600"));
  EXPECT_TRUE(s.waitForAnyText(" About "));

  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForText(12, 20, "                ")) << s.screenDump();
  s.sendKeys({"M-f"});
  EXPECT_TRUE(s.waitForText(2, 6, "Save        F2")) << s.screenDump();
  EXPECT_TRUE(s.waitForText(12, 6, "Quit        Alt-X")) << s.screenDump();
  // Right closes File and stops on Edit; the next Right opens the Device list at once.
  s.sendKeys({"Right"});
  EXPECT_TRUE(s.waitForText(2, 6, "    ")) << s.screenDump();
  s.sendKeys({"Right"});
  EXPECT_TRUE(s.waitForText(2, 22, "ALL    (466)")) << s.screenDump();
  s.sendKeys({"Escape"});
  EXPECT_TRUE(s.waitForText(2, 22, "   ")) << s.screenDump();

  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendText("y");
  EXPECT_TRUE(s.waitForAnyText("exit status 0")) << s.screenDump();
  EXPECT_TRUE(s.waitForAnyText("TERMINAL RESTORED")) << s.screenDump();
  s.sendKeys({"Enter"});
  auto exit = s.waitForExit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->status, 0);
  // Quit saved the configuration (auto-save is on by default) beside the work.
  EXPECT_EQ(fs::file_size(dir.path() / "rezoz.cfg"), 81u);
}

TEST(ProgramInTerminal, ChoosingADeviceShowsItInTheFrame) {
  ScratchDirectory dir;
  TmuxSession s(programIn(dir, "rezoz-en"));
  ASSERT_TRUE(s.waitForAnyText("Universal programmer")) << s.screenDump();
  s.sendKeys({"Escape"});
  s.sendKeys({"M-d"});
  ASSERT_TRUE(s.waitForText(4, 22, "EPROM")) << s.screenDump();
  s.sendText("e");
  ASSERT_TRUE(s.waitForText(3, 31, "ALL")) << s.screenDump();
  s.sendText("a");
  ASSERT_TRUE(s.waitForText(4, 43, "573RF2")) << s.screenDump();
  // 27C256 is the 56th EPROM of the list.
  for (int i = 0; i < 55; ++i) s.sendKeys({"Down"});
  ASSERT_TRUE(s.waitForAnyText("27C256        32k*8")) << s.screenDump();
  s.sendKeys({"Enter"});
  EXPECT_TRUE(s.waitForText(1, 60, " Device 27C256 ─")) << s.screenDump();
  EXPECT_EQ(s.textAt(1, 75, 5), "────┐");  // the title ends at column 78
  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?"));
  s.sendText("y");
  EXPECT_TRUE(s.waitForAnyText("TERMINAL RESTORED")) << s.screenDump();
}

// Quick find in the ALL/ALL list as typed at a terminal: a whole name, and
// names with a slash and a blank.
TEST(ProgramInTerminal, QuickFindAndItsHelpInTheDeviceList) {
  struct Edition {
    const char* program;
    const char* rt1;     // 556RT1 as typed, the R and T keys in the edition's layout
    const char* device;  // the frame's title word
    const char* help;    // the list's help topic and its quick-find heading
    const char* quickFind;
  } editions[] = {{"rezoz-en", "556rt1", " Device ", " The device list ", "Quick find"},
                  {"rezoz-ru", "556ке1", " Микpосхема ", " Список микросхем ", "Быстрый поиск"}};
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.program);
    ScratchDirectory dir;
    TmuxSession s(programIn(dir, e.program));
    ASSERT_TRUE(s.waitForText(1, 0, "┌")) << s.screenDump();
    s.sendKeys({"Escape"});
    auto choose = [&](const char* typed, const std::string& shown, const std::string& name) {
      s.sendKeys({"M-d"});
      ASSERT_TRUE(s.waitForText(2, 22, "ALL")) << s.screenDump();
      s.sendKeys({"Enter"});
      ASSERT_TRUE(s.waitForText(3, 31, "ALL")) << s.screenDump();
      s.sendKeys({"Enter"});
      ASSERT_TRUE(s.waitForText(3, 40, "┌")) << s.screenDump();  // the device list
      s.sendText(typed);
      ASSERT_TRUE(s.waitForAnyText("─ " + shown + " ─")) << s.screenDump();
      s.sendKeys({"Enter"});
      EXPECT_TRUE(s.waitForAnyText(std::string(e.device) + name)) << s.screenDump();
    };
    // F1 in the list tells how quick find works.
    s.sendKeys({"M-d", "Enter", "Enter"});
    ASSERT_TRUE(s.waitForText(3, 40, "┌")) << s.screenDump();
    s.sendKeys({"F1"});
    EXPECT_TRUE(s.waitForAnyText(e.help)) << s.screenDump();
    EXPECT_TRUE(s.waitForAnyText(e.quickFind)) << s.screenDump();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForTextGone(e.help)) << s.screenDump();
    s.sendKeys({"Escape", "Escape", "Escape"});
    ASSERT_TRUE(s.waitForTextGone("ALL")) << s.screenDump();
    choose(e.rt1, "556rt1", "556RT1");
    choose("28f001bx/t", "28f001bx/t", "28F001BX/T");
    choose("87c251sb a", "87c251sb a", "87C251SB A");
    s.sendKeys({"M-x"});
    s.sendText(std::string_view(e.program) == "rezoz-en" ? "y" : "д");
    EXPECT_TRUE(s.waitForAnyText("TERMINAL RESTORED")) << s.screenDump();
  }
}

TEST(ProgramInTerminal, RussianEditionShowsItsMenuBar) {
  ScratchDirectory dir;
  TmuxSession s(programIn(dir, "rezoz-ru"));
  ASSERT_TRUE(s.waitForText(0, 4, "Файл   Редактор   Микросхема   Команда   Опции")) << s.screenDump();
  s.sendKeys({"Escape"});
  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Выход из пpогpамматоpа ?")) << s.screenDump();
  s.sendText("д");
  EXPECT_TRUE(s.waitForAnyText("exit status 0")) << s.screenDump();
  EXPECT_TRUE(s.waitForAnyText("TERMINAL RESTORED")) << s.screenDump();
}

TEST(ProgramInTerminal, NoTerminalGetsAClearMessage) {
  ScratchDirectory dir;
  TmuxSession s(TmuxOptions{.command = {"sh", "-c", "\"$1\" < /dev/null; echo \"exit status $?\"; read x", "sh",
                                        std::string(REZOZ_BINARY_DIR) + "/rezoz-en"},
                            .env = {},
                            .workdir = dir.str()});
  EXPECT_TRUE(s.waitForAnyText("exit status 1")) << s.screenDump();
}

}  // namespace
}  // namespace rz::test
