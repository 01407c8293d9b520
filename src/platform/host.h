// Operating-system services on Linux: where the program lives, the processes
// it starts (the command interpreter with the terminal handed to it, the
// print command) and how they are started.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace rz {

class Terminal;

// The interpreters to try, in order: COMSPEC and SHELL where set, then
// /bin/sh; each once.
std::vector<std::string> shellCandidates(const char* comspec, const char* shell);

// "dir/" of "dir/name"; "" when there is no '/'.
std::string directoryOf(std::string_view path);

// The directory of the running executable (/proc/self/exe), ending in '/';
// "" when it cannot be read.
std::string runningProgramDirectory();

// The program file `name` stands for: `name` itself when it holds a '/',
// else the first executable regular file of that name in the directories of
// `path` (a PATH value; an empty entry is the current directory). "" when
// there is none.
std::string findExecutable(std::string_view name, const char* path);

// How a child process starts. It always gets the default action for every
// signal, an empty signal mask and no descriptor of this program but the
// three standard ones; those are this program's own unless given here.
struct ChildSetup {
  int input = -1;
  int output = -1;
  int errors = -1;
  // A process group of its own, so that the terminal's signal keys and
  // stops reach it, not this program.
  bool ownGroup = false;
  // With ownGroup: the terminal whose foreground group it becomes (-1: none).
  int foregroundOf = -1;
};

// Starts the program file `path` (argv: the path alone). Its process id, or
// -1 when it could not be started (the program could not be executed).
int startChild(const std::string& path, const ChildSetup& setup);

// Runs `command` (a path, or a name looked up in PATH) without arguments and
// waits for it. With `terminal` a terminal whose foreground this program
// holds, the child gets its own process group and the foreground, and gets
// it back when it stops and is continued; this program ignores the
// terminal's stop and quit signals meanwhile, and when the child is stopped
// (the suspend key in a shell without job control) it stops as well, so that
// the shell that started the program takes over; `fg` continues both.
// Returns the wait status, or -1 when it could not start.
int runInteractive(const std::string& command, int terminal = -1);

class TerminalHost : public HostServices {
 public:
  // `afterShell` runs once the terminal is taken over again (repaint, drop
  // stale input). `codePage` is that of the texts the shell is introduced by.
  TerminalHost(Terminal& terminal, int codePage, std::function<void()> afterShell);
  std::string programDirectory() override;
  std::string programFile() override { return "/proc/self/exe"; }
  // The message goes to the terminal's own screen, where the shell runs.
  // The terminal is left as it is when no interpreter can be found.
  std::optional<std::string> runShell(std::string_view message) override;

 private:
  Terminal& terminal_;
  int codePage_;
  std::function<void()> afterShell_;
};

}  // namespace rz
