// A PAL16L8 design in a real terminal: the built rezoz-en loads its JEDEC
// file, programs and compares it, blank-checks a fresh chip and checks the
// design's test vectors, against the built-in simulator and against rezoz-sim
// on a pseudo-terminal whose chip fails the vectors.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/device_table.h"
#include "logic/pal16l8_design.h"
#include "testing/scratch_directory.h"
#include "tmux_session.h"

namespace rz::test {
namespace {

// Drives the program by keystrokes and judges it by the text on the pane. Both tests take the same
// path: choose the device and load the file, program the chip, then run the vectors. The steps
// build on each other through the state of the screen, so a helper waits for a window to appear or
// go before it sends the next key. The first test expects success at each stage; the second runs
// the simulator as a child process and stops it after the session is over.
constexpr int kPalCategory = 9;

// Counts the devices of the category that stand before the name, which is how often Down must be
// pressed from the top of the list. Other devices are skipped without raising n: in a table of
// other, PAL, other, PAL the last one gives 1. An unknown name gives -1.
int positionInPals(const char* name) {
  int n = 0;
  for (int i = 0; i < static_cast<int>(deviceTable().size()); ++i) {
    if (!deviceMatches(i, kPalCategory, 0)) continue;
    if (std::strcmp(deviceTable()[static_cast<size_t>(i)].name, name) == 0) return n;
    ++n;
  }
  return -1;
}

// The program past its About box with PAL16L8 chosen and design.jed loaded.
void choosePal16l8AndLoad(TmuxSession& s) {
  ASSERT_TRUE(s.waitForAnyText("Universal programmer")) << s.screenDump();
  s.sendKeys({"Escape"});
  const int position = positionInPals("PAL16L8");
  // Guards the cast below: -1 as a size_t would ask for an enormous vector of keys.
  ASSERT_GT(position, 0);
  s.sendKeys({"M-d", "l", "a"});
  ASSERT_TRUE(s.waitForAnyText("PAL16L8")) << s.screenDump();
  s.sendKeys(std::vector<std::string>(static_cast<size_t>(position), "Down"));
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForText(1, 60, " Device PAL16L8 ")) << s.screenDump();

  s.sendKeys({"F8"});
  EXPECT_TRUE(s.waitForAnyText(" PAL16L8 is clear ")) << s.screenDump();
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForTextGone("Checking ROM on clearness")) << s.screenDump();

  s.sendKeys({"F3"});
  ASSERT_TRUE(s.waitForAnyText("Load file")) << s.screenDump();
  s.sendText("design.jed");
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForText(1, 8, "design.jed")) << s.screenDump();
}

// The question has to go first: while it is still up, the progress window may not be drawn yet,
// and waiting for its absence would succeed at once.
void program(TmuxSession& s) {
  s.sendKeys({"F6"});
  ASSERT_TRUE(s.waitForAnyText("Write to PROM; Are you sure ?")) << s.screenDump();
  s.sendKeys({"y"});
  ASSERT_TRUE(s.waitForTextGone("Write to PROM")) << s.screenDump();
  ASSERT_TRUE(s.waitForTextGone("Programming PROM")) << s.screenDump();
}

// Returns as soon as the check is requested, because the callers expect different results from it.
void checkVectors(TmuxSession& s) {
  s.sendKeys({"M-c"});
  ASSERT_TRUE(s.waitForAnyText("Check Test Vectors")) << s.screenDump();
  s.sendKeys({"v"});
}

TEST(LogicEndToEnd, Pal16l8DesignProgramsComparesAndPassesItsVectors) {
  // Declared before the session, so it is destroyed after it and the working directory outlasts
  // the session object.
  ScratchDirectory dir;
  dir.write("design.jed", pal16l8Design());
  TmuxSession s({.command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-en"},
                 .env = {{"REZOZ_COM1", "sim:fast"}},
                 .workdir = dir.str()});
  choosePal16l8AndLoad(s);
  program(s);
  s.sendKeys({"F7"});
  EXPECT_TRUE(s.waitForAnyText(" No difference found ")) << s.screenDump();
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForTextGone("Comparing with PROM")) << s.screenDump();

  checkVectors(s);
  EXPECT_TRUE(s.waitForAnyText("Checking Test Vectors")) << s.screenDump();
  EXPECT_TRUE(s.waitForAnyText(" Ok  ")) << s.screenDump();
  s.sendKeys({"Enter", "Escape"});
  ASSERT_TRUE(s.waitForTextGone("Checking Test Vectors")) << s.screenDump();

  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendKeys({"y"});
  std::optional<PaneExit> e = s.waitForExit();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->status, 0);
}

TEST(LogicEndToEnd, AChipThatFailsAVectorOverAPseudoTerminal) {
  ScratchDirectory dir;
  dir.write("design.jed", pal16l8Design());
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t sim = ::fork();
  ASSERT_GE(sim, 0);
  if (sim == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    // If execl fails, _exit ends the child without running the test framework's cleanup a second
    // time; the parent then reads end of file and takes the failure branch.
    const std::string tool = std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim";
    ::execl(tool.c_str(), tool.c_str(), "--fail-vectors", "--idle-exit", "120", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent has closed its own write end, so a child that dies without printing gives end of
  // file here and not an endless wait.
  std::FILE* lines = ::fdopen(out[0], "r");
  ASSERT_NE(lines, nullptr);
  char line[256] = {};
  const bool printed = std::fgets(line, sizeof line, lines) != nullptr;
  std::fclose(lines);
  std::string path(line);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  // rfind from position 0 can match only at the start, so this is a prefix test. A line
  // "/dev/pts/3\n" arrives here as "/dev/pts/3"; with nothing read the path is empty and fails.
  if (printed && path.rfind("/dev/", 0) == 0) {
    TmuxSession s({.command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-en"},
                   .env = {{"REZOZ_COM1", path}},
                   .workdir = dir.str()});
    choosePal16l8AndLoad(s);
    program(s);
    checkVectors(s);
    EXPECT_TRUE(s.waitForAnyText(" Test vector failed")) << s.screenDump();
    // What was sent, and the chip's answer below it.
    EXPECT_TRUE(s.waitForAnyText("V0001 011000000N00000000LN")) << s.screenDump();
    // The two rows differ only in the last of their 20 characters: N was sent, 1 came back.
    EXPECT_TRUE(s.waitForAnyText("       011000000N00000000L1")) << s.screenDump();
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForTextGone("Checking Test Vectors")) << s.screenDump();
    s.sendKeys({"Escape", "M-x"});
    ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
    s.sendKeys({"y"});
    EXPECT_TRUE(s.waitForExit().has_value());
  } else {
    ADD_FAILURE() << "rezoz-sim printed no terminal: " << path;
  }
  // The session's scope has closed by now. The simulator must handle SIGTERM and exit with 0; if
  // the signal itself killed it, WIFEXITED would be false.
  ASSERT_EQ(::kill(sim, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(sim, &status, 0), sim);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace rz::test
