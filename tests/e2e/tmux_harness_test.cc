// The tmux harness against plain commands, then the terminal layer itself in
// a real terminal: a small probe program (this test binary, running its
// disabled TerminalProbe test) draws through the renderer, shows every key it
// decodes, and is ended in each way the terminal must survive.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/platform_texts.h"
#include "platform/terminal_platform.h"
#include "testing/scratch_directory.h"
#include "texts/cp866.h"
#include "tmux_session.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

TEST(TmuxHarness, PaneIsExactly80x25AndShowsText) {
  TmuxSession s({.command = {"sh", "-c", "stty size; printf 'hello\\n  indented\\n'; read x"}});
  // stty prints rows before columns, so "25 80" is the 80x25 pane. The closing read keeps the
  // command alive while the screen is examined.
  ASSERT_TRUE(s.waitForText(0, 0, "25 80")) << s.screenDump();
  EXPECT_TRUE(s.waitForText(1, 0, "hello"));
  EXPECT_TRUE(s.waitForText(2, 2, "indented"));
  std::vector<std::string> rows = s.capture();
  EXPECT_EQ(rows.size(), 25u);
  // Row 3 has nothing on it, so this checks the padding done by capture(). size() counts bytes,
  // which equal columns here because the row is all blanks.
  EXPECT_EQ(rows[3].size(), 80u);
}

TEST(TmuxHarness, TypesTextAndNamedKeys) {
  TmuxSession s({.command = {"sh", "-c", "read a; echo \"got:$a\"; read b"}});
  // The text may arrive before sh reaches its read. The terminal's line buffer holds it until
  // Enter completes the line.
  s.sendText("abc ж");
  s.sendKeys({"Enter"});
  EXPECT_TRUE(s.waitForAnyText("got:abc ж")) << s.screenDump();
}

TEST(TmuxHarness, RunsInTheGivenDirectoryWithTheGivenEnvironmentAndKeepsTheStatus) {
  ScratchDirectory dir;
  // The value has a blank and a semicolon in it, so it comes through whole only if neither a shell
  // nor tmux splits it on the way.
  TmuxSession s({.command = {"sh", "-c", "echo \"[$REZOZ_X] $(pwd)\"; read x; exit 3"},
                 .env = {{"REZOZ_X", "a b;c"}},
                 .workdir = dir.str()});
  // The bracketed value and its blank take 8 columns, so the directory must fit in the remaining
  // 72 or it wraps and the comparison fails.
  EXPECT_TRUE(s.waitForText(0, 0, "[a b;c] " + dir.str())) << s.screenDump();
  s.sendKeys({"Enter"});
  std::optional<PaneExit> e = s.waitForExit();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->status, 3);
  EXPECT_EQ(e->signal, 0);
}

TEST(TmuxHarness, ReportsDeathBySignal) {
  // $$ is the shell itself, so the command kills itself. The session's wrapper sees 128 + 15 =
  // 143, which waitForExit() turns back into signal 15 with no exit status.
  TmuxSession s({.command = {"sh", "-c", "kill -TERM $$"}});
  std::optional<PaneExit> e = s.waitForExit();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->signal, SIGTERM);
  EXPECT_EQ(e->status, -1);
}

TEST(TmuxHarness, ShowsThePanesTerminalStateAndAttributes) {
  // One setting per line and grep -x make each match a whole word, so a switched-off "-echo" does
  // not pass for "echo". The order expected below is that of stty's own output.
  TmuxSession s({.command = {"sh", "-c",
                             "stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo -e isig | tr '\\n' ' ';"
                             "printf '\\n\\033[1;31mRED\\033[0m\\n'; read x"}});
  EXPECT_TRUE(s.waitForText(0, 0, "isig icanon echo")) << s.screenDump();
  ASSERT_TRUE(s.waitForText(1, 0, "RED"));
  std::string esc = s.captureWithEscapes();
  // tmux writes attributes in its own form: the single 1;31 sequence printed above comes back as
  // two, bold and then red.
  EXPECT_NE(esc.find("\x1b[1m\x1b[31mRED"), std::string::npos) << esc;
}

TEST(TmuxHarness, KeysArriveAsTheTerminalSendsThem) {
  // head stops after exactly 9 bytes: 3 for F1 (1b 4f 50) and 6 for Ctrl-PageUp. Raw mode is
  // needed because no Enter follows them.
  TmuxSession s({.command = {"sh", "-c", "stty raw -echo; head -c 9 | od -An -tx1; stty sane; read x"}});
  s.sendKeys({"F1", "C-PPage"});
  EXPECT_TRUE(s.waitForAnyText("1b 4f 50 1b 5b 35 3b 35 7e")) << s.screenDump();
}

TEST(TmuxHarness, ServersAreSeparateAndGoAwayWithTheSession) {
  // Declared outside the block so that the server can still be asked for by name once both
  // sessions are destroyed.
  std::string name;
  {
    TmuxSession a({.command = {"sh", "-c", "echo first; read x"}});
    TmuxSession b({.command = {"sh", "-c", "echo second; read x"}});
    EXPECT_NE(a.socketName(), b.socketName());
    EXPECT_TRUE(a.waitForText(0, 0, "first"));
    EXPECT_TRUE(b.waitForText(0, 0, "second"));
    EXPECT_EQ(a.textAt(0, 0, 6), "first ");
    name = a.socketName();
    EXPECT_TRUE(TmuxSession::serverRunning(name));
  }
  EXPECT_FALSE(TmuxSession::serverRunning(name));
}

TEST(TmuxHarness, WaitingForAbsentTextEndsAtTheTimeOut) {
  TmuxSession s({.command = {"sh", "-c", "read x"}});
  EXPECT_FALSE(s.waitForAnyText("never shown", std::chrono::milliseconds(300)));
  EXPECT_FALSE(s.waitForExit(std::chrono::milliseconds(300)).has_value());
}

// ---- The terminal layer in tmux ----

// Runs only when the tests below start it inside tmux.
TEST(TerminalProbe, DISABLED_Run) {
  // Set by Probe below, which also reads the pid file from this directory. Without it the run
  // stops here, before the terminal is touched.
  const char* dir = std::getenv("REZOZ_PROBE_DIR");
  ASSERT_NE(dir, nullptr);
  int codePage = std::getenv("REZOZ_PROBE_RU") ? 866 : 437;
  alignas(std::max_align_t) unsigned char storage[64] = {};
  auto& ports = *reinterpret_cast<PortOpener*>(storage);  // opaque here: only passed through
  TerminalPlatform term(codePage == 866 ? kPlatformTextsRu : kPlatformTextsEn, codePage, ports);
  // The temporary stream closes at the end of the statement, so the pid is on disk before the
  // first drawing and survives a later crash. By then the terminal object has been constructed.
  std::ofstream(std::string(dir) + "/pid") << getpid() << "\n";
  Platform p = term.platform();

  CellScreen screen;
  // Each byte of text is one code page character and fills one cell. Characters that fall outside
  // the screen are dropped, not wrapped.
  auto put = [&](int col, int row, std::string_view text, uint8_t attr) {
    for (char c : text)
      if (CellScreen::inside(col, row)) screen.at(col++, row) = Cell{static_cast<uint8_t>(c), attr};
  };
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) screen.at(c, r) = Cell{' ', 0x1F};
  put(0, 0, "\xC9\xCD\xCD\xBB", 0x1B);
  put(2, 2, "PROBE READY", 0x1E);
  put(2, 5, codePage == 866 ? "Проба"_866 : "Probe", 0x1F);
  // These bytes are control codes in ASCII, but the code page has pictures for them: the test
  // expects ▲▼ in this place.
  put(2, 6, "\x1E\x1F", 0x1F);
  screen.cursorVisible = false;

  char line[40];
  // Each pass draws before it takes input, so what one key or mouse event puts into the cells
  // reaches the terminal on the next pass. The key that quits is therefore not shown.
  for (;;) {
    // Must come before present(), so that the pass that notices a new size also redraws for it.
    if (p.keys.takeResize()) p.display->invalidate();
    p.display->present(screen);
    MouseState m;
    if (p.keys.takeMouse(m)) {
      // The trailing blanks wipe what a longer line left behind: after "MOUSE 10,5 L" the release
      // writes "MOUSE 10,5" and its blanks cover the old " L".
      std::snprintf(line, sizeof line, "MOUSE %d,%d%s%s   ", m.col, m.row, m.left ? " L" : "", m.right ? " R" : "");
      put(2, 4, line, 0x1F);
      continue;
    }
    if (!p.keys.keyAvailable()) {
      p.keys.waitingForInput();
      p.clock.idle();
      continue;
    }
    uint16_t k = p.keys.takeKey();
    // Four hex digits give each key line the same width of 8 columns, so a new key fully covers
    // the last one.
    std::snprintf(line, sizeof line, "KEY %04X", k);
    put(2, 3, line, 0x1F);
    if (k == 'q') break;
    if (k == 's') p.host.runShell("");
    if (k == 'b') p.speaker.tone(500, 150);
    if (k == '!') raise(SIGSEGV);
  }
}

// The probe under sh, which then says how it ended and whether the terminal
// is exactly as before.
using EnvList = std::vector<std::pair<std::string, std::string>>;

// Starts the probe in its own session and directory. The shell script around it gets this binary
// as $0 and the directory as $1, and its last read keeps the pane open so that the results can be
// read.
struct Probe {
  explicit Probe(EnvList env = {})
      : session([&] {
          // env is the constructor's own copy, so the caller's list stays as it was. The path of
          // this binary is resolved in this process, because /proc/self/exe read by a program in
          // the pane would name that program instead.
          env.emplace_back("REZOZ_PROBE_DIR", dir.str());
          return TmuxOptions{
              .command = {"sh", "-c",
                          "stty -g > \"$1/before\"; \"$0\" --gtest_filter=TerminalProbe.DISABLED_Run "
                          "--gtest_also_run_disabled_tests; echo \"probe status $?\"; "
                          "stty -g > \"$1/after\"; cmp -s \"$1/before\" \"$1/after\" && echo TERMINAL RESTORED; read x",
                          fs::read_symlink("/proc/self/exe").string(), dir.str()},
              .env = env};
        }()) {}
  // Also used after a resize or a return from the shell, where it shows that the picture has been
  // drawn again.
  bool ready() { return session.waitForText(2, 2, "PROBE READY"); }
  // The second line is printed only when the stty -g snapshots from before and after are
  // identical, so a correct status alone is not enough.
  bool ended(const std::string& status) {
    return session.waitForAnyText("probe status " + status) && session.waitForAnyText("TERMINAL RESTORED");
  }
  int pid() {
    // Waits at most 400 x 25 ms, about 10 seconds. If the file stays empty atoi gives 0, which
    // callers must reject before kill(), since pid 0 means the whole process group.
    for (int i = 0; i < 400 && dir.read("pid").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return std::atoi(dir.read("pid").c_str());
  }
  // Must stay above session: members are built in this order and session's options use the
  // directory. Destruction runs backwards, so tmux is gone before the directory is.
  ScratchDirectory dir;
  TmuxSession session;
};

TEST(TerminalInTmux, DrawsDecodesKeysAndMouseAndQuitsCleanly) {
  Probe probe;
  ASSERT_TRUE(probe.ready()) << probe.session.screenDump();
  TmuxSession& s = probe.session;
  EXPECT_EQ(s.textAt(0, 0, 4), "╔══╗");
  EXPECT_EQ(s.textAt(6, 2, 2), "▲▼");
  // Keys without a character of their own have 02 as high byte (F1 is 023B); the others are the
  // character code (Enter is 000D). All codes differ, so the line left by one key cannot satisfy
  // the wait for the next.
  struct {
    std::vector<std::string> keys;
    const char* shown;
  } cases[] = {
      {{"F1"}, "KEY 023B"},      {{"F11"}, "KEY 0285"},    {{"S-F2"}, "KEY 0255"},   {{"C-F3"}, "KEY 0260"},
      {{"M-F4"}, "KEY 026B"},    {{"M-x"}, "KEY 022D"},    {{"M-1"}, "KEY 0278"},    {{"C-PPage"}, "KEY 0284"},
      {{"C-NPage"}, "KEY 0276"}, {{"C-Home"}, "KEY 0277"}, {{"C-End"}, "KEY 0275"},  {{"C-Left"}, "KEY 0273"},
      {{"Home"}, "KEY 0247"},    {{"End"}, "KEY 024F"},    {{"IC"}, "KEY 0252"},     {{"DC"}, "KEY 0253"},
      {{"BTab"}, "KEY 020F"},    {{"Up"}, "KEY 0248"},     {{"Enter"}, "KEY 000D"},  {{"BSpace"}, "KEY 0008"},
      {{"C-c"}, "KEY 0003"},     {{"C-f"}, "KEY 0006"},    {{"Escape"}, "KEY 001B"}, {{"Tab"}, "KEY 0009"},
  };
  for (const auto& c : cases) {
    s.sendKeys(c.keys);
    EXPECT_TRUE(s.waitForText(3, 2, c.shown)) << c.keys[0] << "\n" << s.screenDump();
  }
  // An SGR mouse report: button 0, column 11, row 6, with a final M for press and m for release.
  // Reports count from 1 and the probe from 0, hence 10,5.
  s.sendText("\x1b[<0;11;6M");
  EXPECT_TRUE(s.waitForText(4, 2, "MOUSE 10,5 L ")) << s.screenDump();
  s.sendText("\x1b[<0;11;6m");
  EXPECT_TRUE(s.waitForText(4, 2, "MOUSE 10,5   ")) << s.screenDump();
  s.sendText("b");
  EXPECT_TRUE(s.waitForText(3, 2, "KEY 0062"));
  // The probe sounds the tone before it draws the key line, so the tone has already been requested
  // once KEY 0062 is visible.
  EXPECT_EQ(s.tmux({"display-message", "-p", "-t", "rz", "#{window_bell_flag}"}), "1\n");
  s.sendText("q");
  EXPECT_TRUE(probe.ended("0")) << s.screenDump();
}

TEST(TerminalInTmux, RussianEditionShowsCyrillicAndReadsIt) {
  Probe probe(EnvList{{"REZOZ_PROBE_RU", "1"}});
  ASSERT_TRUE(probe.ready()) << probe.session.screenDump();
  EXPECT_EQ(probe.session.textAt(5, 2, 5), "Проба");
  probe.session.sendText("ж");
  // Cyrillic letters arrive as their CP866 byte: ж is A6.
  EXPECT_TRUE(probe.session.waitForText(3, 2, "KEY 00A6"));
  probe.session.sendKeys({"M-ч"});  // Alt-X typed with the Cyrillic layout
  EXPECT_TRUE(probe.session.waitForText(3, 2, "KEY 022D")) << probe.session.screenDump();
  probe.session.sendText("q");
  EXPECT_TRUE(probe.ended("0"));
}

TEST(TerminalInTmux, RestoredAfterSigtermAndAfterACrash) {
  {
    Probe probe;
    ASSERT_TRUE(probe.ready()) << probe.session.screenDump();
    // The probe's own pid is needed: the pane's process is a shell above it, and signalling that
    // would not test the probe.
    int pid = probe.pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    // The shell reports death by a signal as 128 plus its number: 128 + 15 here, and 128 + 11 =
    // 139 for the segmentation fault below.
    EXPECT_TRUE(probe.ended("143")) << probe.session.screenDump();
  }
  {
    Probe probe;
    ASSERT_TRUE(probe.ready());
    probe.session.sendText("!");
    EXPECT_TRUE(probe.ended("139")) << probe.session.screenDump();
  }
}

TEST(TerminalInTmux, SmallTerminalGetsAMessageUntilResized) {
  Probe probe;
  ASSERT_TRUE(probe.ready());
  probe.session.resize(70, 20);
  EXPECT_TRUE(probe.session.waitForText(0, 0, "REZOZ needs a terminal of at least 80 x 25 (now 70 x 20)"))
      << probe.session.screenDump();
  probe.session.resize(80, 25);
  EXPECT_TRUE(probe.ready()) << probe.session.screenDump();
  // The message had overwritten row 0, so the box corner proves that this row was drawn again too.
  EXPECT_EQ(probe.session.textAt(0, 0, 4), "╔══╗");
  probe.session.sendText("q");
  EXPECT_TRUE(probe.ended("0"));
}

TEST(TerminalInTmux, ShellEscapeGetsTheTerminalAsFoundAndTheScreenComesBack) {
  // A directory apart from the probe's, because the script must exist and its path be known before
  // the probe starts with it in its environment.
  ScratchDirectory shellDir;
  std::string script = shellDir.file("comspec");
  std::ofstream(script) << "#!/bin/sh\nstty -g > " << shellDir.file("state") << "\necho IN THE SHELL\nread x\n";
  // The new file has no execute permission until this is set, and it is started as a program.
  fs::permissions(script, fs::perms::owner_all);
  Probe probe(EnvList{{"COMSPEC", script}});
  ASSERT_TRUE(probe.ready());
  probe.session.sendText("s");
  ASSERT_TRUE(probe.session.waitForAnyText("IN THE SHELL")) << probe.session.screenDump();
  // The shell is on the normal screen, not on the program's.
  EXPECT_FALSE(probe.session.waitForAnyText("PROBE READY", std::chrono::milliseconds(0)));
  probe.session.sendKeys({"Enter"});
  EXPECT_TRUE(probe.ready()) << probe.session.screenDump();
  // The script saved the settings it found, and they must equal those taken before the probe
  // started, not the ones the probe uses for itself.
  EXPECT_EQ(shellDir.read("state"), probe.dir.read("before"));
  probe.session.sendText("q");
  EXPECT_TRUE(probe.ended("0"));
}

}  // namespace
}  // namespace rz::test
