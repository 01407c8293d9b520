#include "platform/host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "platform/codepage.h"
#include "platform/terminal.h"

namespace rz {

std::vector<std::string> shellCandidates(const char* comspec, const char* shell) {
  std::vector<std::string> names;
  for (const char* name : {comspec, shell, "/bin/sh"}) {
    if (name == nullptr || *name == '\0') continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == name;
    if (!seen) names.emplace_back(name);
  }
  return names;
}

std::string directoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string findExecutable(std::string_view name, const char* path) {
  auto runnable = [](const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string p(name);
    return runnable(p) ? p : std::string();
  }
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    std::string candidate = dir.empty() ? "./" : std::string(dir) + (dir.back() == '/' ? "" : "/");
    candidate += name;
    if (runnable(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

namespace {

// Closes every descriptor from `first` on but `keep`; async-signal-safe.
void closeFrom(int first, int keep) {
  if (keep > first && close_range(static_cast<unsigned>(first), static_cast<unsigned>(keep - 1), 0) != 0) {
    for (int fd = first; fd < keep; ++fd) close(fd);
  }
  const int from = keep >= first ? keep + 1 : first;
  if (close_range(static_cast<unsigned>(from), ~0u, 0) != 0) {
    const long max = sysconf(_SC_OPEN_MAX);
    for (int fd = from; fd < (max > 0 && max < 65536 ? max : 65536); ++fd) close(fd);
  }
}

// Between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeChild(const ChildSetup& setup, char* const argv[], int statusFd) {
  if (setup.ownGroup) {
    setpgid(0, 0);
    if (setup.foregroundOf >= 0) tcsetpgrp(setup.foregroundOf, getpid());  // every signal is blocked here
  }
  const int standard[3] = {setup.input, setup.output, setup.errors};
  for (int fd = 0; fd < 3; ++fd) {
    if (standard[fd] >= 0 && standard[fd] != fd) dup2(standard[fd], fd);
  }
  closeFrom(3, statusFd);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(argv[0], argv);
  const int error = errno;
  ssize_t ignored = write(statusFd, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// Some signals' actions for a scope.
class SignalActions {
 public:
  SignalActions(std::initializer_list<int> signals, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int sig : signals) {
      saved_.push_back({sig, {}});
      sigaction(sig, &sa, &saved_.back().second);
    }
  }
  ~SignalActions() {
    for (auto& [sig, action] : saved_) sigaction(sig, &action, nullptr);
  }
  SignalActions(const SignalActions&) = delete;
  SignalActions& operator=(const SignalActions&) = delete;

 private:
  std::vector<std::pair<int, struct sigaction>> saved_;
};

// The child was stopped (the suspend key in a shell without job control, or
// the shell's own suspend): this program stops too, so that the shell that
// started it takes over; once continued (or when no such shell can, in an
// orphaned process group), the child gets the terminal back as it had it and
// goes on.
void followStop(int pid, int terminal) {
  termios modes{};
  const bool haveModes = tcgetattr(terminal, &modes) == 0;
  tcsetpgrp(terminal, getpgrp());
  {
    SignalActions stop({SIGTSTP}, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
  }
  if (haveModes) tcsetattr(terminal, TCSADRAIN, &modes);
  tcsetpgrp(terminal, pid);
  kill(-pid, SIGCONT);
}

}  // namespace

int startChild(const std::string& path, const ChildSetup& setup) {
  int status[2];
  if (pipe2(status, O_CLOEXEC) != 0) return -1;
  std::string arg0 = path;
  char* const argv[] = {arg0.data(), nullptr};
  // No handler of this program may run in the child before exec.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &old);
  const pid_t pid = fork();
  if (pid == 0) becomeChild(setup, argv, status[1]);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  close(status[1]);
  if (pid < 0) {
    close(status[0]);
    return -1;
  }
  if (setup.ownGroup) {
    // Both sides set it, whichever runs first; the child's exec may have won.
    setpgid(pid, pid);
    if (setup.foregroundOf >= 0) tcsetpgrp(setup.foregroundOf, pid);
  }
  int error = 0;
  ssize_t n;
  do {
    n = read(status[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(status[0]);
  if (n > 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return pid;
}

int runInteractive(const std::string& command, int terminal) {
  const std::string path = findExecutable(command, std::getenv("PATH"));
  if (path.empty()) return -1;
  const bool handOver = terminal >= 0 && isatty(terminal) == 1 && tcgetpgrp(terminal) == getpgrp();
  // Stops and Ctrl-\ are the child's; tcsetpgrp from the background needs SIGTTOU ignored.
  SignalActions ignored({SIGTSTP, SIGTTIN, SIGTTOU, SIGQUIT}, SIG_IGN);
  const int pid = startChild(path, {.ownGroup = handOver, .foregroundOf = handOver ? terminal : -1});
  if (pid < 0) return -1;
  int status = -1;
  for (;;) {
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      status = -1;
      break;
    }
    if (!WIFSTOPPED(status)) break;
    if (handOver) {
      followStop(pid, terminal);
    } else {
      kill(pid, SIGCONT);
    }
  }
  if (handOver) tcsetpgrp(terminal, getpgrp());
  return status;
}

TerminalHost::TerminalHost(Terminal& terminal, int codePage, std::function<void()> afterShell)
    : terminal_(terminal), codePage_(codePage), afterShell_(std::move(afterShell)) {}

std::string TerminalHost::programDirectory() { return runningProgramDirectory(); }

std::string runningProgramDirectory() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return std::string();
  return directoryOf(std::string_view(buf, static_cast<size_t>(n)));
}

std::optional<std::string> TerminalHost::runShell(std::string_view message) {
  const std::vector<std::string> names = shellCandidates(std::getenv("COMSPEC"), std::getenv("SHELL"));
  std::vector<std::string> programs;
  for (const std::string& name : names) {
    std::string path = findExecutable(name, std::getenv("PATH"));
    if (!path.empty()) programs.push_back(std::move(path));
  }
  if (programs.empty()) return names.front();
  terminal_.suspend();
  // The shell runs on the terminal's own screen: say there how to come back.
  if (!message.empty()) FdSink(terminal_.outputFd()).write(toUtf8(codePage_, message) + "\n");
  bool ran = false;
  // A program file that the system refuses to start: the next one.
  for (size_t i = 0; i < programs.size() && !ran; ++i) ran = runInteractive(programs[i], terminal_.inputFd()) != -1;
  terminal_.resume();
  if (afterShell_) afterShell_();
  if (!ran) return names.front();
  return std::nullopt;
}

}  // namespace rz
