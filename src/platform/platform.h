// The DOS platform as the program uses it, stood in for by the Linux terminal,
// the monotonic clock and termios (real) or by test doubles (headless driver).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/print_pipe.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace rz {

class PortOpener;  // platform/serial.h

// Operating-system services besides the screen, keyboard and serial line.
class HostServices {
 public:
  virtual ~HostServices() = default;
  // Directory part of the running executable, ending in '/'.
  virtual std::string programDirectory() = 0;
  // The running program's own file, which may carry the help database at its
  // end; "" when there is none to read.
  virtual std::string programFile() { return {}; }
  // Runs the command interpreter interactively with the terminal in its
  // normal mode, introduced by `message` (code-page text), and returns when it
  // exits. COMSPEC is tried first, then SHELL, then /bin/sh. When none could
  // be started: the first one tried, for the user to be told.
  virtual std::optional<std::string> runShell(std::string_view message) = 0;
  // Starts the system's print command on a pipe; null when there is none.
  virtual std::unique_ptr<PrintPipe> startPrinter();
};

struct Platform {
  TickClock& clock;
  KeySource& keys;
  Display* display;  // none in the headless driver
  Speaker& speaker;
  HostServices& host;
  PortOpener* ports;  // opens the serial ports; none where no link is wanted
  // The terminal shows no colours (NO_COLOR, or a TERM without colour): the
  // program then draws with the monochrome attributes, as in text mode 7.
  bool monochrome = false;
};

}  // namespace rz
