#include <string>
#include <utility>

#include "testing/fake_clock.h"
#include "texts/cp866.h"
#include "tui/tui_fixture.h"

namespace rz::test {
namespace {

class InputTest : public TuiTest {
 protected:
  int edit(std::string& text, int max, int mode, int cursor) {
    tui.openFramedWindow(5, 5, 70, 7, 0x78);
    tui.gotoInWindow(0, 0);
    int r = tui.inputLine(text, max, mode, cursor);
    tui.closeWindow();
    return r;
  }
};

TEST_F(InputTest, CharacterClassesAndCase) {
  struct Case {
    int mode;
    int cursor;
    std::string typed;
    std::string expect;
  } cases[] = {
      {4, 1, "1gA", "1a"},      // hexadecimal: g refused, A lowered
      {4, -0, "1gA", "1A"},     // the caller keeps the case
      {3, 0, "0789", "07"},     // octal
      {2, 0, "12.5x", "12.5"},  // decimal
      {5, 0, "a b", "a b"},     // any printable
  };
  for (const auto& c : cases) {
    std::string text = "old";
    type(c.typed);
    press(key::Enter);
    EXPECT_EQ(edit(text, 20, c.mode, c.cursor), 0);
    EXPECT_EQ(text, c.expect) << c.typed;
  }
}

TEST_F(InputTest, TypingReplacesAProposalUntilAnEditingKey) {
  std::string text = "*.bin";
  type("r");
  press(key::Enter);
  edit(text, 59, 1, -100);
  EXPECT_EQ(text, "r");
  text = "*.bin";
  press(key::Left);
  type("x");
  press(key::Enter);
  edit(text, 59, 1, -100);
  EXPECT_EQ(text, "*.bixn");
}

TEST_F(InputTest, OverwriteInsertAndLimits) {
  std::string text = "abcd";
  press(key::Left);
  press(key::Ins);  // to overwrite
  type("XYZ");      // d becomes X, then appends while shorter than the limit
  press(key::Enter);
  edit(text, 5, 1, -100);
  EXPECT_EQ(text, "abcXY");
  text = "abcd";
  press(key::Left);
  press(key::Backspace);
  press(key::Del);
  press(key::Enter);
  edit(text, 10, 1, -100);
  EXPECT_EQ(text, "ab");
}

TEST_F(InputTest, SpaceAsksForADirectoryListing) {
  std::string text = "/work/a";
  press(' ');
  EXPECT_EQ(edit(text, 59, 1, -100), 0);
  EXPECT_EQ(text, "/work/*.*");
  text = "rom";
  press(' ');
  edit(text, 59, 1, -100);
  EXPECT_EQ(text, "*.*");
}

TEST_F(InputTest, EscAndMouseCancel) {
  std::string text = "abc";
  type("zz");
  press(key::Esc);
  EXPECT_EQ(edit(text, 10, 1, -100), -1);
  tui.detectMouse();
  text = "abc";
  mouse(40, 20, true);
  mouse(40, 20, false);
  EXPECT_EQ(edit(text, 10, 1, -100), -1);
  // A double click on the field accepts.
  text = "abc";
  mouse(8, 6, true);
  mouse(8, 6, false);
  mouse(8, 6, true);
  mouse(8, 6, false);
  EXPECT_EQ(edit(text, 10, 1, -100), 0);
}

TEST_F(InputTest, FileNamesKeepTheirCaseAndGetTheExtension) {
  std::string text;
  type("ROM");
  press(key::Enter);
  tui.gotoXY(1, 1);
  EXPECT_EQ(tui.inputFileName(text, "256"), 0);
  EXPECT_EQ(text, "ROM.256");
  std::string path = "../rom";
  Tui::addDefaultExtension(path, "bin");
  EXPECT_EQ(path, "../rom");
  std::string plain = "rom";
  Tui::addDefaultExtension(plain, "bin");
  EXPECT_EQ(plain, "rom.bin");
  EXPECT_TRUE(Tui::hasWildcards("*.hex"));
  EXPECT_FALSE(Tui::hasWildcards("rom.hex"));
}

// Programs of both editions in one process: each shows the key texts of its
// own edition, whichever ran first.
TEST(ConfigBytesEditor, StatusLineIsThatOfEachProgramsEdition) {
  const std::pair<const Edition*, std::string> programs[] = {
      {&englishEdition(), " CR-Write data  ESC-Exit without writing"},
      {&russianEdition(), " CR-Запись  ESC-Выход без записи"_866},
      {&englishEdition(), " CR-Write data  ESC-Exit without writing"},
  };
  for (const auto& [edition, status] : programs) {
    SCOPED_TRACE(edition->id);
    FakeClock clock;
    ScriptedInput keys;
    RecordingSpeaker speaker;
    FakeHost host;
    Settings settings;
    Platform platform{clock, keys, nullptr, speaker, host, nullptr};
    Tui tui(platform, *edition, settings);
    uint16_t v[1] = {0};
    EXPECT_THROW(tui.editConfigBytes(40, 10, v, 1, 1, 0xFF), ScriptEnded);
    EXPECT_EQ(tui.cells().text(kScreenRows - 1, 0, static_cast<int>(status.size())), status);
  }
}

TEST_F(InputTest, ConfigBytesEditorSkipsDigitsTheMaskCannotChange) {
  // 12-bit mask in hexadecimal: the cursor starts on the second digit.
  uint16_t v[2] = {0x0123, 0x0FFF};
  type("ABC");
  press(key::Enter);
  EXPECT_EQ(tui.editConfigBytes(40, 10, v, 1, 2, 0x0FFF), 0);
  EXPECT_EQ(v[0], 0x0ABC);
  // Octal bytes with a 3-bit mask: every digit editable, values masked.
  uint16_t b[1] = {0x05};
  type("007");
  press(key::Esc);
  EXPECT_EQ(tui.editConfigBytes(54, 15, b, 0, 1, 7), 1);
  EXPECT_EQ(b[0], 0x07 & 7);
  // Right from the last digit moves to the first editable digit of the next line.
  uint16_t w[2] = {0, 0};
  type("12345");
  press(key::Enter);
  tui.editConfigBytes(40, 10, w, 1, 2, 0x0FFF);
  EXPECT_EQ(w[0], 0x0123);
  EXPECT_EQ(w[1], 0x0450);
  EXPECT_EQ(tui.openWindowCount(), 0);
}

// ---- What the key reader shows ------------------------------------------------

struct CountingDisplay : Display {
  void present(const CellScreen&) override { ++frames; }
  void invalidate() override { ++invalidations; }
  void follow(const CellScreen* screen) override { followed = screen; }
  int frames = 0;
  int invalidations = 0;
  const CellScreen* followed = nullptr;
};

TEST(KeyReaderFrames, KeysAlreadyTypedComeFirstAndABurstCostsOneFrame) {
  FakeClock clock;
  ScriptedInput keys;
  RecordingSpeaker speaker;
  FakeHost host;
  Settings settings;
  CountingDisplay display;
  Platform platform{clock, keys, &display, speaker, host, nullptr};
  {
    Tui tui(platform, englishEdition(), settings);
    EXPECT_EQ(display.followed, &tui.cells());  // the platform shows it at waits
    keys.text("abc").pause(1).key('d').resize().key('e');
    EXPECT_EQ(tui.readKey(), 'a');
    EXPECT_EQ(tui.readKey(), 'b');
    EXPECT_EQ(tui.readKey(), 'c');
    EXPECT_EQ(display.frames, 0);  // a paste: nothing drawn in between
    EXPECT_EQ(tui.readKey(), 'd');
    EXPECT_EQ(display.frames, 1);  // the burst is over: one frame while waiting
    EXPECT_EQ(tui.readKey(), 'e');
    EXPECT_EQ(display.invalidations, 1);  // a resize sends everything again
    tui.repaintTerminal();
    EXPECT_EQ(display.invalidations, 2);
  }
  EXPECT_EQ(display.followed, nullptr);
}

}  // namespace
}  // namespace rz::test
