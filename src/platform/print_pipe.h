// The printer: the system's print command (lpr, else lp, found on PATH), run
// without arguments and without a shell, reading the listing from a pipe.
// Nothing here ever blocks: the caller offers what it has, waits in short
// steps while the command is slow, and keeps its screen alive in between.
// The command's standard output is dropped; the first line of its error
// output is kept to tell the user why a job failed.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace rz {

class PrintPipe {
 public:
  // The print command on `path` (a PATH value): lpr, else lp; "" when none.
  static std::string findCommand(const char* path);
  // Starts the program file `command`; null when it cannot be run.
  static std::unique_ptr<PrintPipe> start(const std::string& command);

  // A command that has not ended is cancelled.
  ~PrintPipe();
  PrintPipe(const PrintPipe&) = delete;
  PrintPipe& operator=(const PrintPipe&) = delete;

  // Writes what the pipe takes now of `bytes`: the count taken, or -1 once
  // the command reads no more (it has ended or closed its input).
  long offer(std::string_view bytes);
  // Waits at most `ms` milliseconds for room in the pipe.
  void waitForRoom(int ms);
  // The listing is complete: the command sees the end of its input.
  void endInput();
  // Whether the command has ended, waiting at most `ms` milliseconds for it.
  bool ended(int ms);
  // Once ended: it exited with status 0.
  bool succeeded() const;
  // What it said first on its error output (printable ASCII, one line).
  std::string message() const;
  // Drops the job: the command is ended (SIGTERM, then SIGKILL) and reaped.
  void cancel();
  const std::string& command() const { return command_; }

 private:
  PrintPipe(std::string command, int pid, int input, int errors);
  void drainErrors();
  bool reap(bool wait);

  std::string command_;
  int pid_;
  int input_;   // our end of its standard input; -1 once closed
  int errors_;  // our end of its error output; -1 at its end
  bool ended_ = false;
  int status_ = -1;
  std::string said_;  // the start of its error output
};

}  // namespace rz
