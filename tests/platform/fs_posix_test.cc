#include "platform/fs_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "buffer/buffer_fixture.h"

namespace rz {
namespace {

TEST(PrivateFile, UnnamedOrUnlinkedAtOnceWithModeOwnerOnly) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed);
    ScratchDirectory dir;
    std::FILE* f = files::createPrivateFile(dir.path().string(), "zeranbuf", unnamed);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    struct stat st {};
    ASSERT_EQ(::fstat(::fileno(f), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 0u);
    // It is a working file for reading and writing.
    ASSERT_EQ(std::fputs("swap", f), 1);
    std::rewind(f);
    char back[5] = {};
    EXPECT_EQ(std::fread(back, 1, 4, f), 4u);
    EXPECT_STREQ(back, "swap");
    std::fclose(f);
  }
  EXPECT_EQ(files::createPrivateFile("/nonexistent/dir", "zeranbuf"), nullptr);
}

// What the user names as a file: opening never blocks, and a mode takes only
// what it can use.
TEST(OpenStream, SpecialFilesAreRefusedWithoutBlocking) {
  ScratchDirectory dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  testing::write_text(dir.file("plain"), "x");
  struct Case {
    std::string path;
    const char* mode;
    bool opens;
  } cases[] = {
      {dir.file("plain"), "rb", true},
      {dir.file("plain"), "r+b", true},
      {dir.file("new"), "wb", true},
      {fifo, "rb", false},
      {fifo, "wb", false},
      {dir.path().string(), "rb", false},
      {"/dev/zero", "rb", false},
      {"/dev/null", "wb", true},
      {dir.file("missing"), "rb", false},
      {dir.file("plain"), "bogus", false},
  };
  testing::FifoWatchdog watchdog(fifo);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.mode);
    std::FILE* f = files::openStream(c.path, c.mode);
    EXPECT_EQ(f != nullptr, c.opens);
    if (f != nullptr) {
      // Reads and writes block as usual once the file is open.
      const int fd = ::fileno(f);
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
      std::fclose(f);
    }
  }
  EXPECT_FALSE(watchdog.fired());
}

}  // namespace
}  // namespace rz
