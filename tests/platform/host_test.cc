/*
 * Exercises how the program starts other programs: choosing and finding an interpreter, the
 * signals and descriptors it inherits, and handing the terminal over and back. Small shell scripts
 * write what they observe into a file, which the test reads once they have ended. Tests that
 * change process-wide state or need a terminal fork first; the child reports through its exit
 * status while the parent plays the user on a pseudo-terminal. Polling loops are bounded and kill
 * a child that hangs.
 */
#include "platform/host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/terminal.h"
#include "pty_fixture.h"
#include "testing/fake_host.h"
#include "testing/scratch_directory.h"

namespace rz {
namespace {

TEST(Host, ChoosesTheInterpreters) {
  using List = std::vector<std::string>;
  // Order is first argument, second argument, then /bin/sh as the last resort. Null and empty
  // entries are skipped, and a repeated path is listed once.
  EXPECT_EQ(shellCandidates("/bin/dash", "/bin/bash"), (List{"/bin/dash", "/bin/bash", "/bin/sh"}));
  EXPECT_EQ(shellCandidates("", "/bin/bash"), (List{"/bin/bash", "/bin/sh"}));
  EXPECT_EQ(shellCandidates(nullptr, "/bin/bash"), (List{"/bin/bash", "/bin/sh"}));
  EXPECT_EQ(shellCandidates("/bin/sh", "/bin/sh"), (List{"/bin/sh"}));
  EXPECT_EQ(shellCandidates(nullptr, ""), (List{"/bin/sh"}));
  EXPECT_EQ(shellCandidates(nullptr, nullptr), (List{"/bin/sh"}));
}

// Keeps everything up to and including the last slash, so a file name can be appended directly.
// Without a slash the result is empty.
TEST(Host, DirectoryOfAPath) {
  EXPECT_EQ(directoryOf("/usr/local/bin/rezoz-en"), "/usr/local/bin/");
  EXPECT_EQ(directoryOf("/rezoz"), "/");
  EXPECT_EQ(directoryOf("rezoz"), "");
  EXPECT_EQ(directoryOf("a/b/"), "a/b/");
}

TEST(Host, ProgramDirectoryIsWhereTheExecutableIs) {
  std::string dir = runningProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Relies on the test executable being called platform_tests.
  EXPECT_TRUE(std::filesystem::exists(dir + "platform_tests"));
}

// An executable shell script that lives as long as the object. mkstemp reserves a unique name, and
// the destructor removes the file, so the object must outlive every run of its path.
struct TempScript {
  explicit TempScript(const std::string& body) {
    char tmpl[] = "/tmp/rezoz-host-XXXXXX";
    int fd = mkstemp(tmpl);
    close(fd);
    path = tmpl;
    // The stream is a temporary, closed at the end of this statement. That matters because Linux
    // refuses to execute a file that is still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
  }
  ~TempScript() { std::remove(path.c_str()); }
  std::string path;
};

// Signals 1-31 of a process's SigIgn or SigBlk mask, as written by the script.
uint64_t standardSignals(const std::string& statusLines, const std::string& name) {
  size_t at = statusLines.find(name + ":");
  // A missing line yields all ones, so a comparison with 0 fails instead of passing unnoticed.
  if (at == std::string::npos) return ~0ull;
  // The mask is hexadecimal, with signal n in bit n - 1: SIGPIPE (13) shows as 0x1000. The final
  // AND keeps bits 0 to 30.
  return std::stoull(statusLines.substr(at + name.size() + 1), nullptr, 16) & 0x7FFFFFFFull;
}

TEST(Host, ShellRunsWithDefaultSignalsAndItsStatusIsReturned) {
  char out[] = "/tmp/rezoz-sigs-XXXXXX";
  close(mkstemp(out));
  // grep reports on itself: what the shell was started with, passed on by exec.
  TempScript script(std::string("exec grep '^Sig' /proc/self/status > ") + out);
  TempScript five("exit 5");
  // As while the program runs: some signals ignored, some blocked.
  struct sigaction ign {
  }, oldInt{}, oldPipe{};
  // Ignored signals and the blocked mask survive exec. Unless they are reset for the child, the
  // script would report SIGINT and SIGPIPE as 0x1002 in SigIgn and SIGTERM as 0x4000 in SigBlk.
  ign.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ign, &oldInt);
  sigaction(SIGPIPE, &ign, &oldPipe);
  sigset_t block, oldMask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigprocmask(SIG_BLOCK, &block, &oldMask);

  int status = runInteractive(script.path);
  int fiveStatus = runInteractive(five.path);

  // Restored before the first ASSERT, which would leave the function and keep the changed signals
  // for later tests.
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  ASSERT_TRUE(WIFEXITED(status) && WIFEXITED(fiveStatus));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(WEXITSTATUS(fiveStatus), 5);
  std::ifstream in(out);
  std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(standardSignals(lines, "SigIgn"), 0u) << lines;
  EXPECT_EQ(standardSignals(lines, "SigBlk"), 0u) << lines;
  std::remove(out);
  struct sigaction quit {};
  sigaction(SIGQUIT, nullptr, &quit);
  EXPECT_NE(quit.sa_handler, SIG_IGN);  // put back after the shell
}

TEST(Host, MissingInterpreterIsNoCrash) {
  EXPECT_EQ(runInteractive("/nonexistent/shell"), -1);
  EXPECT_EQ(runInteractive("no-such-interpreter-anywhere"), -1);
}

TEST(Host, FindsExecutablesAsTheShellDoes) {
  ScratchDirectory dir;
  const std::string a = dir.file("a"), b = dir.file("b");
  std::filesystem::create_directories(a + "/tool");  // a directory of the name is no program
  std::filesystem::create_directories(b);
  std::ofstream(b + "/tool") << "#!/bin/sh\n";
  chmod((b + "/tool").c_str(), 0755);
  std::ofstream(a + "/plain") << "no program";
  chmod((a + "/plain").c_str(), 0644);
  const std::string path = a + ":" + b;
  // The directory a comes first in the path and has a matching entry, so the search has to pass
  // over it and go on to b.
  EXPECT_EQ(findExecutable("tool", path.c_str()), b + "/tool");
  EXPECT_EQ(findExecutable("plain", path.c_str()), "");
  EXPECT_EQ(findExecutable("missing", path.c_str()), "");
  EXPECT_EQ(findExecutable(b + "/tool", ""), b + "/tool");  // a path is taken as it is
  EXPECT_EQ(findExecutable(a + "/plain", path.c_str()), "");
  EXPECT_EQ(findExecutable("", path.c_str()), "");
}

TEST(Host, ProcessSetUpFillsClosedStandardDescriptorsAndIgnoresTheFileSizeSignal) {
  // In a child, with some standard descriptors closed; its exit status says what went wrong.
  for (const std::vector<int>& closed : {std::vector<int>{1}, {0, 2}, {0, 1, 2}}) {
    // prepareProcess() changes the whole process, so each case runs in its own child. The child
    // leaves with _exit, which skips the exit handlers and stream buffers copied from the parent.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int fd : closed) close(fd);
      prepareProcess();
      struct stat null {
      }, st{};
      if (stat("/dev/null", &null) != 0) _exit(10);
      for (int fd = 0; fd < 3; ++fd) {
        if (fstat(fd, &st) != 0) _exit(11);
        const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        // st_rdev identifies the device itself, so this holds only if the closed slot now refers
        // to /dev/null.
        if (wasClosed && st.st_rdev != null.st_rdev) _exit(12);
      }
      // open() returns the lowest free number, so a result below 3 means a standard slot was left
      // empty.
      const int next = open("/dev/zero", O_RDONLY);
      if (next < 3) _exit(13);
      struct sigaction xfsz {};
      if (sigaction(SIGXFSZ, nullptr, &xfsz) != 0 || xfsz.sa_handler != SIG_IGN) _exit(14);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << closed.size() << " closed";
  }
}

TEST(Host, AChildGetsNoDescriptorOfTheProgram) {
  ScratchDirectory dir;
  const std::string out = dir.file("out");
  // A descriptor that would survive an exec.
  ASSERT_EQ(dup2(open("/dev/null", O_RDONLY), 50), 50);
  // $$ is the script's own process id, so it looks for descriptor 50 in its own table.
  TempScript script("test -e /proc/$$/fd/50 && echo open > " + out + " || echo closed > " + out);
  int status = runInteractive(script.path);
  close(50);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(dir.read("out"), "closed\n");
}

// The interpreter in a terminal that the program has taken over: it gets a
// process group of its own and the terminal's foreground, so the suspend
// key stops it and not the program; the program follows the stop (in an
// orphaned group, as here, it cannot stop itself) and continues it, and has
// the terminal back when it ends.
TEST(Host, TheShellOwnsTheTerminalAndItsStopsLeaveTheProgramRunning) {
  termtest::Pty pty;
  ScratchDirectory dir;
  const std::string out = dir.file("out");
  // Fields 5 and 8 of /proc/PID/stat are the process group and the terminal's foreground group.
  // The first line of the output is therefore pid, group, foreground; the two reads then keep the
  // script waiting for input around each suspend key.
  TempScript script("echo \"$$ $(cut -d' ' -f5,8 /proc/$$/stat)\" > " + out +
                    "\necho ready1\nread a\necho ready2\nread b\necho \"lines $a $b\" >> " + out);
  const pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, which TIOCSCTTY requires. It also makes the child
    // the leader of a group numbered like its pid, which the parent relies on when comparing
    // groups.
    setsid();
    ioctl(pty.slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) dup2(pty.slave, fd);
    setenv("COMSPEC", script.path.c_str(), 1);
    Terminal t(0, 1, "");
    TerminalHost host(t, 437, {});
    host.runShell("Type EXIT");
    // The exit status collects two bits: 1 for a stop still pending, 2 for a terminal whose
    // foreground was not given back.
    int code = t.serviceJobControl() ? 1 : 0;  // a stop left to act on
    if (tcgetpgrp(0) != getpgrp()) code |= 2;
    _exit(code);
  }
  ASSERT_NE(pty.readUntil("ready1").find("ready1"), std::string::npos) << pty.received;
  pty.type("\x1a");  // the suspend key
  // This line reaches the script only if it was continued after the stop; otherwise ready2 does
  // not appear.
  pty.type("one\n");
  ASSERT_NE(pty.readUntil("ready2").find("ready2"), std::string::npos) << pty.received;
  pty.type("\x1a");
  pty.type("two\n");
  int status = 0;
  bool stopped = false, ended = false;
  for (int i = 0; i < 800 && !ended && !stopped; ++i) {
    // The script does not print this text, so the call acts as a short wait that keeps reading the
    // terminal.
    pty.readUntil("never sent", 25);
    // WUNTRACED makes waitpid report a stopped child too, so a stop of the program is told apart
    // from its end.
    const pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
    ended = r == pid && !WIFSTOPPED(status);
    stopped = r == pid && WIFSTOPPED(status);
  }
  if (!ended) {
    // SIGKILL also ends a stopped process; the waitpid after it reaps the child before any
    // assertion can leave the test.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_FALSE(stopped) << "the program was stopped";
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::istringstream lines(dir.read("out"));
  long self = 0, group = 0, foreground = 0;
  lines >> self >> group >> foreground;
  EXPECT_EQ(group, self);
  EXPECT_EQ(foreground, self);
  EXPECT_NE(group, pid);
  std::string rest;
  // std::ws skips the newline left after the three numbers; without it getline would return an
  // empty line.
  std::getline(lines >> std::ws, rest);
  EXPECT_EQ(rest, "lines one two");
  EXPECT_NE(pty.received.find("Type EXIT\r\n"), std::string::npos);
}

// COMSPEC, then SHELL, then /bin/sh: a name that is no program, or a program
// file the system refuses to start, passes to the next; the one that runs
// is introduced once.
TEST(Host, TheShellFallsBackToTheNextInterpreter) {
  ScratchDirectory dir;
  const std::string out = dir.file("out");
  TempScript script("echo SHELL > " + out);
  const std::string refused = dir.file("refused");
  // The literal is split because a hex escape takes all the hex digits that follow, and the E of
  // ELF is one.
  std::ofstream(refused) << "\x7f"
                         << "ELF no program at all";
  chmod(refused.c_str(), 0755);
  struct Case {
    const char* name;
    std::string comspec, shell, typed, ran;
  } cases[] = {
      {"no such COMSPEC: SHELL runs", "/nonexistent/command.com", script.path, "", "SHELL\n"},
      {"COMSPEC refused, SHELL unset: /bin/sh runs", refused, "", "echo SH > " + out + "; exit\n", "SH\n"},
      {"both missing: /bin/sh runs", "no-such-interpreter", "/nonexistent/bash", "echo SH > " + out + "; exit\n",
       "SH\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases expect the same SH output, so a file left by the previous case could hide a shell
    // that did not run.
    std::remove(out.c_str());
    termtest::Pty pty;
    const pid_t pid = fork();
    if (pid == 0) {
      for (int fd = 0; fd < 3; ++fd) dup2(pty.slave, fd);
      setenv("COMSPEC", c.comspec.c_str(), 1);
      setenv("SHELL", c.shell.c_str(), 1);
      Terminal t(0, 1, "");
      TerminalHost host(t, 437, {});
      // An empty result from runShell counts as success here.
      _exit(host.runShell("Type EXIT").has_value() ? 1 : 0);
    }
    // Typed once the interpreter is about to start, as a user would.
    pty.readUntil("Type EXIT");
    pty.type(c.typed);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 400 && ended == 0; ++i) {
      pty.readUntil("never sent", 25);
      ended = waitpid(pid, &status, WNOHANG);
    }
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ASSERT_EQ(ended, pid) << "the shell did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("out"), c.ran);
    // Output still waiting in the terminal after the child ended is added, so that a late second
    // introduction is seen too.
    std::string sent = pty.received;
    sent += pty.drain();
    const size_t first = sent.find("Type EXIT");
    EXPECT_NE(first, std::string::npos);
    // Searching on from just past the first match proves that the message was shown once, even
    // when an interpreter was refused before another ran.
    EXPECT_EQ(sent.find("Type EXIT", first + 1), std::string::npos);
  }
}

TEST(FakeHost, CountsShellRuns) {
  FakeHost host("/srv/rezoz/");
  int during = 0;
  host.duringShell = [&] { ++during; };
  // COMSPEC is set only around the two runs. The interpreter is checked after it is unset, so the
  // fake must have recorded it during runShell.
  setenv("COMSPEC", "/opt/dos/command.com", 1);
  host.runShell("Type EXIT");
  host.runShell("Type EXIT");
  unsetenv("COMSPEC");
  EXPECT_EQ(host.shellRuns, 2);
  EXPECT_EQ(host.shellMessage, "Type EXIT");
  EXPECT_EQ(host.shellInterpreter, "/opt/dos/command.com");
  EXPECT_EQ(during, 2);
  EXPECT_EQ(host.programDirectory(), "/srv/rezoz/");
}

}  // namespace
}  // namespace rz
