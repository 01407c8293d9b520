// Takes over the controlling terminal for the run: raw input (no echo, no
// line editing, Ctrl-C, Ctrl-\ and the break key are plain input), the
// alternate screen, normal cursor keys, mouse reports, and at least 80 x 25
// where the terminal grows on request. It is always put back
// exactly as found: by restore() or the destructor, at exit(), on SIGTERM,
// SIGHUP and SIGQUIT (restore, then the process ends by that signal), and
// after a crash signal (restored with async-signal-safe calls, then the signal
// is raised again). SIGINT is ignored. The suspend key (SIGTSTP) gives the
// terminal back and stops; SIGCONT takes it again.
//
// Signal handlers must reach the saved state without a context pointer, so
// that state lives in one process-wide slot: one Terminal at a time.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/byte_sink.h"

namespace rz {

struct TerminalSize {
  int cols = 80;
  int rows = 25;
};

class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Terminal {
 public:
  // What is sent when the program takes the terminal and when it gives it back.
  static constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?1l\x1b>\x1b[?1000h\x1b[?1002h\x1b[?1006h";
  static constexpr std::string_view kLeaveSequence = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
  // A terminal found smaller than this is asked to grow to it after the enter
  // sequence (the window-size request, CSI 8 ; rows ; cols t); when it did,
  // it is asked for its own size again before the leave sequence.
  static constexpr unsigned kWantedCols = 80;
  static constexpr unsigned kWantedRows = 25;

  // Throws TerminalUnavailable (with `notATerminal` as its text) when either
  // descriptor is not a terminal, std::logic_error when a Terminal exists.
  Terminal(int inputFd, int outputFd, const char* notATerminal);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Puts the terminal back as found; harmless when it already is.
  void restore();
  // Around a shell escape: the terminal as found, then taken over again.
  void suspend() { restore(); }
  void resume();
  bool restored() const;

  TerminalSize size() const;
  // After a request to grow: waits until the size changes, at most
  // `timeoutMs` (a terminal that ignores the request never answers).
  void waitForRoom(int timeoutMs) const;
  int inputFd() const { return in_; }
  int outputFd() const { return out_; }

  // SIGTERM, SIGHUP or SIGQUIT received and not yet acted on (0: none).
  int pendingTermination() const;
  // Restores the terminal and ends the process by `signal`.
  [[noreturn]] void terminate(int signal);
  // Counts SIGWINCH.
  unsigned resizeCount() const;
  // Acts on SIGTSTP and SIGCONT received since the last call: gives the
  // terminal back and stops the process until it is continued, then takes
  // the terminal again (also after a stop it could not see, SIGSTOP). True
  // when it was taken again: everything must be painted anew.
  bool serviceJobControl();

  static bool isTerminal(int fd);

 private:
  void takeOver();
  void takeAgain();
  void enter();
  int in_;
  int out_;
};

// Writes to a descriptor: each call is one write() unless the kernel takes
// less (then the rest follows); EINTR and a full buffer are waited out.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace rz
