#include "platform/print_pipe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/scratch_directory.h"

namespace rz {
namespace {

// A print command: a shell script in the scratch directory.
std::string script(const ScratchDirectory& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.file(name);
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0700);
  return path;
}

// Offers everything, waiting for room as the program does; false when the
// command stopped reading first.
bool offerAll(PrintPipe& pipe, std::string_view bytes) {
  while (!bytes.empty()) {
    const long n = pipe.offer(bytes);
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
    if (!bytes.empty()) pipe.waitForRoom(100);
  }
  return true;
}

bool waitForEnd(PrintPipe& pipe) {
  for (int i = 0; i < 200; ++i)
    if (pipe.ended(100)) return true;
  return false;
}

void expectNoChildLeft() {
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(PrintPipe, FindsLprElseLp) {
  ScratchDirectory both, lpOnly, none;
  script(both, "lpr", "");
  script(both, "lp", "");
  script(lpOnly, "lp", "");
  const std::string path = none.str() + ":" + both.str();
  EXPECT_EQ(PrintPipe::findCommand(path.c_str()), both.file("lpr"));
  EXPECT_EQ(PrintPipe::findCommand(lpOnly.str().c_str()), lpOnly.file("lp"));
  EXPECT_EQ(PrintPipe::findCommand(none.str().c_str()), "");
  EXPECT_EQ(PrintPipe::start(""), nullptr);
}

TEST(PrintPipe, TheCommandReadsAListingLargerThanThePipe) {
  ScratchDirectory dir;
  auto pipe = PrintPipe::start(script(dir, "lpr", "cat > \"" + dir.file("out") + "\""));
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  for (int i = 0; listing.size() < 1024 * 1024; ++i) listing += "| " + std::to_string(i) + " | 00 01 02 03 |\n";
  ASSERT_TRUE(offerAll(*pipe, listing));
  pipe->endInput();
  ASSERT_TRUE(waitForEnd(*pipe));
  EXPECT_TRUE(pipe->succeeded());
  EXPECT_EQ(pipe->message(), "");
  EXPECT_TRUE(dir.read("out") == listing);
  pipe.reset();
  expectNoChildLeft();
}

// A failed job says why: its first line of error output, where what the
// screen may not show becomes "?". A command that stops reading ends the
// offer and not the program (SIGPIPE has its default action in this test).
TEST(PrintPipe, AFailedJobSaysWhy) {
  struct Case {
    const char* body;
    size_t listing;
    bool allTaken;
    const char* message;
  };
  const Case cases[] = {
      {"cat > /dev/null\nprintf '\\n lpr: \\342\\200\\234x\\342\\200\\235 failed \\nmore\\n' >&2\nexit 2", 10, true,
       " lpr: ?x? failed"},
      {"echo 'lpr: no printer' >&2\nexit 1", 4 * 1024 * 1024, false, "lpr: no printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ScratchDirectory dir;
    auto pipe = PrintPipe::start(script(dir, "lpr", c.body));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(offerAll(*pipe, std::string(c.listing, 'x')), c.allTaken);
    pipe->endInput();
    EXPECT_EQ(pipe->offer("more"), -1);
    ASSERT_TRUE(waitForEnd(*pipe));
    EXPECT_FALSE(pipe->succeeded());
    EXPECT_EQ(pipe->message(), c.message);
  }
}

TEST(PrintPipe, CancelEndsEvenACommandThatIgnoresSigterm) {
  ScratchDirectory dir;
  auto pipe = PrintPipe::start(script(dir, "lpr", "trap '' TERM\necho ignoring >&2\nexec sleep 60"));
  ASSERT_NE(pipe, nullptr);
  for (int i = 0; i < 200 && pipe->message().empty(); ++i) EXPECT_FALSE(pipe->ended(50));
  ASSERT_EQ(pipe->message(), "ignoring");
  pipe->cancel();
  EXPECT_TRUE(pipe->ended(0));
  EXPECT_FALSE(pipe->succeeded());
  expectNoChildLeft();
}

TEST(PrintPipe, AFileThatCannotBeRunIsNoCommand) {
  ScratchDirectory dir;
  const std::string text = dir.file("lpr");
  std::ofstream(text) << "no program here\n";  // executable, but no format exec knows
  chmod(text.c_str(), 0700);
  EXPECT_EQ(PrintPipe::start(text), nullptr);
  EXPECT_EQ(PrintPipe::start(dir.file("missing")), nullptr);
  expectNoChildLeft();
}

}  // namespace
}  // namespace rz
