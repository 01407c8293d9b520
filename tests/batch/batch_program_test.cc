// The built rezoz-batch run as a process in a scratch directory: programming
// and verifying on the simulator, its exit statuses, the listing, the
// Russian texts, the production log, S-records for srec_cat, standard input,
// the confirmations, Ctrl-C, the real serial path through rezoz-sim on a
// pseudo-terminal, and the production bench: serial numbers, gangs, --loop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/scratch_directory.h"

namespace rz {
namespace {

using namespace std::chrono_literals;

// Runs the built program as a child process and judges it by its exit status, its output and the
// files it leaves. Process forks and executes a program with its standard streams redirected into
// a scratch directory, and wait() turns the end of it into an Outcome. The BatchProgram fixture
// gives each test its own directory and a fixed 32 KB image; batch() runs one command to its end,
// while tests that must act on a live program hold a Process themselves. The tools srec_cat and
// gzip must be on the path, as they provide independent checks.
const std::string kBatch = std::string(REZOZ_BINARY_DIR) + "/rezoz-batch";

struct Outcome {
  int status = -1;
  std::string out, err;
  long writeCalls = -1;  // write system calls the process made (its /proc io record)
};

// The syscw field of a /proc/PID/io record; -1 when there is none.
long writeCallsOf(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string field; io >> field;) {
    long value = -1;
    io >> value;
    if (field == "syscw:") return value;
  }
  return -1;
}

// A program started in `dir` with `input` on its standard input (or a pipe
// the test writes to) and its output in files there named after `tag`.
class Process {
 public:
  Process(const ScratchDirectory& dir, std::vector<std::string> argv, const std::optional<std::string>& input = "",
          const std::string& tag = "run")
      : dir_(dir), tag_(tag) {
    dir.write(tag + ".in", input.value_or(""));
    const std::string inPath = dir.file(tag + ".in"), outPath = dir.file(tag + ".out"),
                      errPath = dir.file(tag + ".err");
    int pipeEnds[2] = {-1, -1};
    // Close-on-exec: a program started later must not hold this input open.
    if (!input && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) {
      if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
      input_ = pipeEnds[1];
    } else {
      if (::chdir(dir.str().c_str()) != 0) ::_exit(126);
      if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
      const int in = input ? ::open(inPath.c_str(), O_RDONLY) : pipeEnds[0];
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0) ::_exit(126);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~Process() {
    closeInput();
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  std::string out() const { return dir_.read(tag_ + ".out"); }
  // Waits up to a generous time for `text` on the standard output.
  bool waitForOutput(const std::string& text) const {
    for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
      if (out().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  void signal(int sig) const { ::kill(pid_, sig); }
  pid_t pid() const { return pid_; }
  bool writeInput(const std::string& text) const {
    return ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  Outcome wait() {
    closeInput();
    // Ended but not reaped, its accounting is still there to read.
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
    const long writes = writeCallsOf(pid_);
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    waited_ = true;
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), out(), dir_.read(tag_ + ".err"), writes};
  }

 private:
  const ScratchDirectory& dir_;
  std::string tag_;
  int input_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
};

// The same seed gives the same bytes in each run, so a failure can be repeated.
std::string bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Images compared without printing 32 KB of bytes.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // When one string is the beginning of the other, the loop stops at the shorter length, and that
  // is the position reported.
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << got.size() << " bytes for " << want.size() << ", first difference at " << i;
}

struct BatchProgram : ::testing::Test {
  Outcome batch(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), kBatch);
    return Process(dir, args, input).wait();
  }
  // An image of the whole 27C256, and the same as Intel HEX through srec_cat.
  void makeImages() {
    dir.write("image.bin", image);
    ASSERT_EQ(shell("srec_cat image.bin -binary -o image.hex -intel"), 0);
  }
  int shell(const std::string& command) {
    return std::system(("cd '" + dir.str() + "' && " + command + " >/dev/null 2>&1").c_str());
  }
  // `command` by sh in the scratch directory, its redirections its own: the
  // exit status, or 128 + the signal that ended it.
  int sh(const std::string& command) {
    const int raw = std::system(("cd '" + dir.str() + "' && " + command).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  static std::vector<std::string> production(const std::string& file) {
    return {"--port", "sim:fast",     "-e", "set type 27c256", "-e", "set noask",
            "-e",     "load " + file, "-e", "write",           "-e", "compare"};
  }

  ScratchDirectory dir{"rezoz-batch"};
  std::string image = bytes(32768, 7);
};

TEST_F(BatchProgram, ProgramsAndVerifiesAChipInOneLine) {
  makeImages();
  const Outcome r = batch(production("image.hex"));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "set type 27c256\nset noask\nload image.hex\nwrite\ncompare\nNo difference found\nEnd of file.\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(BatchProgram, AChangedImageFailsCompareWithItsDifferences) {
  makeImages();
  std::string changed = image;
  changed[0x10] = static_cast<char>(image[0x10] ^ 0x01);
  changed[0x7FFF] = static_cast<char>(image[0x7FFF] ^ 0x80);
  dir.write("changed.bin", changed);
  const Outcome r = batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "set noask", "-e", "load image.hex",
                           "-e", "write", "-e", "load changed.bin", "-e", "compare", "-e", "rem never reached"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  char first[64], last[64];
  std::snprintf(first, sizeof first, " Addr:00010 Buffer:%02X PROM:%02X\n", static_cast<uint8_t>(changed[0x10]),
                static_cast<uint8_t>(image[0x10]));
  std::snprintf(last, sizeof last, " Addr:07FFF Buffer:%02X PROM:%02X\n", static_cast<uint8_t>(changed[0x7FFF]),
                static_cast<uint8_t>(image[0x7FFF]));
  EXPECT_NE(
      r.out.find(std::string("compare\n") + first + last + "Total of 2 differences found\nCommand file aborted.\n"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("rem never reached"), std::string::npos);
}

TEST_F(BatchProgram, DifferenceLinesGoOutInBlocksNotALineAtATime) {
  // A whole image against a blank chip: a line for nearly every byte.
  makeImages();
  const Outcome r = batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "load image.bin", "-e", "compare"});
  EXPECT_EQ(r.status, 1);
  const size_t lines = static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n'));
  EXPECT_GT(lines, 32000u);
  EXPECT_NE(r.out.find(" Addr:07FFF Buffer:"), std::string::npos);
  ASSERT_GT(r.writeCalls, 0);
  EXPECT_LT(r.writeCalls, static_cast<long>(lines / 20)) << "a write per line";
}

TEST_F(BatchProgram, ClosedStandardDescriptorsTakeNoFileOfTheRun) {
  // With standard output closed, the log would be opened as descriptor 1
  // and get every line of the run.
  for (const char* closed : {">&-", "<&- >&- 2>&-"}) {
    dir.write("chips.log", "");
    EXPECT_EQ(sh(kBatch + " --port sim:fast --log chips.log -e 'set type 27c256' -e 'rem hello' " + closed), 0)
        << closed;
    const std::string log = dir.read("chips.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << closed << "\n" << log;
    EXPECT_EQ(log.find("rem hello\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tresult=ok\n"), std::string::npos) << log;
  }
}

TEST_F(BatchProgram, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
  makeImages();
  dir.write("keep.bin", "old");
  // 8 blocks are at most 8 KB: the 32 KB image cannot be written whole.
  const int status =
      sh("ulimit -f 8 && exec " + kBatch +
         " --port sim:fast --yes -e 'set type 27c256' -e 'load image.bin' -e 'save keep.bin' >out.txt 2>&1");
  EXPECT_EQ(status, 1);
  EXPECT_NE(dir.read("out.txt").find("error: Write file error\nCommand file aborted.\n"), std::string::npos)
      << dir.read("out.txt");
  EXPECT_EQ(dir.read("keep.bin"), "old");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " left behind";
}

TEST_F(BatchProgram, AReaderThatGoesAwayEndsTheRunWithItsRecord) {
  // `| head -n 1`: the rest of the output goes nowhere, the record is written.
  makeImages();
  const int status = sh("(" + kBatch +
                        " --port sim:fast --log chips.log -e 'set type 27c256' -e 'load image.bin' -e compare"
                        " -e 'rem never reached' 2>err.txt; echo $? >status.txt) | head -n 1 >first.txt");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.read("first.txt"), "set type 27c256\n");
  EXPECT_EQ(dir.read("status.txt"), "1\n") << dir.read("err.txt");
  const std::string log = dir.read("chips.log");
  EXPECT_NE(log.find("\tresult=interrupted\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("rem never reached"), std::string::npos) << log;
}

// A PAL16L8 whose pin 19 is /(2 & 3), its other outputs never enabled: the
// line vectors checks every vector against the programmed chip and shows
// each failing one with the response; a run without vectors stops.
TEST_F(BatchProgram, TheVectorsLineChecksTheLoadedTestVectors) {
  const std::string design =
      "\x02PAL16L8*QF2048*QP20*QV3*F0*L0 " + std::string(32, '1') + "*L32 01110111111111111111111111111111*";
  dir.write("good.jed", design +
                            "V1 011000000N0XXXXXXXLN*V2 001000000N0XXXXXXXHN*V3 110000000N0XXXXXXXHN*\x03"
                            "0000");
  dir.write("bad.jed", design +
                           "V1 011000000N0XXXXXXXLN*V2 001000000N0XXXXXXXLN*V3 110000000N0XXXXXXHHN*\x03"
                           "0000");
  auto run = [&](const std::string& file, const char* more = "rem after") {
    return batch({"--port", "sim:fast", "--yes", "-e", "set type PAL16L8", "-e", "load " + file, "-e", "write", "-e",
                  "Vectors", "-e", more});
  };
  const Outcome good = run("good.jed");
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("vectors\n Ok  \nrem after\nEnd of file.\n"), std::string::npos) << good.out;

  const Outcome bad = run("bad.jed");
  EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
  EXPECT_NE(bad.out.find("error: Test vector failed\nerror: V0002 001000000N00000000LN\nerror: 001000000N00000000HN\n"
                         "error: Test vector failed\nerror: V0003 110000000N0000000HHN\nerror: 110000000N0000000ZHN\n"
                         "error: Test vectors failed: 2\nCommand file aborted.\n"),
            std::string::npos)
      << bad.out;
  EXPECT_EQ(bad.out.find("rem after"), std::string::npos) << bad.out;

  const Outcome none = batch({"--port", "sim:fast", "-e", "set type PAL16L8", "-e", "vectors"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("vectors\nerror: No test vectors"), std::string::npos) << none.out;
}

TEST_F(BatchProgram, SetUpAndUsageErrorsExitWithTwo) {
  const Outcome port =
      batch({"--port", "/dev/ttyNOPE", "--log", "chips.log", "-e", "set type 27c256", "-e", "check", "-e", "rem"});
  EXPECT_EQ(port.status, 2);
  EXPECT_EQ(port.err, "error: Can't open /dev/ttyNOPE: No such file or directory\n");
  EXPECT_EQ(port.out, "set type 27c256\ncheck\nCommand file aborted.\n");
  EXPECT_NE(dir.read("chips.log").find("\tresult=error\n"), std::string::npos) << dir.read("chips.log");
  const Outcome missing = batch({"--port", "sim:fast", "job.cmd"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "error: Can't open job.cmd: No such file or directory\n");
  const Outcome option = batch({"--colour"});
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err, "error: Unknown option --colour\nTry rezoz-batch --help.\n");
  const Outcome help = batch({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: rezoz-batch [options]", 0), 0u) << help.out;
}

TEST_F(BatchProgram, ThePortIsOpenedOnlyByALineThatTalksToTheProgrammer) {
  makeImages();
  // Loads, saves, settings and remarks run without it; the port named is never opened.
  const Outcome files = batch({"--port", "/dev/ttyNOPE", "--log", "chips.log", "-e", "set type 27c256", "-e",
                               "set noask", "-e", "load image.hex", "-e", "save copy.bin", "-e", "rem done"});
  EXPECT_EQ(files.status, 0) << files.err;
  EXPECT_EQ(files.err, "");
  EXPECT_TRUE(sameBytes(dir.read("copy.bin"), image));
  EXPECT_NE(dir.read("chips.log").find("\tresult=ok\n"), std::string::npos) << dir.read("chips.log");
  // Each kind of line that talks to it asks for the port.
  for (const char* line : {"read", "write", "check", "wcheck", "compare", "erase", "ident", "write lock"}) {
    const Outcome r = batch({"--port", "/dev/ttyNOPE", "-e", "set type at89c51", "-e", line});
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.err, "error: Can't open /dev/ttyNOPE: No such file or directory\n") << line;
  }
}

TEST_F(BatchProgram, ListsTheDevicesThatMatchAWildcard) {
  const Outcome r = batch({"--list", "27c5*"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("27C512         EPROM    Intel          64k*8\n"), std::string::npos) << r.out;
  const Outcome more = batch({"--list", "*27C5*"});
  EXPECT_NE(more.out.find("Am27C512       EPROM    AMD            64k*8\n"), std::string::npos) << more.out;
  // The leading newline ties the match to the start of a line, so a longer name ending in M27C512
  // would not do.
  EXPECT_NE(more.out.find("\nM27C512        EPROM    SGS-Thomson    64k*8\n"), std::string::npos) << more.out;
  const Outcome none = batch({"--list", "zz*"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "error: No device matches zz*\n");
}

TEST_F(BatchProgram, TheRussianEditionSpeaksUtf8) {
  const Outcome r = batch({"--ru", "--port", "sim:fast", "-e", "set type 27c256", "-e", "check", "-e", "REM Проверка",
                           "-e", "set type xyz"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("check\n27C256 чистая\n"), std::string::npos) << r.out;
  // The user's own bytes echoed as they stand, but in lower case.
  EXPECT_NE(r.out.find("\nrem Проверка\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("error: Неизвестный тип: xyz\nКомандный файл прерван.\n"), std::string::npos) << r.out;
}

// CRC-32 by an independent tool: gzip ends its stream with the CRC of the
// data, low byte first.
uint32_t gzipCrc32(const ScratchDirectory& dir, const std::string& file) {
  const std::string gz = file + ".crc.gz";
  std::system(("cd '" + dir.str() + "' && gzip -c " + file + " > " + gz).c_str());
  const std::string z = dir.read(gz);
  // A gzip stream ends with eight bytes, the CRC and then the length. A shorter file means that
  // gzip failed.
  if (z.size() < 8) return 0;
  uint32_t crc = 0;
  // Going from the fourth byte down to the first puts the low byte last: 26 39 F4 CB gives
  // CBF43926.
  for (int i = 3; i >= 0; --i) crc = crc << 8 | static_cast<uint8_t>(z[z.size() - 8 + static_cast<size_t>(i)]);
  return crc;
}

TEST_F(BatchProgram, TheLogGetsOneLinePerRunWithTheLoadedFilesCrc) {
  makeImages();
  auto args = production("image.hex");
  args.insert(args.end(), {"--log", "chips.log"});
  ASSERT_EQ(batch(args).status, 0);
  // With neither --yes nor "set noask" the write is refused, so this run is aborted; it must be
  // logged all the same.
  const Outcome failed = batch({"--port", "sim:fast", "--log", "chips.log", "-e", "set type 27c256", "-e", "write"});
  ASSERT_EQ(failed.status, 1);

  const std::string log = dir.read("chips.log");
  const size_t firstEnd = log.find('\n');
  ASSERT_NE(firstEnd, std::string::npos) << log;
  ASSERT_EQ(log.find('\n', firstEnd + 1), log.size() - 1) << log;  // two lines
  const std::string line = log.substr(0, firstEnd);
  char crc[32];
  std::snprintf(crc, sizeof crc, "%08x", gzipCrc32(dir, "image.hex"));
  EXPECT_NE(line.find(std::string("\tdevice=27C256\tprogrammer=00001\tloaded=image.hex:crc32=") + crc +
                      "\tcommands=set type 27c256; set noask; load image.hex; write; compare\tresult=ok"),
            std::string::npos)
      << line;
  // The UTC time leads: 2024-05-01T12:00:00Z.
  ASSERT_GE(line.size(), 20u);
  EXPECT_EQ(line[4], '-');
  EXPECT_EQ(line[10], 'T');
  // The time takes 20 characters, so the Z is at index 19 and the tab that ends the field at 20.
  EXPECT_EQ(line.substr(19, 2), "Z\t");
  // Searching from the end of the first line limits the match to the second run's record.
  EXPECT_NE(log.find("\tcommands=set type 27c256; write\tresult=aborted\n", firstEnd), std::string::npos) << log;
}

TEST_F(BatchProgram, TheLogIsNeverWrittenThroughALink) {
  dir.write("target.txt", "kept\n");
  ASSERT_EQ(::symlink((dir.path() / "target.txt").c_str(), (dir.path() / "chips.log").c_str()), 0);
  const Outcome r = batch({"--port", "sim:fast", "--log", "chips.log", "-e", "rem"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("error: Can't open chips.log: "), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("target.txt"), "kept\n");
}

TEST_F(BatchProgram, SRecordsBySaveNameReadBackBySrecCat) {
  makeImages();
  const Outcome r = batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "load image.bin", "-e", "save out.s19",
                           "-e", "save out.s28", "-e", "save out.s37", "-e", "save out.hex", "-e", "save out.dat"});
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* name : {"out.s19", "out.s28", "out.s37"}) {
    SCOPED_TRACE(name);
    const std::string text = dir.read(name);
    EXPECT_EQ(text.substr(0, 2), "S0");
    // The last digit of the extension selects the data record: 9 gives S1, 8 gives S2 and 7 gives
    // S3. The first such record must begin right after the first newline, directly behind the S0
    // header.
    EXPECT_EQ(text.find(std::string("\nS") + (name[6] == '9' ? '1' : name[6] == '8' ? '2' : '3')), text.find('\n'));
    ASSERT_EQ(shell(std::string("srec_cat ") + name + " -o back.bin -binary"), 0);
    EXPECT_TRUE(sameBytes(dir.read("back.bin"), image));
  }
  ASSERT_EQ(shell("srec_cat out.hex -intel -o back.bin -binary"), 0);
  EXPECT_TRUE(sameBytes(dir.read("back.bin"), image));
  // The .dat name selects none of the text formats, and the file is the plain image.
  EXPECT_TRUE(sameBytes(dir.read("out.dat"), image));
}

TEST_F(BatchProgram, LoadsTellTheirFormatByContent) {
  // S-records from srec_cat, and a binary image that starts with a colon.
  std::string colon = image;
  colon[0] = ':';
  dir.write("colon.bin", colon);
  dir.write("image.bin", image);
  ASSERT_EQ(shell("srec_cat image.bin -binary -o image.srec"), 0);
  for (const auto& [file, expected] :
       {std::pair<std::string, std::string>{"image.srec", image}, {"colon.bin", colon}}) {
    SCOPED_TRACE(file);
    const Outcome r =
        batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "load " + file, "-e", "save " + file + ".bin"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(sameBytes(dir.read(file + ".bin"), expected));
  }
  // Told otherwise, a HEX text is loaded as it stands.
  ASSERT_EQ(shell("srec_cat image.bin -binary -o image.hex -intel"), 0);
  ASSERT_EQ(batch({"--port", "sim:fast", "--format", "bin", "-e", "set type 27c256", "-e", "load image.hex", "-e",
                   "save back.bin"})
                .status,
            0);
  EXPECT_TRUE(sameBytes(dir.read("back.bin"), dir.read("image.hex").substr(0, 32768)));
}

// What a text editor or another tool leaves around the records does not
// make a HEX file binary; a damaged first record is a format error, so the
// chip never gets the text.
TEST_F(BatchProgram, HexFilesAreKnownWhateverSurroundsTheirRecords) {
  makeImages();
  const std::string hex = dir.read("image.hex");
  auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  ASSERT_EQ(shell("srec_cat image.bin -binary -o image.s19"), 0);
  dir.write("bom.hex", "\xEF\xBB\xBF" + hex);
  dir.write("comment.hex", "; image for the 27C256\r\n\r\n" + hex);
  // srec_cat ends its lines with LF.
  dir.write("blanks.hex", replaceAll(hex, "\n", " \t\n"));
  dir.write("crlf.hex", replaceAll(hex, "\n", "\r\n"));
  dir.write("bom.s19", "\xEF\xBB\xBF" + dir.read("image.s19"));
  // Compare would pass either way (the chip gets what the buffer holds):
  // the buffer itself must hold the image.
  for (const std::string file : {"bom.hex", "comment.hex", "blanks.hex", "crlf.hex", "bom.s19"}) {
    SCOPED_TRACE(file);
    const Outcome r =
        batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "load " + file, "-e", "save " + file + ".bin"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(sameBytes(dir.read(file + ".bin"), image));
  }
  // One bad digit in the first record.
  std::string bad = hex;
  bad[bad.find(':') + 12] = 'G';
  dir.write("bad.hex", bad);
  for (bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "ru" : "en");
    auto args = production("bad.hex");
    if (russian) args.insert(args.begin(), "--ru");
    const Outcome r = batch(args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(russian ? "load bad.hex\nerror: Плохой формат HEX файла\nКомандный файл прерван.\n"
                                 : "load bad.hex\nerror: HEX file format error\nCommand file aborted.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("\nwrite\n"), std::string::npos);
  }
}

// rezoz-batch says why a file cannot be opened.
TEST_F(BatchProgram, AFileThatCannotBeOpenedSaysWhy) {
  ::mkdir((dir.str() + "/sub").c_str(), 0755);
  const Outcome r = batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "load nosuch.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("load nosuch.hex\nerror: Can't open nosuch.hex: No such file or directory\n"), std::string::npos)
      << r.out;
  const Outcome save = batch({"--ru", "--port", "sim:fast", "-e", "set type 27c256", "-e", "save sub/"});
  EXPECT_EQ(save.status, 1);
  EXPECT_NE(save.out.find("error: Не могу откpыть sub/: Is a directory\n"), std::string::npos) << save.out;
}

// A file without its end record loads with a note; only a later failing
// line fails the run.
TEST_F(BatchProgram, AFileWithoutItsEndRecordLoadsWithANote) {
  makeImages();
  std::string hex = dir.read("image.hex");
  hex.resize(hex.rfind(':'));  // the end record cut off
  dir.write("cut.hex", hex);
  const Outcome r = batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "load cut.hex", "-e", "save cut.bin"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "set type 27c256\nload cut.hex\ncut.hex: no end record; the file may be cut short\nsave cut.bin\n"
            "End of file.\n");
  EXPECT_TRUE(sameBytes(dir.read("cut.bin"), image));
  const Outcome later = batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "load cut.hex", "-e", "erase"});
  EXPECT_EQ(later.status, 1) << later.out;
}

TEST_F(BatchProgram, LinesFromStandardInputAfterTheOptionsLines) {
  makeImages();
  const Outcome r = batch({"--port", "sim:fast", "-e", "set type 27c256", "-"},
                          "set noask\n\n   \nLOAD image.hex\r\nwrite\ncompare\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // Echoed in lower case, as the line is read.
  EXPECT_EQ(r.out, "set type 27c256\nset noask\nload image.hex\nwrite\ncompare\nNo difference found\nEnd of file.\n");
}

// A script that drives the programmer line by line sees each answer before
// it sends the next line.
TEST_F(BatchProgram, StandardInputRunsEachLineAsItComes) {
  Process p(dir, {kBatch, "--port", "sim:fast", "-"}, std::nullopt);
  ASSERT_TRUE(p.writeInput("set type 27c256\ncheck\n"));
  // The pipe is still open here, so the answer proves that the line was run and its output flushed
  // without waiting for the end of the input.
  EXPECT_TRUE(p.waitForOutput("check\n27C256 is clear\n")) << p.out();
  ASSERT_TRUE(p.writeInput("rem done\n"));
  const Outcome r = p.wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "set type 27c256\ncheck\n27C256 is clear\nrem done\nEnd of file.\n");
}

TEST_F(BatchProgram, AConfirmationWithoutYesAbortsTheRun) {
  makeImages();
  const std::vector<std::string> lines = {"--port", "sim:fast",       "-e", "set type 27c256",
                                          "-e",     "load image.hex", "-e", "write"};
  const Outcome no = batch(lines);
  EXPECT_EQ(no.status, 1);
  EXPECT_NE(no.out.find("write\nerror: Write to PROM; Are you sure ? no (--yes answers yes)\nCommand file aborted.\n"),
            std::string::npos)
      << no.out;
  auto withYes = lines;
  withYes.insert(withYes.begin(), "--yes");
  const Outcome yes = batch(withYes);
  EXPECT_EQ(yes.status, 0) << yes.out;
  EXPECT_NE(yes.out.find("write\nWrite to PROM; Are you sure ? yes\nEnd of file.\n"), std::string::npos) << yes.out;
  // An existing file is not overwritten unasked either.
  dir.write("keep.bin", "old");
  const Outcome save = batch({"--port", "sim:fast", "-e", "set type 27c256", "-e", "save keep.bin"});
  EXPECT_EQ(save.status, 1);
  EXPECT_NE(save.out.find("error: Overwrite keep.bin ? no (--yes answers yes)\n"), std::string::npos) << save.out;
  EXPECT_EQ(dir.read("keep.bin"), "old");
}

TEST_F(BatchProgram, CtrlCStopsARunningWriteCleanly) {
  makeImages();
  // The simulator at 9600 baud takes over half a minute for the chip.
  Process p(dir, {kBatch, "--port", "sim", "--baud", "9600", "--yes", "--log", "chips.log", "-e", "set type 27c256",
                  "-e", "load image.hex", "-e", "write", "-e", "rem never reached"});
  // The answered question shows that the write command is under way, so the signal meets a running
  // write and not the start-up.
  ASSERT_TRUE(p.waitForOutput("Are you sure ? yes\n")) << p.out();
  p.signal(SIGINT);
  const Outcome r = p.wait();
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Command file aborted.\nInterrupted.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("rem never reached"), std::string::npos);
  // An interrupted run still leaves its record, with a result of its own.
  EXPECT_NE(dir.read("chips.log").find("\tresult=interrupted\n"), std::string::npos);
}

TEST_F(BatchProgram, AHangUpStopsARunningReadAsCtrlCDoes) {
  // The simulator at 9600 baud takes over half a minute for the chip.
  Process p(dir, {kBatch, "--port", "sim", "--baud", "9600", "--log", "chips.log", "-e", "set type 27c256", "-e",
                  "read", "-e", "rem never reached"});
  ASSERT_TRUE(p.waitForOutput("read\n")) << p.out();
  p.signal(SIGHUP);
  const Outcome r = p.wait();
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Command file aborted.\nInterrupted.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("rem never reached"), std::string::npos);
  const std::string log = dir.read("chips.log");
  EXPECT_EQ(log.substr(log.rfind('\t', log.size() - 2)), "\tresult=interrupted\n") << log;
}

TEST_F(BatchProgram, UnderNohupAHangUpIsIgnored) {
  // A read of a quarter of the chip at 115200 baud, started with SIGHUP ignored.
  Process p(dir, {"/bin/sh", "-c", "trap '' HUP; exec \"$0\" \"$@\"", kBatch, "--port", "sim", "--baud", "115200", "-e",
                  "set type 27c256", "-e", "set size 8192", "-e", "read"});
  ASSERT_TRUE(p.waitForOutput("read\n")) << p.out();
  p.signal(SIGHUP);
  const Outcome r = p.wait();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("End of file.\n"), std::string::npos) << r.out;
}

// The real serial path: rezoz-sim serves a pseudo-terminal.
TEST_F(BatchProgram, ProgramsThroughRezozSimOnAPseudoTerminal) {
  makeImages();
  Process sim(dir, {std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim", "--idle-exit", "60"}, {}, "sim");
  ASSERT_TRUE(sim.waitForOutput("\n")) << sim.out();
  std::string path = sim.out();
  path.resize(path.find('\n'));
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  auto args = production("image.hex");
  args[1] = path;
  args.insert(args.end(), {"--baud", "115200", "-e", "ident", "--log", "chips.log"});
  const Outcome r = batch(args);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("compare\nNo difference found\nident\nManufacturer code: "), std::string::npos) << r.out;
  EXPECT_NE(dir.read("chips.log").find("\tprogrammer=00001\t"), std::string::npos);
  // Every device of the table is in the simulator's socket, not only a few samples.
  for (const char* type : {"27C040", "27C010", "28F016SA", "M27C4001"}) {
    const Outcome chip = batch({"--port", path, "--yes", "-e", std::string("set type ") + type, "-e", "set size 256",
                                "-e", "load image.bin", "-e", "write", "-e", "compare"});
    EXPECT_EQ(chip.status, 0) << type << "\n" << chip.out << chip.err;
    EXPECT_NE(chip.out.find("compare\nNo difference found\n"), std::string::npos) << type << "\n" << chip.out;
  }
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.wait().status, 0);
}

// ---------------------------------------------------------------- production

// The little-endian number at `at` of an image.
uint32_t numberAt(const std::string& image, size_t at) {
  if (image.size() < at + 4) return 0;
  uint32_t n = 0;
  for (size_t i = 4; i-- > 0;) n = n << 8 | static_cast<uint8_t>(image[at + i]);
  return n;
}

// The image with `serial` at 0x100, as a chip of the production run holds it.
std::string withSerial(std::string image, uint32_t serial) {
  for (size_t i = 0; i < 4; ++i) image[0x100 + i] = static_cast<char>(serial >> (8 * i));
  return image;
}

std::vector<std::string> serialArgs() {
  return {"--serial", "0x100,4", "--serial-file", "serial.txt", "--serial-start", "1000"};
}

TEST_F(BatchProgram, EachRunTakesTheNextSerialNumberIntoItsChip) {
  makeImages();
  for (int chip = 0; chip < 3; ++chip) {
    auto args = production("image.bin");
    const auto serial = serialArgs();
    args.insert(args.end(), serial.begin(), serial.end());
    // The chip is read back into the buffer and saved.
    args.insert(args.end(), {"-e", "read", "-e", "save chip.bin", "--yes", "--log", "chips.log"});
    const Outcome r = batch(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("load image.bin\nSerial number " + std::to_string(1000 + chip) + "\nwrite\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(sameBytes(dir.read("chip.bin"), withSerial(image, static_cast<uint32_t>(1000 + chip))));
  }
  EXPECT_EQ(dir.read("serial.txt"), "1003\n");
  const std::string log = dir.read("chips.log");
  EXPECT_NE(log.find("\tresult=ok\tserial=1002\n"), std::string::npos) << log;
}

TEST_F(BatchProgram, SerialNumbersThatCannotBePutAbortBeforeWriting) {
  makeImages();
  struct Case {
    std::string spec, start, message;
  };
  const std::vector<Case> cases = {
      {"0x100,1", "256", "error: Serial number 256 does not fit in 1 bytes\n"},
      {"0x7FFE,4", "1", "error: Serial number at 32766 is outside the device (32768 bytes)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    auto args = production("image.bin");
    args.insert(args.end(), {"--serial", c.spec, "--serial-file", "bad.txt", "--serial-start", c.start});
    const Outcome r = batch(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("load image.bin\n" + c.message + "Command file aborted.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\nwrite\n"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.txt"));  // nothing taken
  }
}

TEST_F(BatchProgram, ConcurrentRunsSharingOneSerialFileGetDistinctNumbers) {
  makeImages();
  std::vector<std::unique_ptr<Process>> runs;
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> args = {kBatch};
    const auto lines = production("image.bin");
    const auto serial = serialArgs();
    args.insert(args.end(), lines.begin(), lines.end());
    args.insert(args.end(), serial.begin(), serial.end());
    args.insert(args.end(), {"--log", "chips.log"});
    runs.push_back(std::make_unique<Process>(dir, args, "", "run" + std::to_string(i)));
  }
  for (auto& run : runs) EXPECT_EQ(run->wait().status, 0);
  std::set<std::string> serials;
  std::istringstream log(dir.read("chips.log"));
  for (std::string line; std::getline(log, line);) serials.insert(line.substr(line.find("\tserial=") + 8));
  EXPECT_EQ(serials, (std::set<std::string>{"1000", "1001", "1002", "1003"}));
  EXPECT_EQ(dir.read("serial.txt"), "1004\n");
}

// Programmers on the real serial path; unpaced, as the line's own rate
// paces the writes.
struct GangProgram : BatchProgram {
  // rezoz-sim on a pseudo-terminal, its chip dumped to `dump` when it ends.
  std::string startSim(const std::string& dump, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim", "--idle-exit", "60", "--dump",
                                     dump};
    args.insert(args.end(), extra.begin(), extra.end());
    sims.push_back(std::make_unique<Process>(dir, args, "", dump + ".sim"));
    if (!sims.back()->waitForOutput("\n")) return {};
    std::string path = sims.back()->out();
    return path.substr(0, path.find('\n'));
  }
  void stopSims() {
    for (auto& sim : sims) {
      sim->signal(SIGTERM);
      EXPECT_EQ(sim->wait().status, 0);
    }
  }
  Outcome gang(const std::vector<std::string>& ports) {
    std::vector<std::string> args = production("image.bin");
    args.erase(args.begin(), args.begin() + 2);
    for (const std::string& port : ports) args.insert(args.begin(), {"--port", port});
    const auto serial = serialArgs();
    args.insert(args.end(), serial.begin(), serial.end());
    args.insert(args.end(), {"--baud", "115200", "--log", "chips.log"});
    return batch(args);
  }
  std::vector<std::unique_ptr<Process>> sims;
};

TEST_F(GangProgram, TwoRezozSimsProgramBothChipsWithDistinctSerials) {
  makeImages();
  const std::string a = startSim("a.bin"), b = startSim("b.bin");
  ASSERT_FALSE(a.empty() || b.empty());
  const Outcome r = gang({b, a});  // given in this order: a first
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  stopSims();
  // Each port's lines are marked with it, whole, in their own order.
  for (const std::string& port : {a, b}) {
    std::string own;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(port + ": ", 0) == 0) own += line.substr(port.size() + 2) + "\n";
    EXPECT_EQ(own.substr(own.find("compare\n")), "compare\nNo difference found\nEnd of file.\n") << r.out;
  }
  const std::string chipA = dir.read("a.bin"), chipB = dir.read("b.bin");
  const uint32_t serialA = numberAt(chipA, 0x100), serialB = numberAt(chipB, 0x100);
  EXPECT_EQ(std::set<uint32_t>({serialA, serialB}), (std::set<uint32_t>{1000, 1001}));
  EXPECT_TRUE(sameBytes(chipA, withSerial(image, serialA)));
  EXPECT_TRUE(sameBytes(chipB, withSerial(image, serialB)));
  // One log line a port, naming it and the chip's number.
  const std::string log = dir.read("chips.log");
  EXPECT_NE(log.find("\tresult=ok\tserial=" + std::to_string(serialA) + "\tport=" + a + "\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\tresult=ok\tserial=" + std::to_string(serialB) + "\tport=" + b + "\n"), std::string::npos)
      << log;
}

TEST_F(GangProgram, AFailingProgrammerStopsOnlyItsOwnChip) {
  makeImages();
  const std::string good = startSim("good.bin"), bad = startSim("bad.bin", {"--write-failure"});
  ASSERT_FALSE(good.empty() || bad.empty());
  const Outcome r = gang({bad, good});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  stopSims();
  EXPECT_NE(r.out.find(bad + ": Command file aborted.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(good + ": End of file.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("error: Not run to the end on: " + bad + "\n"), std::string::npos) << r.out;
  const std::string chip = dir.read("good.bin");
  EXPECT_TRUE(sameBytes(chip, withSerial(image, numberAt(chip, 0x100))));
  // The failed chip's number is gone for good: the log says where it went.
  const std::string log = dir.read("chips.log");
  EXPECT_NE(log.find("\tresult=aborted\tserial="), std::string::npos) << log;
  EXPECT_EQ(dir.read("serial.txt"), "1002\n");
  // A repeated port name gets its mark.
  const Outcome twice = batch({"--port", "sim:fast", "--port", "sim:fast", "-e", "rem"});
  EXPECT_EQ(twice.status, 0);
  EXPECT_NE(twice.out.find("sim:fast#2: End of file.\n"), std::string::npos) << twice.out;
}

// rezoz-batch with a pseudo-terminal for its controlling terminal and its
// output in files: the operator's side of --loop.
class OperatorTerminal {
 public:
  OperatorTerminal(const ScratchDirectory& dir, std::vector<std::string> argv) : dir_(dir) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const std::string slave = ::ptsname(master_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int tty = ::open(slave.c_str(), O_RDWR);  // the session's controlling terminal
      const int in = ::open("/dev/null", O_RDONLY);
      const int out = ::open(dir.file("loop.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (tty < 0 || in < 0 || out < 0 || ::chdir(dir.str().c_str()) != 0) ::_exit(126);
      ::ioctl(tty, TIOCSCTTY, 0);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~OperatorTerminal() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (master_ >= 0) ::close(master_);
  }
  // Waits for the `count`th appearance of `text` on the terminal.
  bool waitFor(const std::string& text, int count) {
    for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
      int seen = 0;
      for (size_t at = 0; (at = screen_.find(text, at)) != std::string::npos; at += text.size()) ++seen;
      if (seen >= count) return true;
      pollfd p{master_, POLLIN, 100};
      if (::poll(&p, 1, 100) > 0) {
        char buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) screen_.append(buf, static_cast<size_t>(n));
      }
    }
    return false;
  }
  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int wait() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    waited_ = true;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  std::string out() const { return dir_.read("loop.out"); }

 private:
  const ScratchDirectory& dir_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
  std::string screen_;
};

TEST_F(BatchProgram, LoopAsksForEachChipOnTheTerminal) {
  makeImages();
  auto loop = [&](const std::vector<std::string>& ports, const std::string& last) {
    std::vector<std::string> args = {kBatch, "--loop"};
    for (const std::string& port : ports) args.insert(args.end(), {"--port", port});
    const auto lines = production("image.bin");
    const auto serial = serialArgs();
    args.insert(args.end(), lines.begin() + 2, lines.end());
    args.insert(args.end(), serial.begin(), serial.end());
    OperatorTerminal t(dir, args);
    // A question that never comes ends the run here (killed as it goes).
    if (!t.waitFor("Next chip: Enter; q Enter to stop", 1)) return std::pair(-1, t.out());
    t.type("\n");
    if (!t.waitFor("Next chip: Enter; q Enter to stop", 2)) return std::pair(-1, t.out());
    t.type(last);
    const int status = t.wait();
    return std::pair(status, t.out());
  };
  const auto [quit, quitOut] = loop({"sim:fast"}, "q\n");
  EXPECT_EQ(quit, 0) << quitOut;
  EXPECT_NE(quitOut.find("Serial number 1000\n"), std::string::npos) << quitOut;
  EXPECT_NE(quitOut.find("Serial number 1001\n"), std::string::npos) << quitOut;
  EXPECT_TRUE(quitOut.ends_with("End of file.\n2 chips: 2 passed, 0 failed\n")) << quitOut;
  // Ctrl-C between chips ends the loop as cleanly, in a gang with a count a port.
  const auto [cut, cutOut] = loop({"sim:fast", "sim:fast"}, "\x03");
  EXPECT_EQ(cut, 0) << cutOut;
  EXPECT_NE(cutOut.find("sim:fast: 2 chips: 2 passed, 0 failed\nsim:fast#2: 2 chips: 2 passed, 0 failed\n"),
            std::string::npos)
      << cutOut;
  EXPECT_EQ(dir.read("serial.txt"), "1006\n");
  // Without a terminal there is no one to ask.
  const Outcome none = batch({"--loop", "--port", "sim:fast", "-e", "rem"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "error: --loop needs a terminal (/dev/tty) to ask for the next chip\n");
  EXPECT_EQ(none.out, "");
}

TEST_F(BatchProgram, PortsListsOnlyDevicesThatExist) {
  const Outcome r = batch({"--ports"});
  ASSERT_TRUE(r.status == 0 || r.status == 1) << r.out;
  if (r.status == 1) {
    EXPECT_EQ(r.out, "error: No serial ports found\n");
  }
  std::istringstream lines(r.status == 0 ? r.out : "");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) == 0) continue;  // a note on the port above
    const std::string path = line.substr(0, line.find(" -> "));
    EXPECT_TRUE(std::filesystem::exists(path)) << line;
    EXPECT_EQ(path.rfind("/dev/", 0), 0u) << line;
  }
}

TEST_F(BatchProgram, RezozSimWithStandardOutputClosedKeepsThePseudoTerminalOffIt) {
  // Without its descriptor 1 the pseudo-terminal would take it, and the path
  // printed there would go to the line as if the programmer had sent it.
  Process sim(dir,
              {"/bin/sh", "-c", "exec \"$0\" --idle-exit 60 >&-", std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim"},
              std::nullopt, "closed");
  const std::string fds = "/proc/" + std::to_string(sim.pid()) + "/fd/";
  std::error_code error;
  // Started once it holds the pseudo-terminal, on a descriptor above 2.
  bool started = false;
  for (auto end = std::chrono::steady_clock::now() + 60s; !started && std::chrono::steady_clock::now() < end;) {
    for (int fd = 0; fd < 8 && !started; ++fd)
      started = std::filesystem::read_symlink(fds + std::to_string(fd), error) == "/dev/ptmx";
    if (!started) std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(started);
  EXPECT_EQ(std::filesystem::read_symlink(fds + "1", error), "/dev/null") << error.message();
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.wait().status, 0);
}

// An adapter unplugged and plugged in again: the device behind the port's
// name goes away and comes back, and the next line talks to it again.
TEST_F(BatchProgram, APortThatHungUpComesBackForTheNextLine) {
  std::optional<Process> sim;
  auto plugIn = [&](const std::string& tag) {
    sim.emplace(dir, std::vector<std::string>{std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim", "--idle-exit", "60"},
                std::nullopt, tag);
    ASSERT_TRUE(sim->waitForOutput("\n")) << sim->out();
    std::string path = sim->out();
    path.resize(path.find('\n'));
    std::filesystem::remove(dir.path() / "port");
    std::filesystem::create_symlink(path, dir.path() / "port");
  };
  plugIn("sim1");
  Process p(dir, {kBatch, "--port", dir.file("port"), "--log", "chips.log", "-e", "set type 27c256", "-"}, std::nullopt,
            "batch");
  ASSERT_TRUE(p.writeInput("check\n"));
  ASSERT_TRUE(p.waitForOutput("check\n27C256 is clear\n")) << p.out();
  sim->signal(SIGTERM);
  EXPECT_EQ(sim->wait().status, 0);
  plugIn("sim2");
  ASSERT_TRUE(p.writeInput("check\n"));
  const std::string twice = "check\n27C256 is clear\ncheck\n27C256 is clear\n";
  EXPECT_TRUE(p.waitForOutput(twice)) << p.out();
  const Outcome r = p.wait();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(dir.read("chips.log").find("\tresult=ok\n"), std::string::npos);
  sim->signal(SIGTERM);
  EXPECT_EQ(sim->wait().status, 0);
}

}  // namespace
}  // namespace rz
