/*
 * Runs a program in a private tmux server and reads its screen back as text, starting a tmux
 * client as a child process for each request. The constructor writes a configuration, then starts
 * a detached session whose command runs under a small shell wrapper that records the exit status;
 * the destructor stops the server before it removes the socket and the directory. Each look at the
 * screen is a fresh capture, padded to the size the object remembers, and the waits repeat such
 * looks until they succeed or time runs out. Requests after start-up do not check the client's
 * exit status.
 */
#include "tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace rz::test {
namespace {

// The pause between two looks, not the full period: each look also takes the time of running at
// least one tmux client.
constexpr std::chrono::milliseconds kPollInterval{25};

// Gives one element per code point, so that an index is a screen column, as long as each character
// fills one cell. Nothing is validated: a stray byte counts as one character.
std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // The mask keeps the payload bits of the lead byte. For ж (D0 B6) n is 2 and the mask 1F, so
    // D0 gives 10, and the next byte makes it (10 << 6) | 36 = 436 hex.
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    // May step past the end when the last sequence is cut short; the loop condition then ends the
    // scan.
    i += static_cast<size_t>(n);
  }
  return out;
}

// The inverse of decodeUtf8() for well-formed text: 2500 hex, the line character ─, becomes E2 94
// 80.
std::string encodeUtf8(const std::vector<char32_t>& cps) {
  std::string s;
  for (char32_t c : cps) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// tmux clients and the server they start get a small, fixed environment, so
// a test sees the same pane whatever the shell that started it had set.
std::vector<std::string> clientEnvironment() {
  // The UTF-8 locale is fixed here because the tests compare Cyrillic and line-drawing characters.
  // The variables below are passed on only if they are set.
  std::vector<std::string> env = {"LANG=C.UTF-8"};
  for (const char* name : {"PATH", "HOME", "USER", "LOGNAME", "TMUX_TMPDIR"})
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  return env;
}

// The name goes unquoted into tmux.conf, where a blank, quote or line break would change the
// command. An empty name is refused too.
bool plainName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '+')) return false;
  return true;
}

}  // namespace

// Returns standard output and standard error together, so a failure message is in the result. The
// status is -1 if the program could not be started or was ended by a signal. argv must hold at
// least the program name.
std::string TmuxSession::run(const std::vector<std::string>& argv, int* exitStatus) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child carries these actions out in the order added, so the pipe must be copied to 1 and 2
  // before its original descriptors are closed.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, out[1]);

  std::vector<std::string> env = clientEnvironment();
  // These hold pointers into env and copy, which must therefore stay alive and unchanged until the
  // spawn call returns. The copy of argv is needed because the call takes writable strings.
  std::vector<char*> envp, args;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = argv;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write end, or the read loop below would never see the end of the
  // output.
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    // The output is read to its end before waitpid(): a child that fills the pipe would block, and
    // waiting for it first would hang both. A read interrupted by a signal is repeated.
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) text.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = -1;
  if (rc == 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (exitStatus) *exitStatus = (rc == 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return text;
}

// The socket name sends each request to this session's own server and not to the user's default
// one.
std::vector<std::string> TmuxSession::base() const { return {"tmux", "-u", "-L", socket_}; }

std::string TmuxSession::tmux(const std::vector<std::string>& args, int* exitStatus) {
  std::vector<std::string> argv = base();
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv, exitStatus);
}

bool TmuxSession::serverRunning(const std::string& socketName) {
  int status = -1;
  // list-sessions fails when no server answers on the socket, and does not start one. A tmux that
  // cannot be run also counts as not running.
  run({"tmux", "-L", socketName, "list-sessions"}, &status);
  return status == 0;
}

// The arguments are checked before anything is created, since the destructor does not run for an
// object whose constructor throws.
TmuxSession::TmuxSession(TmuxOptions options) : cols_(options.cols), rows_(options.rows) {
  if (options.command.empty()) throw std::invalid_argument("no command for the tmux session");
  if (!plainName(options.term)) throw std::invalid_argument("bad TERM name");
  // The pid separates test processes that run at once; the clock and the object's address separate
  // sessions within one process.
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  socket_ = "rezoz-e2e-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
            std::to_string(reinterpret_cast<uintptr_t>(this) % 100000);

  // mkdtemp() writes the final name over the X's, so this must be a writable array.
  char dir[] = "/tmp/rezoz-tmux-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
  configDir_ = dir;
  // Set before the command can end, so its exit status is kept.
  std::ofstream(configDir_ + "/tmux.conf")
      << "set -g remain-on-exit on\n"
      << "set -g remain-on-exit-format \"\"\n"  // the dead-pane line can scroll the screen
      << "set -g default-terminal " << options.term << "\n"
      << "set -s escape-time 0\n";

  // tmux reads the -f file when a server starts, which the fresh socket name ensures here.
  std::vector<std::string> argv = {"tmux",        "-u",
                                   "-L",          socket_,
                                   "-f",          configDir_ + "/tmux.conf",
                                   "new-session", "-d",
                                   "-s",          "rz",
                                   "-x",          std::to_string(cols_),
                                   "-y",          std::to_string(rows_)};
  if (!options.workdir.empty()) {
    argv.push_back("-c");
    argv.push_back(options.workdir);
  }
  // Ends the options of new-session. What follows is the pane's command: env sets the variables,
  // then replaces itself with the wrapper shell.
  argv.push_back("--");
  argv.push_back("env");
  for (const auto& [name, value] : options.env) argv.push_back(name + "=" + value);
  // tmux 3.3 now and then never collects the status of a pane's process, so
  // a small wrapper also leaves it in a file, then ends the same way (by the
  // same signal, if that ended the command). No core files from crash tests.
  argv.insert(argv.end(), {"sh", "-c",
                           "f=$1; shift; ulimit -c 0 2>/dev/null; \"$@\"; s=$?; "
                           "echo \"$s\" > \"$f.new\"; mv \"$f.new\" \"$f\"; "
                           "if [ \"$s\" -gt 128 ]; then kill -s \"$(kill -l \"$s\")\" $$; fi; exit \"$s\"",
                           "rezoz-tmux", statusFile()});
  // In the wrapper "rezoz-tmux" is $0 and the status file $1; after the shift, "$@" is exactly
  // this command, with its arguments unsplit.
  argv.insert(argv.end(), options.command.begin(), options.command.end());
  // An argument that is just ";" separates commands for tmux itself, as no shell sees this list.
  // Without the status line the pane has the whole window, and with manual sizing the window keeps
  // the size it is given by command.
  for (const char* extra : {";", "set", "-g", "status", "off", ";", "set", "-g", "window-size", "manual"})
    argv.push_back(extra);
  int status = -1;
  std::string said = run(argv, &status);
  if (status != 0) {
    // The destructor will not run after the throw, so the directory has to be removed here.
    std::filesystem::remove_all(configDir_);
    throw std::runtime_error("tmux could not start the session: " + said);
  }
  // tmux is asked for the path because the socket's directory depends on the environment. The
  // answer ends in a line break, which is stripped.
  socketPath_ = tmux({"display-message", "-p", "#{socket_path}"});
  while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
}

TmuxSession::~TmuxSession() {
  // Must come first: the server may still be using the files removed below.
  tmux({"kill-server"});
  std::error_code ignored;
  // A failed query leaves an error message or nothing in socketPath_, so the path is used only if
  // it contains this session's socket name.
  if (socketPath_.find(socket_) != std::string::npos) std::filesystem::remove(socketPath_, ignored);  // tmux leaves it
  std::filesystem::remove_all(configDir_, ignored);
}

// Takes tmux key names such as "Enter" or "M-x"; tmux types a word it does not know as a key
// letter by letter.
void TmuxSession::sendKeys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "rz"};
  args.insert(args.end(), names.begin(), names.end());
  tmux(args);
}

// With -l tmux looks up no key names, so "Enter" would type five letters. Raw escape sequences,
// such as mouse reports, can be sent this way too.
void TmuxSession::sendText(std::string_view literal) { tmux({"send-keys", "-t", "rz", "-l", std::string(literal)}); }

// Returns exactly rows_ rows. tmux leaves off trailing blanks, so short rows are filled up to
// cols_ and missing ones added.
std::vector<std::string> TmuxSession::capture() {
  std::string all = tmux({"capture-pane", "-p", "-t", "rz"});
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < all.size() && static_cast<int>(rows.size()) < rows_) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    rows.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  rows.resize(static_cast<size_t>(rows_));
  for (std::string& r : rows) {
    // The width is counted in characters, not bytes: "╔══╗" is 12 bytes but 4 columns, and gets 76
    // blanks in an 80-column pane.
    size_t width = decodeUtf8(r).size();
    if (static_cast<int>(width) < cols_) r.append(static_cast<size_t>(cols_) - width, ' ');
  }
  return rows;
}

std::string TmuxSession::captureWithEscapes() { return tmux({"capture-pane", "-p", "-e", "-t", "rz"}); }

// A start outside the screen gives an empty string, and a run past the right edge is cut: 30
// characters from column 57 of 80 give 23. Each call captures anew, so two calls may see different
// screens.
std::string TmuxSession::textAt(int row, int col, int count) {
  std::vector<std::string> rows = capture();
  if (row < 0 || row >= static_cast<int>(rows.size()) || col < 0) return {};
  std::vector<char32_t> cps = decodeUtf8(rows[static_cast<size_t>(row)]);
  if (col >= static_cast<int>(cps.size())) return {};
  auto from = cps.begin() + col;
  auto to = cps.begin() + std::min<size_t>(cps.size(), static_cast<size_t>(col + count));
  return encodeUtf8(std::vector<char32_t>(from, to));
}

bool TmuxSession::waitForText(int row, int col, std::string_view text, Duration timeout) {
  // Counted in characters, because that is what textAt() takes: "Файл" is 8 bytes but covers 4
  // columns.
  int count = static_cast<int>(decodeUtf8(text).size());
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The look comes before the deadline check, so even a time-out of zero looks once. The other
    // waits keep the same order.
    if (textAt(row, col, count) == text) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// The text must lie within one row; a text that wraps onto the next is not found.
bool TmuxSession::waitForAnyText(std::string_view text, Duration timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (const std::string& r : capture())
      if (r.find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Succeeds at once if the text has not appeared yet, so a caller must first have seen it on the
// screen.
bool TmuxSession::waitForTextGone(std::string_view text, Duration timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    bool shown = false;
    for (const std::string& r : capture()) shown |= r.find(text) != std::string::npos;
    if (!shown) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<PaneExit> TmuxSession::waitForExit(Duration timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The wrapper renames the finished file into place, so a number read here is complete. Until
    // the file exists the read fails and tmux is asked instead.
    std::ifstream file(statusFile());
    int code = -1;
    if (file >> code) {
      // A shell reports death by signal n as 128 + n, so 143 becomes signal 15, while codes up to
      // 128 are plain exit statuses.
      PaneExit e;
      if (code > 128)
        e.signal = code - 128;
      else
        e.status = code;
      return e;
    }
    std::string s = tmux({"display-message", "-p", "-t", "rz", "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}"});
    if (s.rfind("1:", 0) == 0) {
      // The pane can read as dead (its terminal closed) a moment before
      // tmux has collected the status: wait for one or the other.
      size_t a = s.find(':'), b = s.find(':', a + 1);
      // "1:3:" gives status 3 and no signal; "1::15" gives an empty status and signal 15.
      std::string status = s.substr(a + 1, b - a - 1), sig = s.substr(b + 1);
      // The answer ends in a line break, which lands in sig even when there is no signal, so
      // testing for an empty string would not do.
      bool hasSignal = !sig.empty() && std::isdigit(static_cast<unsigned char>(sig[0]));
      if (!status.empty() || hasSignal) {
        PaneExit e;
        if (!status.empty()) e.status = std::stoi(status);
        if (hasSignal) e.signal = std::stoi(sig);
        return e;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// This is the wrapper shell, not the program under test, which runs below it and has to be looked
// for among its descendants.
int TmuxSession::panePid() {
  std::string s = tmux({"display-message", "-p", "-t", "rz", "#{pane_pid}"});
  return s.empty() ? -1 : std::atoi(s.c_str());
}

void TmuxSession::resize(int cols, int rows) {
  tmux({"resize-window", "-t", "rz", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  // capture() cuts and pads by these, so they must follow the window: after a resize to 70 x 20 it
  // returns 20 rows filled to 70 columns.
  cols_ = cols;
  rows_ = rows;
}

// The bars make blanks at the row ends visible. This is a new capture, so it may show a later
// screen than the check that failed.
std::string TmuxSession::screenDump() {
  std::string s;
  for (const std::string& r : capture()) s += "|" + r + "|\n";
  return s;
}

}  // namespace rz::test
