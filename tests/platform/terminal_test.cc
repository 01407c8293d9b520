/*
 * Drives a Terminal over pseudo-terminals and judges it from outside by two things: the line
 * settings read back from the pty, compared with those it started with, and the bytes the Terminal
 * sent. Cases that end the process run in a child, so the parent can check the wait status, then
 * the settings and output left behind. A second Terminal cannot be built while one lives, so a
 * test that loops in one process lets each object go before the next. Draining the pty also
 * empties it, so every check sees just the bytes sent since the previous one.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "pty_fixture.h"

namespace rz {
namespace {

using termtest::inChild;
using termtest::Pty;
using termtest::sameTermios;

// A pipe has no terminal settings to take over, so the constructor must throw. Its third argument
// comes back unchanged as the exception's text.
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
    // ISIG stays on for the suspend key, so the interrupt and quit characters can be kept from
    // raising signals only by disabling their own slots.
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VSUSP], pty.original.c_cc[VSUSP]);
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL | BRKINT));
    // With BRKINT off, a break would be read as a zero byte; IGNBRK drops it instead.
    EXPECT_TRUE(raw.c_iflag & IGNBRK);
    EXPECT_FALSE(raw.c_oflag & OPOST);
    // In non-canonical mode a minimum of 0 lets a read return without a first byte, so polling for
    // keys need not hang.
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
    // Throws away the enter sequence of this last resume, so that the check after the scope sees
    // just what the destructor sent.
    pty.drain();
  }
  // The destructor restores too.
  EXPECT_TRUE(sameTermios(pty.now(), pty.original));
  EXPECT_EQ(pty.drain(), Terminal::kLeaveSequence);
}

TEST(Terminal, OneAtATime) {
  Pty a, b;
  Terminal t(a.slave, a.slave, "");
  // The refusal must come before the second terminal is touched: the next check finds b's settings
  // unchanged.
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
  // Read after the resize, so the difference counts just the raised signal. raise() returns once
  // the handler has run, so no waiting is needed. The new width was already visible above without
  // any signal.
  unsigned before = t.resizeCount();
  raise(SIGWINCH);
  EXPECT_EQ(t.resizeCount(), before + 1);
}

// A terminal smaller than 80 x 25 is asked to grow (never to shrink) and,
// when it did, for its own size again when it is given back; one that
// ignores the request (the size stays) is sent nothing more.
TEST(Terminal, AsksASmallTerminalForRoomAndGivesItBack) {
  // The sequences give rows before columns. Each dimension is raised separately: 70 x 40 needs 80
  // columns but keeps its 40 rows, hence 8;40;80, and 8;40;70 on the way back.
  struct Case {
    const char* name;
    int cols, rows;
    const char* request;  // "" when nothing is asked
    bool grows;
    const char* giveBack;
  } cases[] = {
      {"80 x 24 that grows", 80, 24, "\x1b[8;25;80t", true, "\x1b[8;24;80t"},
      {"80 x 24 that ignores it", 80, 24, "\x1b[8;25;80t", false, ""},
      {"too narrow, tall enough", 70, 40, "\x1b[8;40;80t", true, "\x1b[8;40;70t"},
      {"wide but short: keeps its width", 132, 20, "\x1b[8;25;132t", true, "\x1b[8;20;132t"},
      {"80 x 25", 80, 25, "", false, ""},
      {"larger", 132, 43, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty(c.cols, c.rows);
    Terminal t(pty.slave, pty.slave, "");
    EXPECT_EQ(pty.drain(), std::string(Terminal::kEnterSequence) + c.request);
    // The pty does not act on the request, so the test plays the terminal's part: 132 x 20 becomes
    // max(132, 80) x max(20, 25), that is 132 x 25.
    if (c.grows) pty.resize(std::max(c.cols, 80), std::max(c.rows, 25));  // as the terminal would
    t.restore();
    EXPECT_EQ(pty.drain(), std::string(c.giveBack) + std::string(Terminal::kLeaveSequence));
    EXPECT_TRUE(sameTermios(pty.now(), pty.original));
    // Plays the terminal obeying the give-back. Without it resume() would find a large enough
    // screen and ask for nothing.
    if (c.grows) pty.resize(c.cols, c.rows);
    // Around a shell the terminal is the user's size; taken again, it is asked again.
    t.resume();
    EXPECT_EQ(pty.drain(), std::string(Terminal::kEnterSequence) + c.request);
  }
}

// How the process ends, and that the terminal was given back every time.
TEST(Terminal, RestoredWhateverEndsTheProcess) {
  struct Case {
    const char* name;
    void (*act)(Terminal&);
    bool bySignal;
    int code;  // signal number or exit status
  } cases[] = {
      {"SIGTERM",
       [](Terminal& t) {
         // The signal alone does not end the process here: it is left pending until
         // pendingTermination() hands it to terminate(), which must then die by that same signal.
         raise(SIGTERM);
         t.terminate(t.pendingTermination());
       },
       true, SIGTERM},
      {"SIGHUP",
       [](Terminal& t) {
         raise(SIGHUP);
         t.terminate(t.pendingTermination());
       },
       true, SIGHUP},
      {"SIGQUIT",
       [](Terminal& t) {
         raise(SIGQUIT);
         t.terminate(t.pendingTermination());
       },
       true, SIGQUIT},
      {"second SIGTERM while the first waits",
       [](Terminal&) {
         // Nobody polls for the pending signal in this case, so the second one has to restore the
         // terminal and end the process by itself.
         raise(SIGTERM);
         raise(SIGTERM);
       },
       true, SIGTERM},
      {"SIGSEGV", [](Terminal&) { raise(SIGSEGV); }, true, SIGSEGV},
      {"SIGBUS", [](Terminal&) { raise(SIGBUS); }, true, SIGBUS},
      {"SIGFPE", [](Terminal&) { raise(SIGFPE); }, true, SIGFPE},
      {"SIGILL", [](Terminal&) { raise(SIGILL); }, true, SIGILL},
      {"abort", [](Terminal&) { std::abort(); }, true, SIGABRT},
      {"exit without unwinding", [](Terminal&) { std::exit(3); }, false, 3},
      {"SIGINT is ignored",
       [](Terminal&) {
         // Reaching the exit with status 7 proves that the signal had no effect.
         raise(SIGINT);
         std::exit(7);
       },
       false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    int status = inChild([&] {
      auto* t = new Terminal(pty.slave, pty.slave, "");  // never destroyed: the end must restore
      c.act(*t);
      // Reached only if the action returned. _exit runs no exit handlers, and 99 matches no
      // expected code, so such a case fails on its status.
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
    std::string sent = pty.readUntil(Terminal::kLeaveSequence);
    EXPECT_NE(sent.find(Terminal::kLeaveSequence), std::string::npos);
  }
}

// The size is given back on the fatal paths too, before the leave sequence.
TEST(Terminal, GivesTheSizeBackWhateverEndsTheProcess) {
  struct Case {
    const char* name;
    void (*act)(Terminal&);
  } cases[] = {
      {"SIGTERM",
       [](Terminal& t) {
         raise(SIGTERM);
         t.terminate(t.pendingTermination());
       }},
      {"second SIGHUP while the first waits",
       [](Terminal&) {
         raise(SIGHUP);
         raise(SIGHUP);
       }},
      {"SIGSEGV", [](Terminal&) { raise(SIGSEGV); }},
      {"abort", [](Terminal&) { std::abort(); }},
      {"exit without unwinding", [](Terminal&) { std::exit(3); }},
  };
  // One joined string, so the search also proves that the size request comes directly before the
  // leave sequence.
  const std::string expected = std::string("\x1b[8;24;80t") + std::string(Terminal::kLeaveSequence);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty(80, 24);
    inChild([&] {
      auto* t = new Terminal(pty.slave, pty.slave, "");
      // Must precede the action: a terminal whose size never changed is sent no request on the way
      // out.
      pty.resize(80, 25);  // the terminal took the request
      c.act(*t);
      _exit(99);
    });
    EXPECT_TRUE(sameTermios(pty.now(), pty.original));
    const std::string sent = pty.readUntil(expected);
    EXPECT_NE(sent.find(std::string(Terminal::kEnterSequence) + "\x1b[8;25;80t"), std::string::npos);
    EXPECT_NE(sent.find(expected), std::string::npos);
  }
}

TEST(Terminal, SignalDispositionsComeBackAfterwards) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  {
    // Locals go in reverse order, so the Terminal restores while the pty is still open, and both
    // are gone before the disposition is read again.
    Pty pty;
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
