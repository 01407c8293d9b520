// The built rezoz-batch run as a process in a scratch directory: programming
// and verifying on the simulator, its exit statuses, the listing, the
// Russian texts, the production log, S-records for srec_cat, standard input,
// the confirmations, Ctrl-C, and the real serial path through rezoz-sim on a
// pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testing/scratch_directory.h"

namespace rz {
namespace {

using namespace std::chrono_literals;

const std::string kBatch = std::string(REZOZ_BINARY_DIR) + "/rezoz-batch";

struct Outcome {
  int status = -1;
  std::string out, err;
};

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
    if (!input && ::pipe(pipeEnds) != 0) return;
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
  bool writeInput(const std::string& text) const {
    return ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  Outcome wait() {
    closeInput();
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    waited_ = true;
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), out(), dir_.read(tag_ + ".err")};
  }

 private:
  const ScratchDirectory& dir_;
  std::string tag_;
  int input_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
};

std::string bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Images compared without printing 32 KB of bytes.
::testing::AssertionResult sameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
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
  static std::vector<std::string> production(const std::string& file) {
    return {"--port", "sim:fast", "-e", "set type 27c256", "-e", "set noask", "-e", "load " + file, "-e", "write",
            "-e", "compare"};
  }

  ScratchDirectory dir{"rezoz-batch"};
  std::string image = bytes(32768, 7);
};

TEST_F(BatchProgram, ProgramsAndVerifiesAChipInOneLine) {
  makeImages();
  const Outcome r = batch(production("image.hex"));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "set type 27c256\nset noask\nload image.hex\nwrite\ncompare\nNo difference found\nEnd of file.\n");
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
  EXPECT_NE(r.out.find(std::string("compare\n") + first + last + "Total of 2 differences found\nCommand file aborted.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("rem never reached"), std::string::npos);
}

// A PAL16L8 whose pin 19 is /(2 & 3), its other outputs never enabled: the
// line vectors checks every vector against the programmed chip and shows
// each failing one with the response; a run without vectors stops.
TEST_F(BatchProgram, TheVectorsLineChecksTheLoadedTestVectors) {
  const std::string design =
      "\x02PAL16L8*QF2048*QP20*QV3*F0*L0 " + std::string(32, '1') + "*L32 01110111111111111111111111111111*";
  dir.write("good.jed", design + "V1 011000000N0XXXXXXXLN*V2 001000000N0XXXXXXXHN*V3 110000000N0XXXXXXXHN*\x03" "0000");
  dir.write("bad.jed", design + "V1 011000000N0XXXXXXXLN*V2 001000000N0XXXXXXXLN*V3 110000000N0XXXXXXHHN*\x03" "0000");
  auto run = [&](const std::string& file, const char* more = "rem after") {
    return batch({"--port", "sim:fast", "--yes", "-e", "set type PAL16L8", "-e", "load " + file, "-e", "write", "-e",
                  "Vectors", "-e", more});
  };
  const Outcome good = run("good.jed");
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("Vectors\n Ok  \nrem after\nEnd of file.\n"), std::string::npos) << good.out;

  const Outcome bad = run("bad.jed");
  EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
  EXPECT_NE(bad.out.find(
            "error: Test vector failed\nerror: V0002 001000000N00000000LN\nerror: 001000000N00000000HN\n"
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
  const Outcome port = batch({"--port", "/dev/ttyNOPE", "-e", "set type 27c256"});
  EXPECT_EQ(port.status, 2);
  EXPECT_EQ(port.err, "error: Can't open /dev/ttyNOPE: No such file or directory\n");
  EXPECT_EQ(port.out, "");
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

TEST_F(BatchProgram, ListsTheDevicesThatMatchAWildcard) {
  const Outcome r = batch({"--list", "27c5*"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("27C512         EPROM    Intel          64k*8\n"), std::string::npos) << r.out;
  const Outcome more = batch({"--list", "*27C5*"});
  EXPECT_NE(more.out.find("Am27C512       EPROM    AMD            64k*8\n"), std::string::npos) << more.out;
  EXPECT_NE(more.out.find("\nM27C512        EPROM    SGS-Thomson    64k*8\n"), std::string::npos) << more.out;
  const Outcome none = batch({"--list", "zz*"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "error: No device matches zz*\n");
}

TEST_F(BatchProgram, TheRussianEditionSpeaksUtf8) {
  const Outcome r = batch({"--ru", "--port", "sim:fast", "-e", "set type 27c256", "-e", "check", "-e", "set type xyz"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("check\n27C256 чистая\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("error: Неизвестный тип: xyz\nКомандный файл прерван.\n"), std::string::npos) << r.out;
}

// CRC-32 by an independent tool: gzip ends its stream with the CRC of the
// data, low byte first.
uint32_t gzipCrc32(const ScratchDirectory& dir, const std::string& file) {
  const std::string gz = file + ".crc.gz";
  std::system(("cd '" + dir.str() + "' && gzip -c " + file + " > " + gz).c_str());
  const std::string z = dir.read(gz);
  if (z.size() < 8) return 0;
  uint32_t crc = 0;
  for (int i = 3; i >= 0; --i) crc = crc << 8 | static_cast<uint8_t>(z[z.size() - 8 + static_cast<size_t>(i)]);
  return crc;
}

TEST_F(BatchProgram, TheLogGetsOneLinePerRunWithTheLoadedFilesCrc) {
  makeImages();
  auto args = production("image.hex");
  args.insert(args.end(), {"--log", "chips.log"});
  ASSERT_EQ(batch(args).status, 0);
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
  EXPECT_EQ(line.substr(19, 2), "Z\t");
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
    EXPECT_EQ(text.find(std::string("\nS") + (name[6] == '9' ? '1' : name[6] == '8' ? '2' : '3')), text.find('\n'));
    ASSERT_EQ(shell(std::string("srec_cat ") + name + " -o back.bin -binary"), 0);
    EXPECT_TRUE(sameBytes(dir.read("back.bin"), image));
  }
  ASSERT_EQ(shell("srec_cat out.hex -intel -o back.bin -binary"), 0);
  EXPECT_TRUE(sameBytes(dir.read("back.bin"), image));
  EXPECT_TRUE(sameBytes(dir.read("out.dat"), image));
}

TEST_F(BatchProgram, LoadsTellTheirFormatByContent) {
  // S-records from srec_cat, and a binary image that starts with a colon.
  std::string colon = image;
  colon[0] = ':';
  dir.write("colon.bin", colon);
  dir.write("image.bin", image);
  ASSERT_EQ(shell("srec_cat image.bin -binary -o image.srec"), 0);
  for (const auto& [file, expected] : {std::pair<std::string, std::string>{"image.srec", image}, {"colon.bin", colon}}) {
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

TEST_F(BatchProgram, LinesFromStandardInputAfterTheOptionsLines) {
  makeImages();
  const Outcome r = batch({"--port", "sim:fast", "-e", "set type 27c256", "-"},
                          "set noask\n\n   \nLOAD image.hex\r\nwrite\ncompare\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "set type 27c256\nset noask\nLOAD image.hex\nwrite\ncompare\nNo difference found\nEnd of file.\n");
}

// A script that drives the programmer line by line sees each answer before
// it sends the next line.
TEST_F(BatchProgram, StandardInputRunsEachLineAsItComes) {
  Process p(dir, {kBatch, "--port", "sim:fast", "-"}, std::nullopt);
  ASSERT_TRUE(p.writeInput("set type 27c256\ncheck\n"));
  EXPECT_TRUE(p.waitForOutput("check\n27C256 is clear\n")) << p.out();
  ASSERT_TRUE(p.writeInput("rem done\n"));
  const Outcome r = p.wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "set type 27c256\ncheck\n27C256 is clear\nrem done\nEnd of file.\n");
}

TEST_F(BatchProgram, AConfirmationWithoutYesAbortsTheRun) {
  makeImages();
  const std::vector<std::string> lines = {"--port", "sim:fast", "-e", "set type 27c256", "-e", "load image.hex",
                                          "-e", "write"};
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
  ASSERT_TRUE(p.waitForOutput("Are you sure ? yes\n")) << p.out();
  p.signal(SIGINT);
  const Outcome r = p.wait();
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Command file aborted.\nInterrupted.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("rem never reached"), std::string::npos);
  EXPECT_NE(dir.read("chips.log").find("\tresult=interrupted\n"), std::string::npos);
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
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.wait().status, 0);
}

}  // namespace
}  // namespace rz
