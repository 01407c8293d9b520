#include "platform/terminal_platform.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "core/keys.h"
#include "platform/platform_texts.h"
#include "pty_fixture.h"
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
      {nullptr, "xterm-256color", ColourMode::Colour},
      {nullptr, "tmux-256color", ColourMode::Colour},
      {nullptr, "linux", ColourMode::Colour},
      {nullptr, "screen", ColourMode::Colour},
      {"", "xterm", ColourMode::Colour},
      {"1", "xterm-256color", ColourMode::Mono},
      {nullptr, nullptr, ColourMode::Mono},
      {nullptr, "", ColourMode::Mono},
      {nullptr, "dumb", ColourMode::Mono},
      {nullptr, "vt100", ColourMode::Mono},
      {nullptr, "vt220", ColourMode::Mono},
      {nullptr, "xterm-mono", ColourMode::Mono},
      {nullptr, "linux-m", ColourMode::Mono},
      {nullptr, "vte-256color", ColourMode::Colour},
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
    term.platform().host.runShell("Type EXIT");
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
  // The message goes to the terminal's own screen, between leaving and taking it again.
  const std::string around =
      std::string(Terminal::kLeaveSequence) + "Type EXIT\r\n" + std::string(Terminal::kEnterSequence);
  std::string sent = pty.readUntil(around);
  EXPECT_NE(sent.find(around), std::string::npos);
  std::remove(out);
  std::remove(script);
}

// What the program draws while it works (and never asks to present) must
// reach the terminal at the clock's waits, at a bounded rate.
TEST(TerminalPlatform, WaitsShowTheFollowedScreenAtABoundedFrameRate) {
  Pty pty;
  TerminalPlatform term(kPlatformTextsEn, 437, noPorts(), nullptr, pty.slave, pty.slave);
  Platform p = term.platform();
  CellScreen screen;
  screen.cursorVisible = false;
  p.display->follow(&screen);
  p.display->present(screen);
  pty.drain();

  screen.at(5, 5).ch = 'W';
  // Waits until a frame is due, then shows it without being asked.
  for (int i = 0; i < 10; ++i) p.clock.idle();
  test::VtModel vt(80, 25);
  vt.feed(pty.drain());
  EXPECT_EQ(vt.at(5, 5).ch, U'W');

  // A bar moving on every block of a fast link: frames at most one per
  // interval. One cell takes a new box glyph each time, so every frame sends
  // exactly one glyph (three UTF-8 bytes led by 0xE2) and the frames can be counted.
  auto start = std::chrono::steady_clock::now();
  std::string sent;
  // Long enough for frames to fall due whatever the machine's speed.
  const auto due = start + std::chrono::milliseconds(3 * TerminalPlatform::kFrameIntervalMs);
  for (int i = 0; i < 2000 || std::chrono::steady_clock::now() < due; ++i) {
    screen.at(40, 10).ch = static_cast<uint8_t>(0xB0 + i % 48);
    p.display->presentSoon(screen);
    if (i % 100 == 0) sent += pty.drain();
  }
  sent += pty.drain();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  size_t frames = static_cast<size_t>(std::count(sent.begin(), sent.end(), '\xe2'));
  EXPECT_GE(frames, 1u);
  EXPECT_LE(frames, static_cast<size_t>(ms) / TerminalPlatform::kFrameIntervalMs + 1) << ms << " ms";

  // No longer followed: waits show nothing.
  p.display->follow(nullptr);
  screen.at(6, 6).ch = 'X';
  for (int i = 0; i < 5; ++i) p.clock.idle();
  EXPECT_EQ(pty.drain(), "");
}

TEST(TerminalPlatform, TooSmallTakesNoKeysButTheQuitKeyWhichEndsWithStatusZero) {
  Pty pty;
  char marker[] = "/tmp/rezoz-quit-XXXXXX";
  close(mkstemp(marker));
  int status = inChild([&] {
    auto* term = new TerminalPlatform(kPlatformTextsEn, 437, noPorts(), nullptr, pty.slave, pty.slave);
    term->setQuitKey(key::AltX, [&] { std::ofstream(marker) << "closed down"; });
    Platform p = term->platform();
    auto nextKey = [&] {
      for (int i = 0; i < 500 && !p.keys.keyAvailable(); ++i) p.clock.idle();
      return p.keys.keyAvailable() ? p.keys.takeKey() : 0;
    };
    pty.type("\x1bx");
    if (nextKey() != key::AltX) _exit(10);  // large enough: a key like any other
    pty.resize(60, 20);
    raise(SIGWINCH);
    pty.type("\x1b[17~y");
    for (int i = 0; i < 20; ++i)
      if (p.keys.keyAvailable()) _exit(11);
    pty.type("\x1bx");
    nextKey();
    _exit(12);  // the quit key did not end the program
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(sameTermios(pty.now(), pty.original));
  std::string text;
  std::getline(std::ifstream(marker), text);
  EXPECT_EQ(text, "closed down");
  std::remove(marker);
}

// Ctrl-Z: the terminal as found while stopped; continued, raw again and
// painted anew. The child runs in its own process group, which a stop needs.
TEST(TerminalPlatform, SuspendGivesTheTerminalBackAndContinueTakesItAndRepaints) {
  Pty pty;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    TerminalPlatform term(kPlatformTextsEn, 437, noPorts(), nullptr, pty.slave, pty.slave);
    Platform p = term.platform();
    CellScreen screen;
    screen.at(0, 0) = Cell{'S', 0x1F};
    p.display->present(screen);
    raise(SIGTSTP);  // what the suspend key sends
    p.clock.idle();  // acted on at the next look at the clock: stops here
    p.display->present(screen);
    termios t{};
    tcgetattr(pty.slave, &t);
    _exit((t.c_lflag & ICANON) ? 20 : 0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(sameTermios(pty.now(), pty.original));
  std::string sent = pty.readUntil(Terminal::kLeaveSequence);
  EXPECT_NE(sent.find(Terminal::kLeaveSequence), std::string::npos);
  pty.received.clear();

  kill(pid, SIGCONT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  sent = pty.readUntil("S");
  size_t enter = sent.find(Terminal::kEnterSequence);
  ASSERT_NE(enter, std::string::npos) << sent;
  EXPECT_NE(sent.find("\x1b[2J", enter), std::string::npos);  // everything again
  EXPECT_NE(sent.find('S', enter), std::string::npos);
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
