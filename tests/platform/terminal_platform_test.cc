#include "platform/terminal_platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "pty_fixture.h"
#include "texts/platform_texts.h"
#include "tui/keys.h"
#include "vt_model.h"

namespace rz {
namespace {

using termtest::inChild;
using termtest::Pty;
using termtest::sameTermios;

PortOpener& noPorts() {
  alignas(std::max_align_t) static unsigned char storage[64] = {};
  return *reinterpret_cast<PortOpener*>(storage);  // opaque here: only passed through
}

TEST(ColourMode, FromTheEnvironment) {
  struct Case {
    const char* noColor;
    const char* term;
    ColourMode want;
  } cases[] = {
      {nullptr, "xterm-256color", ColourMode::Colour}, {nullptr, "tmux-256color", ColourMode::Colour},
      {nullptr, "linux", ColourMode::Colour},          {nullptr, "screen", ColourMode::Colour},
      {"", "xterm", ColourMode::Colour},               {"1", "xterm-256color", ColourMode::Mono},
      {nullptr, nullptr, ColourMode::Mono},            {nullptr, "", ColourMode::Mono},
      {nullptr, "dumb", ColourMode::Mono},             {nullptr, "vt100", ColourMode::Mono},
      {nullptr, "vt220", ColourMode::Mono},            {nullptr, "xterm-mono", ColourMode::Mono},
      {nullptr, "linux-m", ColourMode::Mono},          {nullptr, "vte-256color", ColourMode::Colour},
  };
  for (const Case& c : cases) EXPECT_EQ(colourModeFor(c.noColor, c.term), c.want) << (c.term ? c.term : "(unset)");
}

TEST(TerminalPlatform, DrawsReadsAndRepaintsOnResize) {
  Pty pty(100, 30);
  TerminalPlatform term(kPlatformTextsEn, 437, noPorts(), nullptr, pty.slave, pty.slave);
  Platform p = term.platform();
  ASSERT_NE(p.display, nullptr);
  EXPECT_EQ(p.ports, &noPorts());
  pty.drain();

  CellScreen screen;
  screen.at(0, 0) = Cell{0xC9, 0x1B};
  screen.cursorVisible = false;
  p.display->present(screen);
  test::VtModel vt(100, 30);
  vt.feed(pty.drain());
  EXPECT_TRUE(vt.errors.empty());
  EXPECT_EQ(vt.at(0, 0).ch, U'╔');

  pty.type("\x1b[24~x");
  // Input crosses the pty asynchronously: give the clock's idle a few turns.
  for (int i = 0; i < 500 && !p.keys.keyAvailable(); ++i) p.clock.idle();
  ASSERT_TRUE(p.keys.keyAvailable());
  EXPECT_EQ(p.keys.takeKey(), key::F12);
  for (int i = 0; i < 500 && !p.keys.keyAvailable(); ++i) p.clock.idle();
  EXPECT_EQ(p.keys.takeKey(), 'x');

  pty.resize(70, 20);
  raise(SIGWINCH);
  EXPECT_TRUE(p.keys.takeResize());
  p.display->present(screen);
  EXPECT_NE(pty.drain().find("(now 70 x 20)"), std::string::npos);
  pty.resize(80, 25);
  raise(SIGWINCH);
  p.display->present(screen);
  std::string frame = pty.drain();
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(frame.find("\xe2\x95\x94"), std::string::npos);  // ╔ again
}

TEST(TerminalPlatform, TerminationRunsTheHookThenRestoresAndEndsBySignal) {
  Pty pty;
  char marker[] = "/tmp/rezoz-hook-XXXXXX";
  close(mkstemp(marker));
  int status = inChild([&] {
    auto* term = new TerminalPlatform(kPlatformTextsEn, 437, noPorts(), nullptr, pty.slave, pty.slave);
    term->setTerminationHook([&](int sig) { std::ofstream(marker) << "hook " << sig; });
    raise(SIGHUP);
    term->clock().idle();  // the next look at the clock acts on it
    _exit(99);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  EXPECT_TRUE(sameTermios(pty.now(), pty.original));
  std::string text;
  std::getline(std::ifstream(marker), text);
  EXPECT_EQ(text, "hook " + std::to_string(SIGHUP));
  std::remove(marker);
}

TEST(TerminalPlatform, ShellGetsTheTerminalAsFoundAndTheProgramGetsItBack) {
  Pty pty;
  char out[] = "/tmp/rezoz-shell-XXXXXX";
  close(mkstemp(out));
  char script[] = "/tmp/rezoz-comspec-XXXXXX";
  close(mkstemp(script));
  std::ofstream(script) << "#!/bin/sh\nstty -a > " << out << "\n";
  chmod(script, 0700);
  int status = inChild([&] {
    // The shell inherits the program's standard input: make it the pty.
    dup2(pty.slave, 0);
    dup2(pty.slave, 1);
    setenv("COMSPEC", script, 1);
    TerminalPlatform term(kPlatformTextsEn, 437, noPorts());
    term.platform().host.runShell();
    termios t{};
    tcgetattr(0, &t);
    _exit((t.c_lflag & ICANON) ? 20 : 0);  // raw again afterwards
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The shell saw the terminal as it was before the program (canonical, echo, signals).
  for (const char* off : {"-icanon", "-echo ", "-isig", "-icrnl", "-opost"})
    EXPECT_EQ(all.find(off), std::string::npos) << off << " in " << all;
  EXPECT_NE(all.find("icanon"), std::string::npos) << all;
  std::string sent = pty.readUntil(std::string(Terminal::kLeaveSequence) + std::string(Terminal::kEnterSequence));
  EXPECT_NE(sent.find(std::string(Terminal::kLeaveSequence) + std::string(Terminal::kEnterSequence)),
            std::string::npos);
  std::remove(out);
  std::remove(script);
}

TEST(TerminalPlatform, NoTerminalGivesTheEditionsMessageInUtf8) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  try {
    TerminalPlatform term(kPlatformTextsRu, 866, noPorts(), nullptr, fds[0], fds[1]);
    ADD_FAILURE();
  } catch (const TerminalUnavailable& e) {
    EXPECT_STREQ(e.what(), "REZOZ нужно запускать в терминале");
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace rz
