/*
 * Runs the print command as a child with two pipes, one feeding its standard input and one
 * bringing back its error output. A job goes from start() through repeated offer() calls, with
 * waitForRoom() when the pipe is full, to endInput(), and then ended() is polled until it returns
 * true; succeeded() and message() are meaningful after that. The error pipe is drained along the
 * way, so a talkative command cannot stall on it. A descriptor of -1 means closed, and ended_
 * guards against waiting for or signalling a pid that was already reaped.
 */
#include "platform/print_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/host.h"
#include "platform/monotonic.h"
#include "platform/platform.h"

namespace rz {
namespace {

constexpr size_t kMessageRoom = 256;  // of the command's error output, kept
constexpr int kGraceMs = 1000;        // for a cancelled command to end on SIGTERM

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

std::unique_ptr<PrintPipe> HostServices::startPrinter() {
  return PrintPipe::start(PrintPipe::findCommand(std::getenv("PATH")));
}

// Order decides: lpr anywhere on the path wins over lp. The empty result makes start() return
// null.
std::string PrintPipe::findCommand(const char* path) {
  for (const char* name : {"lpr", "lp"}) {
    std::string found = findExecutable(name, path);
    if (!found.empty()) return found;
  }
  return {};
}

std::unique_ptr<PrintPipe> PrintPipe::start(const std::string& command) {
  if (command.empty()) return nullptr;
  int in[2], err[2];
  // Close-on-exec matters: a child that kept the write end of its own input would never see its
  // end.
  if (pipe2(in, O_CLOEXEC) != 0) return nullptr;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return nullptr;
  }
  const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Its own process group: the terminal's suspend key is this program's.
  const int pid =
      devnull < 0 ? -1 : startChild(command, {.input = in[0], .output = devnull, .errors = err[1], .ownGroup = true});
  if (devnull >= 0) close(devnull);
  // The child's ends must go here: while this process held them, a dead reader would not show as
  // EPIPE, nor the end of the error output as a read of 0.
  close(in[0]);
  close(err[1]);
  if (pid < 0) {
    close(in[1]);
    close(err[0]);
    return nullptr;
  }
  // Only our ends become non-blocking; the command's ends are separate and keep blocking normally.
  fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
  fcntl(err[0], F_SETFL, fcntl(err[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<PrintPipe>(new PrintPipe(command, pid, in[1], err[0]));
}

PrintPipe::PrintPipe(std::string command, int pid, int input, int errors)
    : command_(std::move(command)), pid_(pid), input_(input), errors_(errors) {}

PrintPipe::~PrintPipe() {
  if (!ended_) cancel();
  closeFd(input_);
  closeFd(errors_);
}

// A return of 0 means the pipe is full or `bytes` was empty; a short count leaves the caller to
// offer the rest again.
long PrintPipe::offer(std::string_view bytes) {
  drainErrors();
  if (input_ < 0) return -1;
  if (bytes.empty()) return 0;
  // A reader that is gone must not end this program: SIGPIPE is held back
  // and taken away again.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n;
  do {
    n = write(input_, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  // Saved at once, as the signal calls below may change errno.
  const int error = errno;
  if (n < 0 && error == EPIPE) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{0, 0};
      sigtimedwait(&pipeSet, nullptr, &none);
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (n >= 0) return n;
  if (error == EAGAIN || error == EWOULDBLOCK) return 0;
  closeFd(input_);
  return -1;
}

void PrintPipe::waitForRoom(int ms) {
  // poll() skips negative descriptors, so closed ends do no harm. Error output also ends the wait,
  // so there may still be no room on return.
  pollfd fds[2] = {{input_, POLLOUT, 0}, {errors_, POLLIN, 0}};
  if (poll(fds, 2, ms) > 0) drainErrors();
}

void PrintPipe::endInput() { closeFd(input_); }

void PrintPipe::drainErrors() {
  while (errors_ >= 0) {
    char buf[512];
    const ssize_t n = read(errors_, buf, sizeof buf);
    if (n > 0) {
      // Past the limit, bytes are still read but dropped: with 200 held and 100 arriving, 56 are
      // kept and 44 discarded.
      const size_t room = kMessageRoom - std::min(kMessageRoom, said_.size());
      said_.append(buf, std::min(room, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) closeFd(errors_);
    return;
  }
}

bool PrintPipe::reap(bool wait) {
  if (ended_) return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  ended_ = true;
  // A failed waitpid() also counts as ended, with status -1, so succeeded() stays false.
  status_ = r == pid_ ? status : -1;
  return true;
}

bool PrintPipe::ended(int ms) {
  // Zero or a negative `ms` gives a single look without waiting.
  const uint64_t deadline = monotonicMs() + static_cast<uint64_t>(ms > 0 ? ms : 0);
  for (;;) {
    drainErrors();
    if (reap(false)) {
      // Picks up what the command wrote between the drain above and its exit.
      drainErrors();
      return true;
    }
    const uint64_t now = monotonicMs();
    if (now >= deadline) return false;
    // Its error output ends with it, mostly; a short step covers the rest.
    pollfd fd{errors_, POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<uint64_t>(deadline - now, 20)));
  }
}

bool PrintPipe::succeeded() const { return ended_ && status_ >= 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

std::string PrintPipe::message() const {
  std::string line;
  // Each such run becomes one '?', so a two-byte letter between "caf" and " x" gives "caf? x".
  // Tabs count as such bytes too.
  bool other = false;  // a run of bytes the user's screen may not show
  for (char c : said_) {
    if (c == '\n' || c == '\r') {
      // Leading line breaks are skipped; the first one after some text ends the message.
      if (!line.empty()) break;
      continue;
    }
    if (c >= 0x20 && c < 0x7F) {
      if (other) line += '?';
      other = false;
      line += c;
    } else {
      other = true;
    }
  }
  if (other) line += '?';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void PrintPipe::cancel() {
  closeFd(input_);
  if (ended_) return;
  auto signal = [this](int sig) {
    // The negative pid reaches the whole group, helpers of the command included; the single
    // process is tried if that fails.
    if (kill(-pid_, sig) != 0) kill(pid_, sig);
  };
  signal(SIGTERM);
  if (!ended(kGraceMs)) {
    signal(SIGKILL);
    // SIGKILL cannot be caught, so this waits without a limit to collect the child.
    reap(true);
  }
}

}  // namespace rz
