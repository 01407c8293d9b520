// End-to-end tests in a real terminal: a private tmux server (its own socket
// name, so tests run in parallel and never touch a user's tmux) with one
// session of a fixed size running one command. Keys go in with send-keys,
// the screen comes out with capture-pane; waits poll with generous time-outs.
// Works without a terminal on stdin and as root. The command runs under a
// small sh wrapper (it records the exit status and sets a core size of 0).
//
// Columns are counted in characters: every glyph the program shows is one
// cell wide. tmux may lose the last output of a command that ends within a
// few milliseconds of writing it: read the screen while the command runs,
// then let it end.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::test {

struct TmuxOptions {
  std::vector<std::string> command{};  // argv, run without a shell
  std::vector<std::pair<std::string, std::string>> env{};
  std::string workdir{};  // empty: the test's current directory
  int cols = 80;
  int rows = 25;
  std::string term = "xterm-256color";  // TERM inside the pane
};

// How the command ended (as its shell sees it: a status above 128 is taken
// for the signal status - 128).
struct PaneExit {
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;   // the signal that ended it, or 0
};

class TmuxSession {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kDefaultTimeout{20000};

  // Throws std::runtime_error when tmux cannot start the session.
  explicit TmuxSession(TmuxOptions options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name: "Enter", "Escape", "F1", "M-x", "C-c", "BTab", "PPage".
  void sendKeys(const std::vector<std::string>& names);
  // Text as typed, byte for byte (UTF-8; escape sequences pass unchanged).
  void sendText(std::string_view literal);

  // The pane's rows as UTF-8 text, each padded to the pane width.
  std::vector<std::string> capture();
  // The pane with the escape sequences of its attributes.
  std::string captureWithEscapes();
  // `count` characters from (row, col) of the current screen.
  std::string textAt(int row, int col, int count);

  bool waitForText(int row, int col, std::string_view text, Duration timeout = kDefaultTimeout);
  bool waitForAnyText(std::string_view text, Duration timeout = kDefaultTimeout);
  // Until no row shows `text` (a window has closed).
  bool waitForTextGone(std::string_view text, Duration timeout = kDefaultTimeout);
  // The command's end (the pane stays, remain-on-exit), or nothing on time-out.
  std::optional<PaneExit> waitForExit(Duration timeout = kDefaultTimeout);
  // The process id of the pane's command.
  int panePid();
  void resize(int cols, int rows);

  // Any tmux command on this server; returns its standard output.
  std::string tmux(const std::vector<std::string>& args, int* exitStatus = nullptr);
  const std::string& socketName() const { return socket_; }
  // Whether a server answers on the socket name.
  static bool serverRunning(const std::string& socketName);
  // The screen as text, for failure messages.
  std::string screenDump();

 private:
  static std::string run(const std::vector<std::string>& argv, int* exitStatus);
  std::vector<std::string> base() const;
  std::string statusFile() const { return configDir_ + "/status"; }

  std::string socket_;
  std::string socketPath_;
  std::string configDir_;
  int cols_;
  int rows_;
};

}  // namespace rz::test
