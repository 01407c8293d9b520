// Operating-system services on Linux: where the program lives, and the
// command interpreter run with the terminal handed back to it.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace rz {

class Terminal;

// The interpreter to run: COMSPEC if set, else SHELL, else /bin/sh.
std::string shellCommand(const char* comspec, const char* shell);

// "dir/" of "dir/name"; "" when there is no '/'.
std::string directoryOf(std::string_view path);

// The directory of the running executable (/proc/self/exe), ending in '/';
// "" when it cannot be read.
std::string runningProgramDirectory();

// Runs `command` (a path, or a name looked up in PATH) without arguments and
// waits for it. The child starts with default signal actions and an empty
// signal mask; SIGQUIT is ignored here meanwhile, as Ctrl-\ in the shell
// reaches this process too. Returns the wait status, or -1 when it could
// not start.
int runInteractive(const std::string& command);

class TerminalHost : public HostServices {
 public:
  // `afterShell` runs once the terminal is taken over again (repaint, drop
  // stale input).
  TerminalHost(Terminal& terminal, std::function<void()> afterShell);
  std::string programDirectory() override;
  std::string programFile() override { return "/proc/self/exe"; }
  void runShell() override;

 private:
  Terminal& terminal_;
  std::function<void()> afterShell_;
};

}  // namespace rz
