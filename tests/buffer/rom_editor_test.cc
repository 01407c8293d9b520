/*
 * Drives a RomEditor with queued key presses and mouse clicks, then checks the screen cells, the
 * cursor and the bytes left in the buffer. A rig joins a scripted Tui, a buffer store over a
 * hand-made device and a fake host; a test queues input, calls run() and looks at the state in
 * which the editor stopped. run() gives kStopped when the script is used up inside the editor, 0
 * after Esc, or the key that left it. The editor object lives across runs, so a later run goes on
 * from the same cursor, view and block markers. Typed edits sit in the store's window until
 * flushed, which is why buffer checks go through bytes() and byte().
 */
#include "buffer/rom_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "buffer_fixture.h"
#include "headless/harness.h"
#include "shell/app.h"
#include "testing/editor_screen.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "texts/buffer_texts.h"
#include "texts/edition.h"
#include "texts/romed_texts.h"
#include "tui/tui.h"

namespace rz {
namespace {

// Stands in for the shell around the editor. The five range commands log to one list, so a test
// can check their order across kinds as well as their arguments.
class FakeRomHost : public RomEditorHost {
 public:
  // The end is exclusive: a block marked from 0x10 to 0x1F arrives here as 0x10 and 0x20.
  struct Range {
    std::string what;
    int32_t start, end;
  };
  void drawFrameTitles() override { ++titles; }
  // The key is logged before the callback runs, and the callback's result goes back to the editor.
  // Without a callback the answer is 0.
  int runCommandKey(uint16_t key) override {
    commandKeys.push_back(key);
    return onCommand ? onCommand(key) : 0;
  }
  int readRange(int32_t s, int32_t e) override { return record("read", s, e); }
  int programRange(int32_t s, int32_t e) override { return record("program", s, e); }
  int compareRange(int32_t s, int32_t e) override { return record("compare", s, e); }
  int testRange(int32_t s, int32_t e) override { return record("test", s, e); }
  int printRange(int32_t s, int32_t e) override { return record("print", s, e); }

  int record(const char* what, int32_t s, int32_t e) {
    ranges.push_back({what, s, e});
    return -1;
  }
  int titles = 0;
  std::vector<uint16_t> commandKeys;
  std::function<int(uint16_t)> onCommand;
  std::vector<Range> ranges;
};

// What the editor's screen is built on: a store over a hand-made device.
struct RomEditorParts {
  testing::StoreRig buf;
  RecordingUi ui;
  // Takes buf and ui, so it must stay declared after them: members are built in declaration order.
  ImageFiles files{buf.store, buf.dev, buf.settings, ui, buf.errors, kBufferTextsEn};
};

// A Tui on the scripted platform, a store over a hand-made device and the editor.
struct EditorRig : RomEditorParts, EditorScreen<EditorRig> {
  // RomEditorParts has to be the first base, because EditorScreen's constructor already takes
  // buf.settings from it. For the same reason editor is the last member: it is handed flags and
  // host, which must exist by then.
  explicit EditorRig(const RomEditorTexts& texts = kRomEditorTextsEn)
      : EditorScreen(englishEdition(), buf.settings),
        editor(tui, buf.store, files, buf.dev, buf.settings, flags, host, texts) {}

  // A failed ASSERT here returns from select() alone and not from the calling test, which then
  // runs on with whatever device was there.
  void select(uint32_t size, int width = 8, uint8_t blank = 0xFF, DeviceKind kind = kEprom, int32_t base = 0) {
    ASSERT_EQ(buf.select(size, width, blank, kind, base), 0);
  }
  // Queues the keys without running the editor. The digits are read in the radix of the display
  // mode at the time they are handled, so the same text means another address in octal.
  EditorRig& goTo(const std::string& address) { return press(key::alt('G')).type(address).press(key::Enter); }
  uint16_t run() {
    return untilStopped([this] { return editor.rom_editor(); });
  }
  // The buffer as another reader sees it: edits flushed first, and the window
  // read back afterwards so that the work area still mirrors it.
  std::vector<uint8_t> bytes(int32_t a, size_t n) {
    buf.store.buf_flush();
    auto out = buf.get(a, n);
    buf.store.buf_read(buf.store.window_base(), buf.store.window_size());
    return out;
  }
  uint8_t byte(int32_t a) { return bytes(a, 1)[0]; }

  // Shared with the editor: tests set request bits here, and the editor clears them once it has
  // redrawn.
  uint16_t flags = editorShown;
  FakeRomHost host;
  RomEditor editor;
};

// Values wrap modulo 256. ascending(16, 'A') gives 0x41 to 0x50, which is readable both as hex
// digits and in the ASCII column.
std::vector<uint8_t> ascending(int n, uint8_t from = 0) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(from + i);
  return v;
}

// ---------------------------------------------------------------- screen

TEST(RomEditorScreen, FrameHeaderLinesAndStatusOfAnEightBitDevice) {
  EditorRig r;
  r.select(32768);
  r.buf.put(0, ascending(16, 'A'));
  EXPECT_EQ(r.run(), kStopped);

  // Mind the argument order: row() takes the row first, then column and length, while at(), attr()
  // and click() take the column first. The two corner cells put the frame on rows 1 to 23, with
  // the status line below it on row 24.
  const CellScreen& cells = r.tui.cells();
  EXPECT_EQ(cells.at(0, 1).ch, 0xDA);
  EXPECT_EQ(cells.at(79, 23).ch, 0xD9);
  EXPECT_EQ(r.row(1, 34, 12), " ROM Editor ");
  EXPECT_EQ(r.attr(34, 1), r.tui.colour(titleColour));
  EXPECT_EQ(r.host.titles, 1);
  EXPECT_EQ(r.row(2, 5, 12), "Ofs:000000  ");
  EXPECT_EQ(r.row(3, 2, 6), " ADDR ");
  EXPECT_EQ(r.row(3, 9, 47), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
  EXPECT_EQ(r.row(3, 57, 18), "  0123456789ABCDEF");
  EXPECT_EQ(r.row(4, 2, 6), "000000");
  EXPECT_EQ(r.row(4, 9, 47), "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50");
  EXPECT_EQ(r.row(4, 59, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(r.row(5, 9, 5), "FF FF");
  // Data lines fill rows 4 to 22, so the last one starts at 18 * 16 = 288 = 0x120.
  EXPECT_EQ(r.row(22, 2, 6), "000120");  // 19 lines
  EXPECT_EQ(r.attr(12, 5), r.tui.colour(editorTextColour));
  EXPECT_EQ(r.attr(9, 4), r.tui.colour(editorMarkColour));  // the cursor's cell
  EXPECT_EQ(r.cursorCol(), 9);
  EXPECT_EQ(r.cursorRow(), 4);
  EXPECT_EQ(r.row(24, 0, 73), " Alt: W-Byte/Word  M-Hex/Oct  G-Goto to Address  F10-Clear buffer  X-Exit");
}

// Header, first line and cursor column of every display mode.
TEST(RomEditorScreen, TheSixLayouts) {
  // Reading the rows against each other, adding 1 to the mode turns octal into hex, adding 4 turns
  // bytes into words, and adding 2 puts the cursor in the ASCII column. Words are shown low byte
  // first in memory: 41 42 becomes 0x4241, or 041101 in octal. The ASCII header starts two columns
  // left of its text because of its two leading blanks.
  struct Case {
    uint16_t mode;
    int headerCol;
    std::string header;
    int lineCol;
    std::string line;
    std::string offset;
    int cursorCol;
  } cases[] = {
      {0, 2, "  ADDR   000 001 002", 2, "00000000 101 102 103", "00000000", 11},
      {1, 2, " ADDR  00 01 02", 2, "000000 41 42 43", "000000  ", 9},
      {3, 57, "  0123456789ABCDEF", 59, "ABCDEFGHIJKLMNOP", "000000  ", 59},
      {4, 2, "  ADDR      000    002", 2, "00000000 041101 042103", "00000000", 11},
      {5, 2, " ADDR    00   02", 2, "000000 4241 4443", "000000  ", 9},
      {7, 49, "  0123456789ABCDEF", 51, "ABCDEFGHIJKLMNOP", "000000  ", 51},
  };
  for (const Case& c : cases) {
    EditorRig r;
    r.select(4096);
    r.buf.settings.display_mode = c.mode;
    r.buf.put(0, ascending(16, 'A'));
    r.run();
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(r.row(3, c.headerCol, static_cast<int>(c.header.size())), c.header);
    EXPECT_EQ(r.row(4, c.lineCol, static_cast<int>(c.line.size())), c.line);
    EXPECT_EQ(r.row(2, 9, 8), c.offset);
    EXPECT_EQ(r.cursorCol(), c.cursorCol);
  }
}

// ---------------------------------------------------------------- digit template

TEST(RomEditorDigits, TheTemplateDecidesWhereTheCursorGoesAndWhatATypedDigitStores) {
  // A template entry is the mask of bits one screen column can edit, and 0 marks a column the
  // cursor skips. An octal byte is 3, 7, 7, that is 2 + 3 + 3 bits. A typed digit is masked, then
  // shifted into place: in a 14-bit word '7' & 3 = 3 lands at bit 12, giving 0x3000, so byte 0 is
  // 0x00 and byte 1 is 0x30. With 12-bit bytes the high byte has one digit, so the pattern repeats
  // per word instead of per byte.
  struct Case {
    const char* name;
    int width;
    uint16_t mode;
    std::vector<uint8_t> templ;
    std::vector<int> columns;  // the cursor's column from the line start on, step by step with Right
    char typed;                // typed at the first editable digit of a zero buffer
    uint8_t low, high;         // bytes 0 and 1 afterwards
  } cases[] = {
      {"8-bit hex bytes", 8, 1, {15, 15, 0, 15, 15, 0}, {9, 10, 12, 13}, 'c', 0xC0, 0x00},
      {"4-bit hex bytes", 4, 1, {0, 15, 0, 0, 15, 0}, {10, 13, 16}, 'F', 0x0F, 0x00},
      {"8-bit octal bytes", 8, 0, {3, 7, 7, 0, 3, 7, 7, 0}, {11, 12, 13, 15}, '7', 0xC0, 0x00},
      {"14-bit hex words", 14, 5, {3, 15, 15, 15, 0}, {9, 10, 11, 12, 14}, '7', 0x00, 0x30},
      {"12-bit hex words", 12, 5, {0, 15, 15, 15, 0}, {10, 11, 12, 15}, 'F', 0x00, 0x0F},
      {"16-bit octal words", 16, 4, {1, 7, 7, 7, 7, 7, 0}, {11, 12, 13, 14, 15, 16, 18}, '7', 0x00, 0x80},
      {"12-bit hex bytes", 12, 1, {15, 15, 0, 0, 15, 0}, {9, 10, 13, 15}, 'F', 0xF0, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRig r;
    r.select(4096, c.width, 0x00);
    r.buf.settings.display_mode = c.mode;
    r.run();
    const RomEditor::Template t = r.editor.digitTemplate(false);
    // The value array can be longer than the pattern, so the comparison stops at the period.
    EXPECT_EQ(std::vector<uint8_t>(t.value.begin(), t.value.begin() + t.period), c.templ);
    // The run before this one had no input and gives the starting column. Each Right then gets its
    // own run, as the cursor can be read only when the editor has stopped.
    std::vector<int> seen{r.cursorCol()};
    for (size_t i = 1; i < c.columns.size(); ++i) {
      r.press(key::Right);
      r.run();
      seen.push_back(r.cursorCol());
    }
    EXPECT_EQ(seen, c.columns);
    // Home returns to the first editable digit of the line, which need not be its first column: 10
    // instead of 9 for 4-bit bytes. Esc ends the editor, so this run returns 0 instead of
    // kStopped.
    r.press(key::Home).press(static_cast<uint16_t>(c.typed)).press(key::Esc);
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.byte(0), c.low);
    EXPECT_EQ(r.byte(1), c.high);
  }
}

TEST(RomEditorDigits, DigitsOutsideTheRadixAreIgnoredAndEditsAreEchoed) {
  EditorRig r;
  r.select(4096, 8, 0x00);
  r.buf.settings.display_mode = 0;  // octal
  // 8, g and 9 are dropped without moving the cursor, so 377 fills byte 0 with 0xFF and leads on
  // to byte 1. Tab has no effect on the edit in octal: the 1 becomes the top digit of byte 1, 1 <<
  // 6 = 0x40, shown as 100. In an ASCII column it would have stored 0x31.
  r.type("8g9").type("377").press(key::Tab).type("1");
  EXPECT_EQ(r.run(), kStopped);
  EXPECT_EQ(r.row(4, 11, 7), "377 100");
  EXPECT_EQ(r.row(2, 9, 8), "00000001");
  r.press(key::Esc);
  r.run();
  EXPECT_EQ(r.byte(0), 0xFF);
  EXPECT_EQ(r.byte(1), 0x40);
}

// ---------------------------------------------------------------- keys

// Each case starts a fresh 32 KB editor with the cursor at address 0.
TEST(RomEditorKeys, Movement) {
  // The numbers follow from 19 visible lines of 16 bytes. A page is 19 * 16 = 0x130, and the
  // lowest view of 32 KB starts at 0x7FF0 - 0x120 = 0x7ED0. In hex, byte n begins at column 9 +
  // 3n, so the second digit of byte 15 is at 55. Octal bytes begin at 11 + 4n, which puts byte 2
  // at 19. Hex words begin at 9 + 5n, which puts the word at address 2 at 14.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int32_t address;
    int32_t top;
    int col;
  } cases[] = {
      {"Right wraps to the next line", {key::End, key::Right}, 0x10, 0, 9},
      {"Left at the very start stays", {key::Left}, 0, 0, 9},
      {"End", {key::End}, 0x0F, 0, 55},
      {"Enter goes to End from the first column, then back", {key::Enter}, 0x0F, 0, 55},
      {"Enter twice", {key::Enter, key::Enter}, 0, 0, 9},
      {"Space to the next cell", {key::Right, key::Space}, 1, 0, 12},
      {"Down at the bottom scrolls one line", std::vector<uint16_t>(19, key::Down), 0x130, 0x10, 9},
      {"Up at the top stays", {key::Up}, 0, 0, 9},
      {"PgDn", {key::PgDn}, 0x130, 0x130, 9},
      {"PgUp at the top goes to row 0", {key::Down, key::PgUp}, 0, 0, 9},
      {"Ctrl+PgDn", {key::CtrlPgDn}, 0x7FF0, 0x7ED0, 9},
      {"Ctrl+PgUp", {key::CtrlPgDn, key::CtrlPgUp}, 0, 0, 9},
      {"Right at the very end stays", {key::CtrlPgDn, key::End, key::Right}, 0x7FFF, 0x7ED0, 55},
      {"Left wraps back and scrolls", {key::PgDn, key::Up, key::Home, key::Left}, 0x11F, 0x110, 55},
      {"Tab to the ASCII column and back", {key::Right, key::Tab}, 0, 0, 59},
      {"Alt+M keeps the byte", {key::Space, key::Space, key::alt('M')}, 2, 0, 19},
      {"Alt+W takes the word", {key::Space, key::Space, key::Space, key::alt('W')}, 2, 0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRig r;
    r.select(32768);
    for (uint16_t k : c.keys) r.press(k);
    EXPECT_EQ(r.run(), kStopped);
    EXPECT_EQ(r.editor.cursorAddress(), c.address);
    EXPECT_EQ(r.editor.topAddress(), c.top);
    EXPECT_EQ(r.cursorCol(), c.col);
  }
}

// 32 bytes make two lines, fewer than the screen holds, so the paging keys move the cursor between
// rows 4 and 5 and the top address stays 0.
TEST(RomEditorKeys, ATinyDeviceShowsItsTwoLinesAndDoesNotScroll) {
  EditorRig r;
  r.select(32);
  r.press(key::PgDn);
  r.run();
  EXPECT_EQ(r.editor.mainRows(), 2);
  EXPECT_EQ(r.row(4, 2, 6), "000000");
  EXPECT_EQ(r.row(5, 2, 6), "000010");
  EXPECT_EQ(r.row(6, 1, 78), std::string(78, ' '));
  EXPECT_EQ(r.editor.topAddress(), 0);
  EXPECT_EQ(r.cursorRow(), 5);
  r.press(key::CtrlPgDn).press(key::Down).press(key::End).press(key::Right);
  r.run();
  EXPECT_EQ(r.editor.topAddress(), 0);
  EXPECT_EQ(r.editor.cursorAddress(), 0x1F);
}

TEST(RomEditorKeys, APartialLastLineShowsOnlyItsBytes) {
  EditorRig r;
  r.select(1032, 14, 0xFF, kPic);  // a PIC: 512 words and 4 ID words
  r.press(key::CtrlPgDn).press(key::End).press(key::Right);
  r.run();
  // 1032 bytes are 64 full lines and 8 bytes more, so the last line starts at 0x400 and the view
  // at 0x400 - 0x120 = 0x2E0.
  EXPECT_EQ(r.editor.topAddress(), 0x2E0);
  EXPECT_EQ(r.row(22, 2, 6), "000400");
  EXPECT_EQ(r.row(22, 9, 20), "3FFF 3FFF 3FFF 3FFF ");
  EXPECT_EQ(r.row(22, 29, 20), std::string(20, ' '));
  EXPECT_EQ(r.editor.cursorAddress(), 0x406);
  // The fourth word starts at 9 + 3 * 5 = 24 and its last digit is at 27. Right has nowhere to go
  // from there, although the screen line continues.
  EXPECT_EQ(r.cursorCol(), 27);
}

TEST(RomEditorKeys, GoToAddressIsClampedToTheDevice) {
  EditorRig r;
  r.select(32768);
  // Too large an address becomes the last byte, and the view stops at the last full screen, so the
  // cursor is on row 22 instead of the top line. Go to lands on the first digit, 9 + 15 * 3 = 54,
  // whereas End takes the second one, at 55.
  r.goTo("fffff");
  r.run();
  EXPECT_EQ(r.row(2, 9, 6), "007FFF");
  EXPECT_EQ(r.editor.topAddress(), 0x7ED0);
  EXPECT_EQ(r.cursorRow(), 22);
  EXPECT_EQ(r.cursorCol(), 54);

  r.goTo("123");
  r.run();
  EXPECT_EQ(r.editor.topAddress(), 0x120);
  EXPECT_EQ(r.editor.cursorAddress(), 0x123);
  EXPECT_EQ(r.cursorRow(), 4);

  // Esc in the box changes nothing.
  r.press(key::alt('G')).type("5").press(key::Esc);
  r.run();
  EXPECT_EQ(r.editor.cursorAddress(), 0x123);
  EXPECT_EQ(r.tui.openWindowCount(), 0);

  // An 87C196: its image starts at 0x2000.
  EditorRig m;
  m.select(16384, 16, 0xFF, kMcu87C196, 8192);
  // The clamp works at the lower end too: 0x100 lies below the image base and becomes 0x2000. The
  // movement keys that follow must not get below the base either.
  m.goTo("100");
  m.run();
  EXPECT_EQ(m.row(2, 9, 6), "002000");
  EXPECT_EQ(m.editor.topAddress(), 0x2000);
  m.press(key::CtrlPgUp).press(key::PgUp).press(key::Left);
  m.run();
  EXPECT_EQ(m.editor.cursorAddress(), 0x2000);
}

TEST(RomEditorKeys, TheGoToBoxTakesOctalInOctalMode) {
  EditorRig r;
  r.select(32768);
  r.buf.settings.display_mode = 0;
  r.press(key::alt('G'));
  r.run();  // stops in the box
  EXPECT_TRUE(r.screenHas("Go to address : "));
  // The script ran out inside the box, so its window is still open. It has to be closed by hand
  // before the editor is run again.
  r.tui.closeWindow();
  r.goTo("9100");  // 9 is not octal
  r.run();
  // With the 9 dropped the box holds 100, read as octal; the literal 0100 is octal as well, 64 in
  // decimal.
  EXPECT_EQ(r.editor.cursorAddress(), 0100);
  EXPECT_EQ(r.row(2, 9, 8), "00000100");
}

TEST(RomEditorKeys, TheMouse) {
  EditorRig r;
  r.select(32768);
  // Row 6 is the third data line, 0x20, and column 25 = 9 + 5 * 3 + 1 is the second digit of byte
  // 5.
  r.click(25, 6);  // second digit of byte 5 on the third line
  r.run();
  EXPECT_EQ(r.editor.cursorAddress(), 0x25);
  EXPECT_EQ(r.cursorCol(), 25);
  r.click(62, 4);  // a character of the ASCII column
  r.run();
  EXPECT_EQ(r.editor.cursorAddress(), 0x03);
  EXPECT_EQ(r.cursorCol(), 62);
  // In the ASCII column a key stores its character and steps on, from byte 3 to byte 4. The click
  // on the gap then has to leave the cursor at 4.
  r.type("z");
  r.click(11, 4);  // the space behind byte 0: nothing
  r.run();
  EXPECT_EQ(r.editor.cursorAddress(), 0x04);
  EXPECT_EQ(r.byte(3), 'z');
  // A click on row 23 moves the view down by a page of 0x130 bytes, and one on the header row
  // brings it back up.
  r.click(40, 23);  // below the lines
  r.run();
  EXPECT_EQ(r.editor.topAddress(), 0x130);
  r.click(40, 3);  // above them
  r.run();
  EXPECT_EQ(r.editor.topAddress(), 0);
}

TEST(RomEditorKeys, AStepRedrawsOnlyTheTwoCursorCellsAndTheOffset) {
  EditorRig r;
  r.select(32768);
  r.press(key::Space);
  r.run();
  // A copy, so that the next run can be compared with it. Space then moves from byte 1, columns 12
  // and 13, to byte 2, columns 15 and 16. The offset goes from 000001 to 000002, which changes its
  // last digit alone, at column 14 of row 2. The scan runs row by row, so that cell comes first in
  // the expected list.
  const CellScreen before = r.tui.cells();
  r.press(key::Space);
  r.run();
  std::vector<std::pair<int, int>> changed;
  for (int y = 0; y < kScreenRows; ++y)
    for (int x = 0; x < kScreenCols; ++x)
      if (!(before.at(x, y) == r.tui.cells().at(x, y))) changed.emplace_back(x, y);
  const std::vector<std::pair<int, int>> expected = {{14, 2}, {12, 4}, {13, 4}, {15, 4}, {16, 4}};
  EXPECT_EQ(changed, expected);
}

// ---------------------------------------------------------------- leaving

TEST(RomEditorLeave, EscKeepsTheEditAndRestoresTheStatusLine) {
  EditorRig r;
  r.select(32768);
  const Tui::StatusList main = {" F1-Help  "};
  r.tui.pushStatusLine(&main, &main);
  // After the second digit of the last byte there is no next cell, so the cursor stays on that
  // digit. The next run relies on this: its 1 turns 0xA5 into 0xA1.
  r.goTo("7fff").type("a5").press(key::Esc);
  EXPECT_EQ(r.run(), 0);
  EXPECT_FALSE(r.buf.store.window_dirty());
  // The window is read from 0x7FF0, so index 15 of the work area is address 0x7FFF.
  ASSERT_EQ(r.buf.store.buf_read(0x7FF0, 16), 0);
  EXPECT_EQ(r.buf.store.workArea()[15], 0xA5);
  EXPECT_EQ(r.row(24, 0, 10), " F1-Help  ");

  r.type("1").press(key::F10);
  EXPECT_EQ(r.run(), key::F10);
  EXPECT_EQ(r.byte(0x7FFF), 0xA1);  // the cursor stayed on the second digit of 0x7FFF
  r.type("2").press(key::AltF);
  EXPECT_EQ(r.run(), key::AltF);
  EXPECT_EQ(r.byte(0x7FFF), 0xA2);
}

TEST(RomEditorLeave, CommandKeysRunThroughTheHostAfterAFlush) {
  EditorRig r;
  r.select(32768);
  // Overwriting the work area imitates a command that uses it for its own data. The first line
  // must still show 7F FF afterwards, so the editor has to read its window again after the host
  // returns and not go on with the old contents.
  r.host.onCommand = [&](uint16_t) {
    // A Read: the buffer is what the host finds, and it leaves other data behind.
    EXPECT_EQ(r.byte(0), 0x7F);
    r.buf.put(0x10, {0x99});
    std::memset(r.buf.store.workArea(), 0x55, 64);
    r.flags |= dataChanged;
    return 1;
  };
  r.type("7").press(key::F5);
  EXPECT_EQ(r.run(), kStopped);
  EXPECT_EQ(r.host.commandKeys, std::vector<uint16_t>{key::F5});
  EXPECT_EQ(r.row(5, 9, 2), "99");
  EXPECT_EQ(r.row(4, 9, 5), "7F FF");
  EXPECT_EQ(r.flags & dataChanged, 0);
  // F4 is the editor's own.
  r.press(key::F4).press(key::Esc);
  r.run();
  EXPECT_EQ(r.host.commandKeys.size(), 1u);
}

TEST(RomEditorLeave, StateSurvivesReentryAndIsClampedToANewDevice) {
  EditorRig r;
  r.select(32768);
  r.goTo("7000").press(key::F4).type("B").press(key::F10);
  r.run();
  r.run();
  EXPECT_EQ(r.editor.cursorAddress(), 0x7000);
  EXPECT_EQ(r.row(2, 9, 6), "007000");

  // The cursor at 0x7000 and the begin marker lie far outside 32 bytes. On the next entry the
  // editor pulls the cursor into the device and drops the markers.
  r.select(32);
  r.run();
  EXPECT_EQ(r.editor.topAddress(), 0);
  EXPECT_LT(r.editor.cursorAddress(), 32);
  EXPECT_EQ(r.editor.block().state, 0);
}

// ---------------------------------------------------------------- redraw requests

TEST(RomEditorRedraw, DataAndFullRedrawsFollowTheRequests) {
  EditorRig r;
  r.select(32768);
  r.run();
  r.buf.put(0x20, {0x42});
  r.flags |= dataChanged;
  // Called outside the editor loop, on the screen the previous run left behind. Address 0x20 is
  // the third data line, hence row 6.
  r.editor.dataRedraw();
  EXPECT_EQ(r.row(6, 9, 2), "42");
  EXPECT_EQ(r.flags & dataChanged, 0);

  // A larger device, then the full redraw that device selection asks for.
  r.select(65536);
  r.buf.put(0xFFF0, {0x24});
  r.flags |= editorLayoutChanged;
  r.editor.fullRedraw();
  EXPECT_EQ(r.flags & editorLayoutChanged, 0);
  // The last line must now come from the 64 KB size: 0xFFF0 on row 22, where the old 32 KB device
  // would end at 0x7FF0.
  r.press(key::CtrlPgDn);
  r.run();
  EXPECT_EQ(r.row(22, 2, 9), "00FFF0 24");
}

// ---------------------------------------------------------------- commands

TEST(RomEditorCommands, ClearThenInvertLeavesZeros) {
  EditorRig r;
  r.select(8192);
  r.buf.put(0, testing::random_bytes(8192, 7));
  // Starts at 0 so that a change shows. After both commands the first 14 bytes are 0xFF and the
  // last two still hold their 0, while the data buffer ends up as 0x00.
  r.buf.dev.config_image.fill(0);
  r.press(key::AltF10).press(key::AltF4);
  r.run();
  EXPECT_EQ(r.bytes(0, 8192), std::vector<uint8_t>(8192, 0x00));
  EXPECT_EQ(r.row(4, 9, 5), "00 00");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r.buf.dev.config_image[static_cast<size_t>(i)], i < 14 ? 0xFF : 0x00);
}

TEST(RomEditorCommands, FillsInversionAndReverse) {
  const std::vector<uint8_t> ramp = ascending(32);
  // Gives the ramp with the bytes from "from" up to, but not including, "to" replaced by f(i), so
  // a case names just the range its command may touch.
  auto changed = [&](int from, int to, const std::function<uint8_t(int)>& f) {
    std::vector<uint8_t> v = ramp;
    for (int i = from; i < to; ++i) v[static_cast<size_t>(i)] = f(i);
    return v;
  };
  // The fills start at the cursor and repeat what is under it, to the end of the line (16) or of
  // the device (32). Alt+F5 inverts the whole line even though the cursor is at 2. In word mode
  // the unit is a pair of bytes: the fill repeats 2, 3, and the reversal swaps words but keeps the
  // byte order inside them, so bytes 0 and 1 become 30 and 31 and bytes 2 and 3 become 28 and 29.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // from address 2 of a 32-byte device holding 0, 1, 2, ...
    std::vector<uint8_t> expect;
  } cases[] = {
      {"Alt+F7", {key::AltF7}, changed(2, 16, [](int) { return uint8_t{2}; })},
      {"Ctrl+F", {key::CtrlF}, changed(2, 16, [](int) { return uint8_t{2}; })},
      {"Alt+F8", {key::AltF8}, changed(2, 32, [](int) { return uint8_t{2}; })},
      {"Alt+F5", {key::AltF5}, changed(0, 16, [](int i) { return static_cast<uint8_t>(~i); })},
      {"Alt+F6", {key::AltF6}, changed(0, 32, [](int i) { return static_cast<uint8_t>(31 - i); })},
      {"Alt+F7 in word mode",
       {key::alt('W'), key::AltF7},
       changed(2, 16, [](int i) { return static_cast<uint8_t>(i & 1 ? 3 : 2); })},
      {"Alt+F6 in word mode",
       {key::alt('W'), key::AltF6},
       changed(0, 32, [](int i) { return static_cast<uint8_t>(30 - (i & ~1) + (i & 1)); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRig r;
    r.select(32);
    r.buf.put(0, ramp);
    r.goTo("2");
    for (uint16_t k : c.keys) r.press(k);
    r.run();
    EXPECT_EQ(r.bytes(0, 32), c.expect);
  }
}

TEST(RomEditorCommands, ATwoMegabyteDeviceIsEditedAtItsEndThroughTheSwapFile) {
  EditorRig r;
  r.select(2 * 1024 * 1024);
  ASSERT_TRUE(r.buf.store.swapOpen());
  // Makes sure the last line lies beyond the part held in RAM; otherwise the edits below would not
  // reach the swap file.
  ASSERT_LT(r.buf.store.ram_size(), 0x1FFFF0);
  // End puts the cursor on the second digit of the last byte, so Left is needed before 34 can fill
  // both digits.
  r.press(key::CtrlPgDn).type("12").press(key::End).press(key::Left).type("34");
  r.run();
  EXPECT_EQ(r.row(22, 2, 12), "1FFFF0 12 FF");
  EXPECT_EQ(r.row(2, 9, 6), "1FFFFF");
  r.press(key::CtrlPgUp).press(key::Home).type("56").press(key::Esc);
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.byte(0x1FFFF0), 0x12);
  EXPECT_EQ(r.byte(0x1FFFFF), 0x34);
  EXPECT_EQ(r.byte(0), 0x56);
  EXPECT_TRUE(r.buf.errors.codes.empty());
}

// ---------------------------------------------------------------- block commands

TEST(RomEditorBlock, MarkingAndCopying) {
  EditorRig r;
  r.select(4096);
  r.buf.put(0x10, {1, 2, 3});
  // End before begin: no block, and the copy does nothing.
  r.goTo("20").press(key::F4).type("b").goTo("10").press(key::F4).type("e");
  r.goTo("40").press(key::F4).type("c");
  r.run();
  EXPECT_FALSE(r.editor.block().active());
  EXPECT_EQ(r.bytes(0x40, 3), std::vector<uint8_t>(3, 0xFF));
  EXPECT_EQ(r.row(2, 1, 1), " ");  // the prompt corner is cleared

  r.goTo("10").press(key::F4).type("B").goTo("12").press(key::F4).type("E");
  r.run();
  ASSERT_TRUE(r.editor.block().active());
  // Go to put line 0x10 at the top.
  EXPECT_EQ(r.attr(9, 4), r.tui.colour(editorMarkColour));
  EXPECT_EQ(r.attr(16, 4), r.tui.colour(editorTextColour));  // the cursor inside the block
  EXPECT_EQ(r.attr(18, 4), r.tui.colour(editorTextColour));
  EXPECT_EQ(r.attr(60, 4), r.tui.colour(editorMarkColour));

  // Three bytes are copied but one fits, so just the first value, 1, is written. The block moves
  // to the copy and shrinks with it, which is why begin and end are both 0xFFF and the source must
  // be marked again below. Unlike the range given to the host, block().end is inclusive.
  r.goTo("fff").press(key::F4).type("C");  // cut at the end of the device
  r.run();
  EXPECT_EQ(r.byte(0xFFF), 1);
  EXPECT_EQ(r.editor.block().begin, 0xFFF);
  EXPECT_EQ(r.editor.block().end, 0xFFF);

  r.goTo("10").press(key::F4).type("B").goTo("12").press(key::F4).type("E").goTo("50").press(key::F4).type("C");
  r.run();
  EXPECT_EQ(r.bytes(0x50, 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(r.editor.block().begin, 0x50);
  EXPECT_EQ(r.editor.block().end, 0x52);

  // Hide keeps the markers; the copy is then refused.
  r.press(key::F4).type("H").goTo("60").press(key::F4).type("C");
  r.run();
  EXPECT_EQ(r.byte(0x60), 0xFF);
  EXPECT_EQ(r.editor.block().begin, 0x50);
}

TEST(RomEditorBlock, WordModeRoundsTheMarkers) {
  EditorRig r;
  r.select(4096, 16);
  // The ASCII column can put the cursor on an odd byte.
  r.goTo("11").press(key::Tab).press(key::Right).press(key::F4).type("B").goTo("14").press(key::F4).type("E");
  r.run();
  EXPECT_EQ(r.editor.block().begin, 0x10);
  EXPECT_EQ(r.editor.block().end, 0x15);
}

TEST(RomEditorBlock, ChecksumFillInvert) {
  EditorRig r;
  r.select(4096);
  r.buf.put(0, {1, 2, 3});
  // Marks bytes 0 to 2, whose sum is 1 + 2 + 3 = 6. The sum follows the display radix: four hex
  // digits, or six octal ones after Alt+M.
  r.press(key::F4).type("B").press(key::Space).press(key::Space).press(key::F4).type("E").press(key::F4).type("S");
  r.run();  // stops in the box, which waits for a key
  EXPECT_TRUE(r.screenHas("Check summ : 0006"));
  r.tui.closeWindow();
  r.press(key::alt('M')).press(key::F4).type("S");
  r.run();
  EXPECT_TRUE(r.screenHas("Check summ : 000006"));
  r.tui.closeWindow();
  r.press(key::alt('M')).press(key::F4).type("I");
  r.run();
  EXPECT_EQ(r.bytes(0, 4), (std::vector<uint8_t>{0xFE, 0xFD, 0xFC, 0xFF}));
  // The fill takes the byte under the cursor, 0xFD at address 1 after the inversion, and writes it
  // over the block. Byte 3 lies outside and keeps 0xFF.
  r.goTo("1").press(key::F4).type("F");
  r.run();
  EXPECT_EQ(r.bytes(0, 4), (std::vector<uint8_t>{0xFD, 0xFD, 0xFD, 0xFF}));
}

TEST(RomEditorBlock, DeviceCommandsGetTheBlockRange) {
  EditorRig r;
  r.select(4096);
  r.goTo("10").press(key::F4).type("B").goTo("1f").press(key::F4).type("E");
  // The fake host answers -1 to each command, and the editor still goes on to the next key. The
  // letters are in the order of the names checked below.
  for (char c : std::string("RWVTP")) r.press(key::F4).press(static_cast<uint16_t>(c));
  r.run();
  ASSERT_EQ(r.host.ranges.size(), 5u);
  const char* names[] = {"read", "program", "compare", "test", "print"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.host.ranges[static_cast<size_t>(i)].what, names[i]);
    EXPECT_EQ(r.host.ranges[static_cast<size_t>(i)].start, 0x10);
    EXPECT_EQ(r.host.ranges[static_cast<size_t>(i)].end, 0x20);
  }
}

TEST(RomEditorBlock, SaveAndLoadTheBlock) {
  EditorRig r;
  r.select(4096);
  r.buf.put(0x10, {0xA1, 0xB2, 0xC3, 0xD4});
  const std::string path = r.buf.dir.file("blk.bin");
  r.goTo("10").press(key::F4).type("B").goTo("13").press(key::F4).type("E");
  r.press(key::F4).type("U").type(path).press(key::Enter);
  r.run();
  EXPECT_EQ(testing::read_file(path), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));

  // The buffer is cleared first, so the four values can only come back from the file. The check at
  // 0x0F takes in one byte on either side of the block, which must stay blank.
  r.press(key::AltF10).press(key::F4).type("L").press(key::Enter);  // the name is proposed again
  r.run();
  EXPECT_EQ(r.bytes(0x0F, 6), (std::vector<uint8_t>{0xFF, 0xA1, 0xB2, 0xC3, 0xD4, 0xFF}));
  EXPECT_EQ(r.row(4, 9, 11), "A1 B2 C3 D4");
}

// ---------------------------------------------------------------- side area

TEST(RomEditorSide, TheDataEepromOfAPic) {
  EditorRig r;
  r.select(2056, 14, 0xFF, kPic);
  r.buf.dev.aux_size = 128;
  // Sets the low byte of each word and leaves the high bytes alone, so a blank word shows as 00FF.
  for (int i = 0; i < 128; i += 2) r.buf.dev.aux_image[static_cast<size_t>(i)] = 0xFF;
  r.press(key::alt('N'));
  r.run();
  // The 19 lines are shared out: 14 for the main area, one for the second title on row 18 and 4
  // for the data. The last main line is therefore 13 * 16 = 0xD0, on row 17.
  EXPECT_EQ(r.editor.mainRows(), 14);
  EXPECT_EQ(r.editor.sideRows(), 4);
  EXPECT_EQ(r.row(17, 2, 6), "0000D0");
  EXPECT_EQ(r.row(18, 30, 20), " EEPROM data Editor ");
  EXPECT_EQ(r.tui.cells().at(0, 18).ch, 0xC3);
  EXPECT_EQ(r.row(19, 2, 11), "004200 00FF");
  EXPECT_EQ(r.row(22, 2, 6), "004230");
  EXPECT_EQ(r.row(2, 9, 8), "004200  ");
  EXPECT_EQ(r.cursorRow(), 19);
  EXPECT_EQ(r.cursorCol(), 11);  // only the low byte of each word

  // Go to takes the address as displayed, 0x4278, while cursorAddress() counts from the start of
  // the side area, 0x78. The view starts at 0x40, one page of 4 lines down, and already holds that
  // line.
  r.type("a5").press(key::Right).press(key::PgDn).goTo("4278");
  r.run();
  EXPECT_EQ(r.buf.dev.aux_image[0], 0xA5);
  EXPECT_EQ(r.buf.dev.aux_image[1], 0x00);
  EXPECT_EQ(r.editor.sideOffset(), 0x40);
  EXPECT_EQ(r.editor.cursorAddress(), 0x78);
  EXPECT_EQ(r.row(2, 9, 6), "004278");

  // In byte mode the cursor skips the high bytes altogether.
  r.press(key::CtrlPgUp).press(key::alt('W')).press(key::Home).press(key::Right).press(key::Right);
  r.run();
  EXPECT_EQ(r.editor.cursorAddress(), 0x32);

  // Alt+N back to the main area, where the cursor stayed.
  r.press(key::alt('N'));
  r.run();
  EXPECT_FALSE(r.editor.inSideArea());
  EXPECT_EQ(r.editor.cursorAddress(), 0);
}

TEST(RomEditorSide, TheEncryptionArrayAndItsCommands) {
  EditorRig r;
  r.select(4096, 8, 0xFF, kMcu8751);
  // Two blocks of 16 bytes give the two lines and make byte 31 the last of the array. Index 32,
  // checked below, is the first byte after it.
  r.buf.dev.key_blocks = 2;
  r.buf.dev.aux_image.fill(0xFF);
  // The typed 0x12 is inverted to 0xED and the blank 0xFF bytes to 0x00. Alt+F6 then reverses the
  // array, which moves 0xED from byte 0 to byte 31.
  r.press(key::alt('N')).type("12").press(key::AltF4);
  r.run();
  EXPECT_EQ(r.row(20, 32, 16), " ENCRYPT Editor ");
  EXPECT_EQ(r.editor.sideRows(), 2);
  EXPECT_EQ(r.buf.dev.aux_image[0], 0xED);
  EXPECT_EQ(r.buf.dev.aux_image[31], 0x00);
  r.press(key::AltF6);
  r.run();
  EXPECT_EQ(r.buf.dev.aux_image[31], 0xED);
  EXPECT_EQ(r.buf.dev.aux_image[0], 0x00);
  // Had F4 opened its prompt, Esc would have closed that and the run would end with kStopped. The
  // 0 shows that Esc left the editor itself.
  r.press(key::AltF10).press(key::F4).press(key::Esc);
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.buf.dev.aux_image[31], 0xFF);
  EXPECT_EQ(r.buf.dev.aux_image[32], 0xFF);
  EXPECT_EQ(r.editor.block().state, 0);  // F4 does nothing here
}

TEST(RomEditorSide, TheSecurityKeyOfAn87C196) {
  EditorRig r;
  r.select(16384, 16, 0xFF, kMcu87C196, 8192);
  r.buf.settings.mcs196Key = 1;
  r.run();
  EXPECT_EQ(r.row(21, 35, 21), " Security Key Editor ");
  EXPECT_EQ(r.editor.sideRows(), 1);
  // The key area counts its addresses from 0, while the main area above it starts at the image
  // base, 0x2000.
  EXPECT_EQ(r.row(22, 2, 6), "000000");
  EXPECT_EQ(r.row(4, 2, 6), "002000");
}

// ---------------------------------------------------------------- texts

TEST(RomEditorTexts, EveryEditionFitsTheScreen) {
  for (const RomEditorTexts* t : {&kRomEditorTextsEn, &kRomEditorTextsRu}) {
    // The status line is made of several pieces that share one 80-column row, so their total
    // counts. Titles must end before the last column, where the frame is. The offset label and the
    // address headers have fixed widths because the digits beside or below them are at fixed
    // columns: 4 for the label, 6 for hex addresses and 8 for octal ones.
    size_t status = 0;
    for (const char* s : t->status) status += std::strlen(s);
    EXPECT_LE(status, 80u);
    EXPECT_LE(t->titleColumn + std::strlen(t->title), 79u);
    EXPECT_LE(t->eepromTitleColumn + std::strlen(t->eepromTitle), 79u);
    EXPECT_LE(t->encryptTitleColumn + std::strlen(t->encryptTitle), 79u);
    EXPECT_LE(t->keyTitleColumn + std::strlen(t->keyTitle), 79u);
    EXPECT_EQ(std::strlen(t->offset), 4u);
    EXPECT_EQ(std::strlen(t->addrHeaderHex), 6u);
    EXPECT_EQ(std::strlen(t->addrHeaderOct), 8u);
  }
  // Only the editor gets the Russian texts; the rig still builds its screen on the English
  // edition.
  EditorRig r(kRomEditorTextsRu);
  r.select(4096);
  r.run();
  EXPECT_EQ(r.row(1, 33, 14), kRomEditorTextsRu.title);
}

}  // namespace
}  // namespace rz
