// What reaches a real terminal while the program works. The headless driver
// reads the cell array, which holds the progress window whether or not it was
// ever sent: only a terminal shows that the user sees it. So these run the
// built rezoz-en in tmux on the in-process simulator paced at the line rate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "core/configuration.h"
#include "e2e/tmux_session.h"
#include "testing/scratch_directory.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A configuration that selects `device` at `speedCode` (no About box).
void configure(const ScratchDirectory& dir, const char* device, uint16_t speedCode = 11) {
  Settings settings;
  settings.link_speed_code = speedCode;
  auto cfg = encodeConfiguration(settings, device);
  dir.write("rezoz.cfg", std::string_view(reinterpret_cast<const char*>(cfg.data()), cfg.size()));
}

TmuxOptions rezozIn(const ScratchDirectory& dir, const char* port) {
  return TmuxOptions{
      .command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-en"}, .env = {{"REZOZ_COM1", port}}, .workdir = dir.str()};
}

bool shown(TmuxSession& s, std::string_view text) {
  for (const std::string& row : s.capture())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

bool waitForScreen(TmuxSession& s, const std::vector<std::string>& want) {
  for (int i = 0; i < 500; ++i) {
    if (s.capture() == want) return true;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

// Filled cells of the progress bar: the row under the device name in the
// progress window, counted in thirds (the last cell may be 1/3 or 2/3 full).
int barThirds(TmuxSession& s) {
  for (const std::string& row : s.capture()) {
    if (row.find("░") == std::string::npos && row.find("█") == std::string::npos) continue;
    int thirds = 0;
    for (size_t at = 0; (at = row.find_first_of("\xe2", at)) != std::string::npos; at += 3) {
      std::string_view glyph(row.data() + at, std::min<size_t>(3, row.size() - at));
      if (glyph == "█") thirds += 3;
      if (glyph == "▓") thirds += 2;
      if (glyph == "▒") thirds += 1;
    }
    return thirds;
  }
  return -1;
}

// Waits until the bar shows more than `than` thirds; the count seen, or -1.
int waitForBarBeyond(TmuxSession& s, int than, milliseconds timeout = TmuxSession::kDefaultTimeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    int now = barThirds(s);
    if (now > than) return now;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return -1;
}

TEST(ScreenWhileWorking, PacedReadShowsItsWindowAndABarThatGrows) {
  ScratchDirectory dir;
  configure(dir, "27C256");  // 115200 baud: about 3 s on the wire
  TmuxSession s(rezozIn(dir, "sim"));
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();
  s.sendKeys({"F5"});
  ASSERT_TRUE(s.waitForAnyText("Reading PROM")) << s.screenDump();
  EXPECT_TRUE(s.waitForAnyText("ESC - Cancel")) << s.screenDump();
  // Two captures during the read, the second with more of the bar filled.
  const int first = waitForBarBeyond(s, -1);
  ASSERT_GE(first, 0) << s.screenDump();
  const int later = waitForBarBeyond(s, first);
  EXPECT_GT(later, first) << s.screenDump();
  EXPECT_LT(first, 105) << "the read was over before the first capture";
  EXPECT_TRUE(shown(s, "Reading PROM")) << s.screenDump();
  ASSERT_TRUE(s.waitForTextGone("Reading PROM")) << s.screenDump();
}

TEST(ScreenWhileWorking, AnsweredQuestionIsGoneBeforeTheFirstBlockAndEscCancelsMidWay) {
  ScratchDirectory dir;
  configure(dir, "Am27C040");  // 512 KB: close to a minute each way at 115200 baud
  std::ofstream(dir.path() / "image.bin", std::ios::binary) << std::string(512 * 1024, '\0');
  TmuxSession s(rezozIn(dir, "sim"));
  ASSERT_TRUE(s.waitForAnyText("REZOZ sim 1.0")) << s.screenDump();
  s.sendKeys({"F3"});
  ASSERT_TRUE(s.waitForAnyText("TAB - Select file format")) << s.screenDump();
  s.sendText("image.bin");
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForText(1, 8, "image.bin")) << s.screenDump();
  s.sendKeys({"F6"});
  ASSERT_TRUE(s.waitForAnyText("Write to PROM; Are you sure ?")) << s.screenDump();
  s.sendKeys({"y"});
  ASSERT_TRUE(s.waitForAnyText("Programming PROM")) << s.screenDump();
  EXPECT_FALSE(shown(s, "Are you sure")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForTextGone("Programming PROM")) << s.screenDump();

  s.sendKeys({"F5"});
  ASSERT_TRUE(s.waitForAnyText("Reading PROM")) << s.screenDump();
  ASSERT_GT(waitForBarBeyond(s, 0), 0) << s.screenDump();
  s.sendKeys({"Escape"});
  // Long before the read could have ended.
  EXPECT_TRUE(s.waitForTextGone("Reading PROM", milliseconds(10000))) << s.screenDump();
}

TEST(ScreenWhileWorking, TooSmallTerminalTakesNoKeysButAltXAndComesBackAsItWas) {
  ScratchDirectory dir;
  configure(dir, "27C256");
  TmuxSession s(rezozIn(dir, "sim:fast"));
  ASSERT_TRUE(s.waitForAnyText("REZOZ sim 1.0")) << s.screenDump();
  const std::vector<std::string> before = s.capture();

  s.resize(60, 20);
  ASSERT_TRUE(s.waitForText(0, 0, "REZOZ needs a terminal of at least 80 x 25")) << s.screenDump();
  EXPECT_TRUE(s.waitForAnyText("Alt-X quits REZOZ.")) << s.screenDump();
  // Typed blind: a file dialog, a write, a menu. None of it may act.
  s.sendKeys({"F3"});
  s.sendText("x.bin");
  s.sendKeys({"Enter", "F6", "y", "M-f"});
  // The program reads the keys that are waiting before it shows the next size.
  s.resize(61, 20);
  ASSERT_TRUE(s.waitForAnyText("(now 61 x 20)")) << s.screenDump();
  s.resize(80, 25);
  EXPECT_TRUE(waitForScreen(s, before)) << s.screenDump();

  s.resize(70, 20);
  ASSERT_TRUE(s.waitForAnyText("Alt-X quits REZOZ.")) << s.screenDump();
  s.sendKeys({"M-x"});
  std::optional<PaneExit> e = s.waitForExit();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->status, 0);
}

TEST(ScreenWhileWorking, AltRInTheEditorRepairsATerminalWrittenOver) {
  ScratchDirectory dir;
  configure(dir, "27C256");
  TmuxSession s(rezozIn(dir, "sim:fast"));
  ASSERT_TRUE(s.waitForAnyText("REZOZ sim 1.0")) << s.screenDump();
  s.sendKeys({"M-e"});
  ASSERT_TRUE(s.waitForText(4, 2, "000000 FF FF")) << s.screenDump();
  const std::vector<std::string> clean = s.capture();

  // Something else writes to the program's terminal.
  const std::string tty = s.tmux({"display-message", "-p", "#{pane_tty}"});
  int fd = ::open(tty.substr(0, tty.find('\n')).c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0) << tty;
  const std::string junk = "\x1b[6;3HWRITTEN OVER\x1b[12;20Hby a background job";
  ASSERT_EQ(::write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
  ::close(fd);
  ASSERT_TRUE(s.waitForAnyText("WRITTEN OVER")) << s.screenDump();

  s.sendKeys({"M-r"});
  EXPECT_TRUE(waitForScreen(s, clean)) << s.screenDump();
}

// Ctrl-Z under an interactive shell with job control, then fg.
TEST(ScreenWhileWorking, CtrlZGivesTheShellItsScreenAndFgGivesTheProgramBack) {
  ScratchDirectory dir;
  configure(dir, "27C256");
  TmuxSession s(TmuxOptions{.command = {"bash", "--norc", "--noprofile", "-i"},
                            .env = {{"REZOZ_COM1", "sim:fast"}, {"PS1", "prompt$ "}},
                            .workdir = dir.str()});
  ASSERT_TRUE(s.waitForAnyText("prompt$")) << s.screenDump();
  s.sendText("stty -g > before; " + std::string(REZOZ_BINARY_DIR) + "/rezoz-en\n");
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();
  auto flag = [&](const char* name) {
    std::string v = s.tmux({"display-message", "-p", std::string("#{") + name + "}"});
    return v.substr(0, v.find('\n'));
  };
  EXPECT_EQ(flag("alternate_on"), "1");

  s.sendKeys({"C-z"});
  ASSERT_TRUE(s.waitForAnyText("Stopped")) << s.screenDump();
  EXPECT_EQ(flag("alternate_on"), "0");
  EXPECT_EQ(flag("cursor_flag"), "1");
  for (const char* mouse : {"mouse_standard_flag", "mouse_button_flag", "mouse_sgr_flag"})
    EXPECT_EQ(flag(mouse), "0") << mouse;
  EXPECT_FALSE(shown(s, "Device 27C256")) << s.screenDump();
  // The terminal as the shell gave it to the program.
  s.sendText("stty -g > stopped; cmp -s before stopped && echo SAME MODES\n");
  EXPECT_TRUE(s.waitForAnyText("SAME MODES")) << s.screenDump();

  s.sendText("fg\n");
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();
  EXPECT_EQ(flag("alternate_on"), "1");
  EXPECT_TRUE(s.waitForText(24, 0, " F1-Help")) << s.screenDump();
  // Raw again: a key acts at once, without Enter.
  s.sendKeys({"M-f"});
  EXPECT_TRUE(s.waitForText(12, 6, "Quit        Alt-X")) << s.screenDump();
  s.sendKeys({"Escape", "M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendKeys({"y"});
  ASSERT_TRUE(s.waitForAnyText("prompt$")) << s.screenDump();
  s.sendText("stty -g > after; cmp -s before after && echo RESTORED AT THE END\n");
  EXPECT_TRUE(s.waitForAnyText("RESTORED AT THE END")) << s.screenDump();
}

}  // namespace
}  // namespace rz::test
