/*
 * Drives the file dialog with scripted keys over a real directory tree and checks what it returns,
 * what it writes into the path and format, and what it draws. Keys are queued before the dialog
 * runs, because the call reads them until it finishes. A script that ends in a choice lets the
 * call return; a shorter one stops it with ScriptEnded while its windows are still open, so the
 * screen rows can be read. Two plain tests cover the pattern matching and path shortening on their
 * own.
 */
#include "tui/file_chooser.h"

#include <filesystem>
#include <fstream>

#include "texts/tui_texts.h"
#include "tui/tui_fixture.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

// The tests use relative names, so the fixture makes its own directory the current one. That
// setting is process-wide and has to be put back afterwards.
class FileChooserTest : public TuiTest {
 protected:
  FileChooserTest() {
    dir = fs::temp_directory_path() /
          ("rezoz-chooser-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an aborted run would add list entries and shift the counted Right presses.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    // sub must exist by now: ofstream creates no directories and would fail without a word.
    for (const char* n : {"ROM.HEX", "b.hex", "c.bin", "noext", "sub/inner.hex"}) std::ofstream(dir / n) << "x";
    previous = fs::current_path();
    fs::current_path(dir);
  }
  ~FileChooserTest() override {
    // Leave the directory before deleting it, so the process is not left in one that is gone.
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  std::string base() const { return ""; }
  fs::path dir, previous;
};

// Swallows only ScriptEnded. It also returns quietly if f finishes by itself, so the checks after
// it must show that the dialog was still open.
template <typename F>
void untilWaiting(F&& f) {
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

TEST(FilePattern, MatchesAsOnDos) {
  // "*.*" takes names without a dot, as on DOS, while "?" stands for exactly one character:
  // "a?c.*" takes abc.hex but not abcd.hex.
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {{"ROM.HEX", "*.hex", true}, {"rom.bin", "*.hex", false}, {"noext", "*.*", true},
               {"a.b.hex", "*.hex", true}, {"abc.hex", "a?c.*", true},  {"abcd.hex", "a?c.*", false},
               {"noext", "*.hex", false},  {"x.256", "*.256", true},    {"data", "*", true}};
  for (const auto& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(FilePattern, LeaveParent) {
  std::string p = "/work/sub/../";
  leaveParent(p);
  EXPECT_EQ(p, "/work/");
  // A leading ".." has no directory before it to cancel, so the path must stay as it is.
  std::string top = "../x";
  leaveParent(top);
  EXPECT_EQ(top, "../x");
}

TEST_F(FileChooserTest, TypedNameGetsTheExtensionWithoutBrowsing) {
  std::string path;
  type("rom");
  press(key::Enter);
  EXPECT_EQ(fileDialogPlain(tui, "Load file", path, "256"), 0);
  EXPECT_EQ(path, "rom.256");
  EXPECT_EQ(tui.openWindowCount(), 0);
}

TEST_F(FileChooserTest, EmptyNameProposesTheExtensionAndBrowsesMatches) {
  std::string path;
  untilWaiting([&] {
    press(key::Enter);
    fileDialogPlain(tui, "Load file", path, "hex");
  });
  // The browse window lists the two matching files (case ignored) and the subdirectories.
  bool hasRom = false, hasB = false, hasSub = false, hasUp = false, hasBin = false;
  for (int r = 7; r <= 14; ++r) {
    std::string line = row(r);
    hasRom |= line.find("ROM.HEX") != std::string::npos;
    hasB |= line.find("b.hex") != std::string::npos;
    hasSub |= line.find("sub/") != std::string::npos;
    hasUp |= line.find("../") != std::string::npos;
    hasBin |= line.find("c.bin") != std::string::npos;
  }
  EXPECT_TRUE(hasRom && hasB && hasSub && hasUp);
  EXPECT_FALSE(hasBin);
}

TEST_F(FileChooserTest, ChoosingAFileAndWalkingDirectories) {
  // Entries: ROM.HEX, b.hex (files), ../, sub/ (directories, sorted).
  std::string path = base() + "*.hex";
  press(key::Enter);  // accept the pattern
  press(key::Right);
  press(key::Right);
  press(key::Right);  // sub/
  press(key::Enter);  // into sub: inner.hex, ../
  press(key::Right);  // ../
  press(key::Enter);  // back up
  // The list starts at ROM.HEX again, so one Right reaches b.hex. The result must not keep a
  // "sub/../" from the detour.
  press(key::Right);  // b.hex
  press(key::Enter);
  EXPECT_EQ(fileDialogPlain(tui, "Load file", path, "hex"), 0);
  EXPECT_EQ(path, base() + "b.hex");
  EXPECT_EQ(tui.openWindowCount(), 0);
}

TEST_F(FileChooserTest, TabSwitchesTheFormatAndLeavesTheName) {
  std::string path = "name";
  uint16_t format = kShowFormat;
  untilWaiting([&] {
    press(key::Tab);
    fileDialog(tui, "Save file", path, "bin", format);
  });
  EXPECT_NE(row(6).find("HEX   "), std::string::npos);
  EXPECT_NE(row(6).find("File format:"), std::string::npos);
  EXPECT_NE(row(8).find("TAB - Select file format"), std::string::npos);
  EXPECT_NE(row(7).find("name"), std::string::npos);
  while (tui.openWindowCount() > 0) tui.closeWindow();
  // The interrupted run left windows open; both they and the key queue are emptied before the
  // dialog is run again.
  keys.clear();
  press(key::Tab);
  press(key::Tab);
  press(key::Tab);
  press(key::Enter);
  EXPECT_EQ(fileDialog(tui, "Save file", path, "bin", format), 0);
  // The format bit is added to kShowFormat, while the extension still comes from the "bin"
  // argument.
  EXPECT_EQ(format, kShowFormat | kHexFormat);
  EXPECT_EQ(path, "name.bin");
}

// The format label and the format name share the first line: a blank must
// part them in both editions.
class FormatLine : public TuiTest {
 public:
  explicit FormatLine(const Edition& e) : TuiTest(e) {}
  // The empty body makes the class concrete, so a test can build one per edition as a plain
  // object.
  void TestBody() override {}
  std::string firstLine() {
    std::string path = "name";
    uint16_t format = kShowFormat;
    untilWaiting([&] { fileDialog(tui, "Save file", path, "bin", format); });
    return row(tui.currentWindow().top + 1);
  }
};

TEST(FileChooserFormatLine, LabelAndNameStayApartInBothEditions) {
  for (const Edition* edition : {&englishEdition(), &russianEdition()}) {
    const std::string line = FormatLine(*edition).firstLine();
    const size_t name = line.find("Binary");
    ASSERT_NE(name, std::string::npos) << line;
    const std::string label = edition->tui->fileFormat;
    const size_t at = line.find(label);
    ASSERT_NE(at, std::string::npos) << line;
    // Strictly less: a 12-character label at column 5 ends before column 17, so the name may start
    // at 18 at the earliest.
    EXPECT_LT(at + label.size(), name) << line;
    EXPECT_EQ(line[name - 1], ' ') << line;
  }
}

TEST_F(FileChooserTest, SpaceAsksForEveryName) {
  std::string path = base() + "c";
  untilWaiting([&] {
    press(' ');
    fileDialogPlain(tui, "Load file", path, "bin");
  });
  bool sawNoExt = false;
  for (int r = 7; r <= 14; ++r) sawNoExt |= row(r).find("noext") != std::string::npos;
  EXPECT_TRUE(sawNoExt);
}

TEST_F(FileChooserTest, DriveLettersAndMissingDirectoriesAreDirectoryErrors) {
  for (std::string bad : {std::string("X:*.hex"), std::string("missing/*.hex")}) {
    std::string path = bad;
    press(key::Enter);
    untilWaiting([&] { fileDialogPlain(tui, "Load file", path, "hex"); });
    // With one Enter queued the script ends while the error box is up; the second pass adds a key
    // to close it and gets the return value.
    EXPECT_NE(row(13).find("Directory error !"), std::string::npos) << bad;
    while (tui.openWindowCount() > 0) tui.closeWindow();
    keys.clear();
    press(key::Enter);  // the key that closes the error box
    press(key::Enter);
    path = bad;
    EXPECT_EQ(fileDialogPlain(tui, "Load file", path, "hex"), -1);
    // A failed dialog must hand the caller's path back unchanged.
    EXPECT_EQ(path, bad);
    keys.clear();
  }
}

}  // namespace
}  // namespace rz::test
