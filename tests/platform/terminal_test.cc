/*
 * Runs Terminal on pseudo-terminals and checks two things at each hand-over: the termios settings
 * and the exact bytes sent. Tests that survive their Terminal work in-process, comparing the
 * current settings with the ones saved in the pty before takeover. Endings that kill the process
 * run in a forked child, and the parent judges them by wait status and by the pty, which outlives
 * the child. Because drained bytes are consumed, each comparison sees only what was sent since the
 * previous one.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "pty_fixture.h"

namespace rz {
namespace {

using termtest::inChild;
using termtest::Pty;
using termtest::sameTermios;

TEST(Terminal, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  try {
    Terminal t(fds[0], fds[1], "REZOZ must be started in a terminal");
    ADD_FAILURE() << "a pipe was taken for a terminal";
  } catch (const TerminalUnavailable& e) {
    EXPECT_STREQ(e.what(), "REZOZ must be started in a terminal");
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(Terminal, TakesOverAndPutsBackExactly) {
  Pty pty;
  {
    Terminal t(pty.slave, pty.slave, "");
    termios raw = pty.now();
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | IEXTEN));
    // Signal keys as found, but Ctrl-C and Ctrl-\ are keys: the suspend key stops.
    EXPECT_EQ(raw.c_lflag & ISIG, pty.original.c_lflag & ISIG);
    // A disabled slot matches no byte, so with ISIG still set Ctrl-C is read as ordinary input
    // while the suspend character goes on raising its signal.
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VSUSP], pty.original.c_cc[VSUSP]);
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL | BRKINT));
    // With BRKINT and IGNBRK both clear, a break would be read as a zero byte; IGNBRK discards it.
    EXPECT_TRUE(raw.c_iflag & IGNBRK);
    EXPECT_FALSE(raw.c_oflag & OPOST);
    EXPECT_EQ(raw.c_cc[VMIN], 0);
    EXPECT_EQ(pty.drain(), Terminal::kEnterSequence);

    t.restore();
    EXPECT_TRUE(sameTermios(pty.now(), pty.original));
    EXPECT_EQ(pty.drain(), Terminal::kLeaveSequence);
    t.restore();  // twice: nothing more happens
    EXPECT_EQ(pty.drain(), "");

    // Around a shell: given back, then taken again.
    t.resume();
    EXPECT_FALSE(pty.now().c_lflag & ICANON);
    EXPECT_EQ(pty.drain(), Terminal::kEnterSequence);
    t.suspend();
    EXPECT_TRUE(sameTermios(pty.now(), pty.original));
    t.resume();
    // Discards the enter sequence so that the check after the scope sees the destructor's output
    // alone.
    pty.drain();
  }
  // The destructor restores too.
  EXPECT_TRUE(sameTermios(pty.now(), pty.original));
  EXPECT_EQ(pty.drain(), Terminal::kLeaveSequence);
}

TEST(Terminal, OneAtATime) {
  Pty a, b;
  Terminal t(a.slave, a.slave, "");
  // The refusal has to come before the second terminal is touched, which the unchanged settings of
  // b show.
  EXPECT_THROW(Terminal(b.slave, b.slave, ""), std::logic_error);
  EXPECT_TRUE(sameTermios(b.now(), b.original));
}

TEST(Terminal, ReportsItsSize) {
  Pty pty(132, 43);
  Terminal t(pty.slave, pty.slave, "");
  EXPECT_EQ(t.size().cols, 132);
  EXPECT_EQ(t.size().rows, 43);
  pty.resize(70, 20);
  EXPECT_EQ(t.size().cols, 70);
  unsigned before = t.resizeCount();
  raise(SIGWINCH);
  // raise() returns only after the handler has run in this thread, so the count can be compared at
  // once.
  EXPECT_EQ(t.resizeCount(), before + 1);
}

// How the process ends, and that the terminal was given back every time.
TEST(Terminal, RestoredWhateverEndsTheProcess) {
  struct Case {
    const char* name;
    // A plain function pointer: the lambdas capture nothing and get the child's Terminal as their
    // argument.
    void (*act)(Terminal&);
    bool bySignal;
    int code;  // signal number or exit status
  } cases[] = {
      {"SIGTERM", [](Terminal& t) { raise(SIGTERM); t.terminate(t.pendingTermination()); }, true, SIGTERM},
      {"SIGHUP", [](Terminal& t) { raise(SIGHUP); t.terminate(t.pendingTermination()); }, true, SIGHUP},
      {"SIGQUIT", [](Terminal& t) { raise(SIGQUIT); t.terminate(t.pendingTermination()); }, true, SIGQUIT},
      {"second SIGTERM while the first waits", [](Terminal&) { raise(SIGTERM); raise(SIGTERM); }, true, SIGTERM},
      {"SIGSEGV", [](Terminal&) { raise(SIGSEGV); }, true, SIGSEGV},
      {"SIGBUS", [](Terminal&) { raise(SIGBUS); }, true, SIGBUS},
      {"SIGFPE", [](Terminal&) { raise(SIGFPE); }, true, SIGFPE},
      {"SIGILL", [](Terminal&) { raise(SIGILL); }, true, SIGILL},
      {"abort", [](Terminal&) { std::abort(); }, true, SIGABRT},
      {"exit without unwinding", [](Terminal&) { std::exit(3); }, false, 3},
      {"SIGINT is ignored", [](Terminal&) { raise(SIGINT); std::exit(7); }, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    int status = inChild([&] {
      auto* t = new Terminal(pty.slave, pty.slave, "");  // never destroyed: the end must restore
      c.act(*t);
      // Reached only if the action returned. Status 99 then fails either branch below: it is no
      // signal death, and it is neither 3 nor 7.
      _exit(99);
    });
    if (c.bySignal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.code);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.code);
    }
    EXPECT_TRUE(sameTermios(pty.now(), pty.original));
    // The child's enter sequence is in the same stream, hence a search and not an equality check.
    std::string sent = pty.readUntil(Terminal::kLeaveSequence);
    EXPECT_NE(sent.find(Terminal::kLeaveSequence), std::string::npos);
  }
}

TEST(Terminal, SignalDispositionsComeBackAfterwards) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  {
    Pty pty;
    // Declared after the pty, so it is destroyed first, while its descriptor is still open.
    Terminal t(pty.slave, pty.slave, "");
    struct sigaction during {};
    sigaction(SIGINT, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
  }
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace rz
