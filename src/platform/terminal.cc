#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace rz {
namespace {

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,  SIGBUS,  SIGFPE, SIGILL,
                                   SIGABRT, SIGINT, SIGPIPE, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kSignalCount = sizeof(kHandledSignals) / sizeof(kHandledSignals[0]);
constexpr size_t kAltStackSize = 64 * 1024;

// The one process-wide slot: signal handlers and the exit hook find the saved
// terminal state here. Written before the handlers are installed.
struct Shared {
  std::atomic<bool> owned{false};
  std::atomic<bool> restored{true};
  std::atomic<int> termination{0};
  std::atomic<unsigned> resizes{0};
  std::atomic<bool> suspendAsked{false};
  std::atomic<bool> continued{false};
  std::atomic<bool> stoppedOwning{false};  // given back for a stop: take it again after
  std::atomic<bool> exitHookSet{false};
  int fd = -1;
  int outFd = -1;
  // The size the terminal was found at when it was asked to grow, and the
  // request that gives that size back (empty: nothing to give back).
  winsize found{};
  char giveBack[32]{};
  std::atomic<size_t> giveBackLength{0};
  termios saved{};
  termios raw{};
  struct sigaction previous[kSignalCount] {};
  stack_t previousStack{};
  char* altStack = nullptr;
};
Shared shared;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free);

// Async-signal-safe: write(), ioctl() and tcsetattr() only.
void writeAllRaw(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// The xterm window-size request, CSI 8 ; rows ; cols t, into 32 bytes.
size_t windowSizeRequest(char* out, unsigned rows, unsigned cols) {
  const int n = std::snprintf(out, 32, "\x1b[8;%u;%ut", rows, cols);
  return n > 0 && n < 32 ? static_cast<size_t>(n) : 0;
}

// A terminal smaller than the screen is asked to grow to it (never to
// shrink). Terminals that do not take the request simply stay as they are.
void askForRoom(int outFd) {
  winsize ws{};
  if (ioctl(outFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
  if (ws.ws_col >= Terminal::kWantedCols && ws.ws_row >= Terminal::kWantedRows) return;
  char request[32];
  const size_t n = windowSizeRequest(request, std::max<unsigned>(ws.ws_row, Terminal::kWantedRows),
                                     std::max<unsigned>(ws.ws_col, Terminal::kWantedCols));
  shared.giveBackLength = 0;
  shared.found = ws;
  shared.giveBackLength = windowSizeRequest(shared.giveBack, ws.ws_row, ws.ws_col);
  writeAllRaw(outFd, request, n);
}

// Back to the size it was found at, when the request made it change.
void giveRoomBack() {
  const size_t length = shared.giveBackLength.exchange(0);
  if (length == 0) return;
  winsize now{};
  if (ioctl(shared.outFd, TIOCGWINSZ, &now) == 0 &&
      (now.ws_col != shared.found.ws_col || now.ws_row != shared.found.ws_row)) {
    writeAllRaw(shared.outFd, shared.giveBack, length);
  }
}

void restoreNow() {
  if (shared.restored.exchange(true)) return;
  int savedErrno = errno;
  giveRoomBack();
  writeAllRaw(shared.outFd, Terminal::kLeaveSequence.data(), Terminal::kLeaveSequence.size());
  tcsetattr(shared.fd, TCSANOW, &shared.saved);
  errno = savedErrno;
}

void setDefault(int sig) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void raiseUnblocked(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void onTermination(int sig) {
  int none = 0;
  if (shared.termination.compare_exchange_strong(none, sig)) return;
  // Asked again before the program got to the first request: it is stuck, so
  // end here, safely.
  restoreNow();
  setDefault(sig);
  raise(sig);  // delivered when this handler returns
}

void onCrash(int sig) {
  restoreNow();
  raise(sig);  // SA_RESETHAND has put back the default action
}

void onResize(int) { shared.resizes.fetch_add(1, std::memory_order_relaxed); }

void onSuspend(int) {
  if (!shared.suspendAsked.exchange(true)) return;
  // Asked again before the program got to the first request: it is busy, so
  // give the terminal back and stop here.
  shared.suspendAsked = false;
  if (!shared.restored.load()) {
    restoreNow();
    shared.stoppedOwning = true;
  }
  raise(SIGSTOP);
}

void onContinue(int) { shared.continued = true; }

void restoreAtExit() {
  if (shared.owned.load()) restoreNow();
}

termios rawFrom(const termios& t) {
  termios r = t;
  r.c_iflag &= ~static_cast<tcflag_t>(BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  r.c_iflag |= IGNBRK;  // the break key is no input and no signal
  r.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Signal keys stay as the user set them, but for Ctrl-C and Ctrl-\, which
  // are plain keys here: so the suspend key (Ctrl-Z) stops the program.
  r.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  r.c_cc[VINTR] = _POSIX_VDISABLE;
  r.c_cc[VQUIT] = _POSIX_VDISABLE;
  r.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  r.c_cflag |= CS8;
  r.c_cc[VMIN] = 0;  // reads never block
  r.c_cc[VTIME] = 0;
  return r;
}

// A shell that ran with job control may leave the terminal to its own group.
void ensureForeground(int fd) {
  pid_t fg = tcgetpgrp(fd);
  if (fg == -1 || fg == getpgrp()) return;
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(fd, getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

bool Terminal::isTerminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

Terminal::Terminal(int inputFd, int outputFd, const char* notATerminal) : in_(inputFd), out_(outputFd) {
  if (!isTerminal(in_) || !isTerminal(out_)) throw TerminalUnavailable(notATerminal ? notATerminal : "");
  if (shared.owned.exchange(true)) throw std::logic_error("the terminal is already taken over");
  if (tcgetattr(in_, &shared.saved) != 0) {
    shared.owned = false;
    throw TerminalUnavailable(notATerminal ? notATerminal : "");
  }
  takeOver();
}

void Terminal::takeOver() {
  shared.fd = in_;
  shared.outFd = out_;
  shared.raw = rawFrom(shared.saved);
  shared.termination = 0;
  shared.suspendAsked = false;
  shared.continued = false;
  shared.stoppedOwning = false;

  // Crash handlers run on their own stack, so that a stack overflow still
  // gets the terminal back.
  shared.altStack = new (std::nothrow) char[kAltStackSize];
  if (shared.altStack) {
    stack_t st{};
    st.ss_sp = shared.altStack;
    st.ss_size = kAltStackSize;
    sigaltstack(&st, &shared.previousStack);
  }

  for (int i = 0; i < kSignalCount; ++i) {
    int sig = kHandledSignals[i];
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    switch (sig) {
      case SIGTERM:
      case SIGHUP:
      case SIGQUIT:
        sa.sa_handler = onTermination;
        break;
      case SIGINT:
      case SIGPIPE:
        sa.sa_handler = SIG_IGN;
        break;
      case SIGWINCH:
        sa.sa_handler = onResize;
        break;
      case SIGTSTP:
        sa.sa_handler = onSuspend;
        break;
      case SIGCONT:
        sa.sa_handler = onContinue;
        break;
      default:
        sa.sa_handler = onCrash;
        sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    }
    sigaction(sig, &sa, &shared.previous[i]);
  }
  if (!shared.exitHookSet.exchange(true)) std::atexit(restoreAtExit);

  enter();
}

Terminal::~Terminal() {
  restore();
  for (int i = 0; i < kSignalCount; ++i) sigaction(kHandledSignals[i], &shared.previous[i], nullptr);
  if (shared.altStack) {
    sigaltstack(&shared.previousStack, nullptr);
    delete[] shared.altStack;
    shared.altStack = nullptr;
  }
  shared.owned = false;
}

void Terminal::restore() { restoreNow(); }

bool Terminal::restored() const { return shared.restored.load(); }

void Terminal::resume() {
  if (!shared.restored.load()) return;
  // A stop and continue of the program while the shell ran was followed
  // there; the screen is painted anew after the shell anyway.
  shared.suspendAsked = false;
  shared.continued = false;
  ensureForeground(in_);
  enter();
}

void Terminal::takeAgain() { enter(); }

void Terminal::enter() {
  shared.restored = false;
  tcsetattr(in_, TCSANOW, &shared.raw);
  writeAllRaw(out_, kEnterSequence.data(), kEnterSequence.size());
  askForRoom(out_);
}

bool Terminal::serviceJobControl() {
  if (shared.suspendAsked.exchange(false)) {
    if (!shared.restored.load()) {
      restoreNow();
      shared.stoppedOwning = true;
    }
    // The default action stops the process here until it is continued.
    struct sigaction own {};
    sigaction(SIGTSTP, nullptr, &own);
    setDefault(SIGTSTP);
    raiseUnblocked(SIGTSTP);
    sigaction(SIGTSTP, &own, nullptr);
    // Continued, or the stop was refused (an orphaned process group): the
    // terminal is taken again either way.
    shared.continued = true;
  }
  if (!shared.continued.exchange(false)) return false;
  if (shared.stoppedOwning.exchange(false)) {
    // Not ensureForeground(): started again in the background, the program
    // must stop on SIGTTOU until `fg`, not take the terminal from the shell.
    takeAgain();
    return true;
  }
  if (shared.restored.load()) return false;
  // Stopped by something that could not be caught (SIGSTOP): the shell may
  // have set its own modes and screen meanwhile.
  takeAgain();
  return true;
}

void Terminal::waitForRoom(int timeoutMs) const {
  if (shared.giveBackLength.load() == 0) return;
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    winsize now{};
    if (ioctl(out_, TIOCGWINSZ, &now) != 0) return;
    if (now.ws_col != shared.found.ws_col || now.ws_row != shared.found.ws_row) return;
    poll(nullptr, 0, 10);
  }
}

TerminalSize Terminal::size() const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) return {ws.ws_col, ws.ws_row};
  return {};
}

int Terminal::pendingTermination() const { return shared.termination.load(); }

unsigned Terminal::resizeCount() const { return shared.resizes.load(std::memory_order_relaxed); }

void Terminal::terminate(int signal) {
  restore();
  setDefault(signal);
  raiseUnblocked(signal);
  _exit(128 + signal);  // only if the signal did not end the process
}

void FdSink::write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  int stalls = 0;
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
      stalls = 0;
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stalls < 50) {
      pollfd pfd{fd_, POLLOUT, 0};
      poll(&pfd, 1, 100);
    } else {
      return;  // the terminal is gone; nothing to show it on
    }
  }
}

}  // namespace rz
