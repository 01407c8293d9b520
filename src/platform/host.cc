#include "platform/host.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal.h"

extern char** environ;

namespace rz {

std::string shellCommand(const char* comspec, const char* shell) {
  if (comspec && *comspec) return comspec;
  if (shell && *shell) return shell;
  return "/bin/sh";
}

std::string directoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

int runInteractive(const std::string& command) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return -1;
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGSEGV,
                  SIGBUS, SIGFPE, SIGILL, SIGABRT})
    sigaddset(&defaults, sig);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  struct sigaction ignore {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  std::string arg0 = command;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = -1;
  int status = -1;
  if (posix_spawnp(&pid, command.c_str(), nullptr, &attr, argv, environ) == 0) {
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        status = -1;
        break;
      }
    }
  }
  sigaction(SIGQUIT, &oldQuit, nullptr);
  posix_spawnattr_destroy(&attr);
  return status;
}

TerminalHost::TerminalHost(Terminal& terminal, std::function<void()> afterShell)
    : terminal_(terminal), afterShell_(std::move(afterShell)) {}

std::string TerminalHost::programDirectory() { return runningProgramDirectory(); }

std::string runningProgramDirectory() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return std::string();
  return directoryOf(std::string_view(buf, static_cast<size_t>(n)));
}

void TerminalHost::runShell() {
  std::string command = shellCommand(std::getenv("COMSPEC"), std::getenv("SHELL"));
  terminal_.suspend();
  runInteractive(command);
  terminal_.resume();
  if (afterShell_) afterShell_();
}

}  // namespace rz
