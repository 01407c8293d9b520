#include "platform/host.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/terminal.h"
#include "testing/fake_host.h"

namespace rz {
namespace {

TEST(Host, ChoosesTheInterpreter) {
  EXPECT_EQ(shellCommand("/bin/dash", "/bin/bash"), "/bin/dash");
  EXPECT_EQ(shellCommand("", "/bin/bash"), "/bin/bash");
  EXPECT_EQ(shellCommand(nullptr, "/bin/bash"), "/bin/bash");
  EXPECT_EQ(shellCommand(nullptr, ""), "/bin/sh");
  EXPECT_EQ(shellCommand(nullptr, nullptr), "/bin/sh");
}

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
  EXPECT_TRUE(std::filesystem::exists(dir + "platform_tests"));
}

struct TempScript {
  explicit TempScript(const std::string& body) {
    char tmpl[] = "/tmp/rezoz-host-XXXXXX";
    int fd = mkstemp(tmpl);
    close(fd);
    path = tmpl;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
  }
  ~TempScript() { std::remove(path.c_str()); }
  std::string path;
};

// Signals 1-31 of a process's SigIgn or SigBlk mask, as written by the script.
uint64_t standardSignals(const std::string& statusLines, const std::string& name) {
  size_t at = statusLines.find(name + ":");
  if (at == std::string::npos) return ~0ull;
  return std::stoull(statusLines.substr(at + name.size() + 1), nullptr, 16) & 0x7FFFFFFFull;
}

TEST(Host, ShellRunsWithDefaultSignalsAndItsStatusIsReturned) {
  char out[] = "/tmp/rezoz-sigs-XXXXXX";
  close(mkstemp(out));
  // grep reports on itself: what the shell was started with, passed on by exec.
  TempScript script(std::string("exec grep '^Sig' /proc/self/status > ") + out);
  TempScript five("exit 5");
  // As while the program runs: some signals ignored, some blocked.
  struct sigaction ign {}, oldInt {}, oldPipe {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ign, &oldInt);
  sigaction(SIGPIPE, &ign, &oldPipe);
  sigset_t block, oldMask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigprocmask(SIG_BLOCK, &block, &oldMask);

  int status = runInteractive(script.path);
  int fiveStatus = runInteractive(five.path);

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

TEST(Host, MissingInterpreterIsNoCrash) { EXPECT_EQ(runInteractive("/nonexistent/shell"), -1); }

TEST(FakeHost, CountsShellRuns) {
  FakeHost host("/srv/rezoz/");
  int during = 0;
  host.duringShell = [&] { ++during; };
  host.runShell();
  host.runShell();
  EXPECT_EQ(host.shellRuns, 2);
  EXPECT_EQ(during, 2);
  EXPECT_EQ(host.programDirectory(), "/srv/rezoz/");
}

}  // namespace
}  // namespace rz
