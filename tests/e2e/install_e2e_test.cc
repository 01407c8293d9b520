// The installed programs: a stripped install staged under a temporary
// DESTDIR, its rezoz-en run from there finding its help database in the
// installed data directory only, and the manual pages rendered by man.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "buffer/file_stream.h"
#include "buffer/help_database.h"
#include "core/configuration.h"
#include "testing/scratch_directory.h"
#include "tmux_session.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

// Single quotes for the shell, whatever the text holds.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs a shell command line with its output and errors caught in files.
Outcome shell(const std::string& command, const ScratchDirectory& scratch) {
  const fs::path out = scratch.path() / "out", err = scratch.path() / "err";
  const int raw = std::system((command + " >" + quoted(out.string()) + " 2>" + quoted(err.string())).c_str());
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

// The text with each run of blanks and line ends made one blank, as a
// justified page is read.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
  }
  return out;
}

// An unusual prefix: the compiled-in data directory cannot serve, only the
// one found from the program's own directory.
constexpr const char* kPrefix = "/opt/rezoz-e2e";

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchDirectory("rezoz-e2e-install");
    destdir_ = scratch_->path() / "dest";
    root_ = destdir_ / (kPrefix + 1);
    install_ = shell("DESTDIR=" + quoted(destdir_.string()) + " cmake --install " + quoted(REZOZ_BINARY_DIR) +
                         " --prefix " + kPrefix + " --strip",
                     *scratch_);
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out << install_.err; }

  static ScratchDirectory* scratch_;
  static fs::path destdir_, root_;
  static Outcome install_;
};

ScratchDirectory* InstalledTree::scratch_ = nullptr;
fs::path InstalledTree::destdir_, InstalledTree::root_;
Outcome InstalledTree::install_;

TEST_F(InstalledTree, ProgramsDataAndPagesWhereLinuxKeepsThem) {
  for (const char* file : {"bin/rezoz-en", "bin/rezoz-ru", "bin/rezoz-batch", "bin/rezoz-sim", "share/rezoz/rezoz.hlp",
                           "share/man/man1/rezoz.1", "share/man/man1/rezoz-en.1", "share/man/man1/rezoz-ru.1",
                           "share/man/man1/rezoz-batch.1"}) {
    EXPECT_TRUE(fs::is_regular_file(root_ / file)) << file;
  }
  EXPECT_FALSE(fs::exists(root_ / "bin/rezoz.hlp"));
  const Outcome sim = shell(quoted((root_ / "bin/rezoz-sim").string()) + " --help", *scratch_);
  EXPECT_EQ(sim.status, 0) << sim.err;
}

// Stripping cuts off the database the build appends to the programs, so the
// installed one must come from the data directory.
TEST_F(InstalledTree, HelpComesFromTheInstalledDataDirectory) {
  const fs::path program = root_ / "bin/rezoz-en";
  help::Database db;
  ASSERT_EQ(db.openAppended(FileStream::open(std::string(REZOZ_BINARY_DIR) + "/rezoz-en", "rb")), help::kOpened);
  ASSERT_EQ(db.openAppended(FileStream::open(program.string(), "rb")), help::kNoDatabase);

  const ScratchDirectory work("rezoz-e2e-install-work");
  const auto cfg = encodeConfiguration(Settings{}, "27C256");
  std::ofstream(work.path() / "rezoz.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
  ASSERT_FALSE(fs::exists(work.path() / "rezoz.hlp"));
  ASSERT_FALSE(fs::exists(program.parent_path() / "rezoz.hlp"));

  TmuxSession s(
      TmuxOptions{.command = {program.string()}, .env = {{"REZOZ_COM1", "sim:fast"}}, .workdir = work.path().string()});
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();
  s.sendKeys({"M-e"});
  ASSERT_TRUE(s.waitForText(1, 34, " ROM Editor ")) << s.screenDump();
  s.sendKeys({"F1"});
  ASSERT_TRUE(s.waitForText(2, 34, " ROM editor ")) << s.screenDump();
  EXPECT_TRUE(s.waitForText(3, 4, "║ The buffer of a memory device")) << s.screenDump();
  s.sendKeys({"Escape"});
  ASSERT_TRUE(s.waitForAnyText(" ADDR ")) << s.screenDump();
  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendText("y");
  const auto exit = s.waitForExit();
  ASSERT_TRUE(exit.has_value()) << s.screenDump();
  EXPECT_EQ(exit->status, 0);
}

// The installed batch runner programs a chip on the simulator from a work
// directory that holds only its files, and reads the configuration there.
TEST_F(InstalledTree, TheBatchRunnerRunsFromThere) {
  const ScratchDirectory work("rezoz-e2e-install-batch");
  const auto cfg = encodeConfiguration(Settings{}, "27C512");
  std::ofstream(work.path() / "rezoz.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
  work.write("image.bin", std::string(65536, 'R'));
  const Outcome r = shell("cd " + quoted(work.str()) + " && " + quoted((root_ / "bin/rezoz-batch").string()) +
                              " --port sim:fast --yes -e 'load image.bin' -e write -e compare",
                          *scratch_);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("compare\nNo difference found\nEnd of file.\n"), std::string::npos) << r.out;
  EXPECT_EQ(work.read("rezoz.cfg"), std::string(cfg.begin(), cfg.end()));  // read, never written
  EXPECT_FALSE(fs::exists(work.path() / "rezoz.par"));
}

// Each page renders without a warning, the edition names lead to the shared
// page, and it names the data directory the programs were built for.
TEST_F(InstalledTree, ManualPagesRenderWithoutWarnings) {
  ASSERT_EQ(shell("command -v man", *scratch_).status, 0) << "man (package man-db) is needed";
  const fs::path man = root_ / "share/man";
  const fs::path batch = man / "man1/rezoz-batch.1";
  struct Page {
    std::string command, name_line;
  } pages[] = {
      {"man --warnings -l " + quoted((man / "man1/rezoz.1").string()), "rezoz-en, rezoz-ru - control program"},
      {"man --warnings -l " + quoted(batch.string()), "rezoz-batch - program and verify chips"},
      {"MANPATH=" + quoted(man.string()) + " man --warnings rezoz-ru", "rezoz-en, rezoz-ru - control program"},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.command);
    const Outcome r = shell("MANWIDTH=80 MANPAGER=cat PAGER=cat " + p.command, *scratch_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("NAME"), std::string::npos) << r.out;
    EXPECT_NE(squeezed(r.out).find(p.name_line), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('@'), std::string::npos) << r.out;  // every placeholder filled
  }
  const Outcome page = shell("MANWIDTH=80 MANPAGER=cat man -l " + quoted((man / "man1/rezoz.1").string()), *scratch_);
  EXPECT_NE(page.out.find(installed_data_directories().installed), std::string::npos) << page.out;
}

}  // namespace
}  // namespace rz::test
