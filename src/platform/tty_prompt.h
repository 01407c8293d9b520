// Questions to the operator on the controlling terminal (/dev/tty), whatever
// standard input and output are.
#pragma once
#include <atomic>
#include <memory>
#include <string_view>

namespace rz {

class TerminalPrompt {
 public:
  enum class Answer { Go, Quit, Stopped };
  // The controlling terminal, or nullptr when the process has none.
  static std::unique_ptr<TerminalPrompt> open();
  ~TerminalPrompt();
  TerminalPrompt(const TerminalPrompt&) = delete;
  TerminalPrompt& operator=(const TerminalPrompt&) = delete;

  // Shows `prompt` (UTF-8) and waits for a line: "q" (or "Q") answers Quit,
  // any other line Go; the end of input Quit; `stop` set while waiting
  // Stopped. Looked at every 100 ms.
  Answer ask(std::string_view prompt, const std::atomic<bool>& stop);
  // A line of text to the terminal.
  void say(std::string_view text);

 private:
  explicit TerminalPrompt(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace rz
