#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/codepage.h"
#include "platform/platform_texts.h"
#include "vt_model.h"

namespace rz {
namespace {

using test::VtAttr;
using test::VtModel;

// What a DOS attribute must look like on the terminal.
VtAttr expectedLook(ColourMode mode, uint8_t a) {
  VtAttr v;
  constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = a & 0x0F, bg = (a >> 4) & 7;
  v.blink = (a & 0x80) != 0;
  if (mode == ColourMode::Colour) {
    v.fg = fg < 8 ? 30 + ansi[fg] : 90 + ansi[fg - 8];
    v.bg = 40 + ansi[bg];
  } else {
    v.bold = (a & 0x08) != 0;
    v.reverse = bg == 7;
    v.faint = bg != 0 && bg != 7 && !v.bold;
  }
  return v;
}

struct Rig {
  explicit Rig(ColourMode mode = ColourMode::Colour, int codePage = 437, int cols = 80, int rows = 25)
      : mode(mode),
        codePage(codePage),
        cols(cols),
        rows(rows),
        renderer(sink, codePage, mode, kPlatformTextsEn),
        vt(cols, rows) {
    renderer.setTerminalSize(cols, rows);
  }
  // Presents and replays the frame; returns its size.
  size_t present() {
    int before = sink.writes;
    renderer.present(screen);
    EXPECT_LE(sink.writes, before + 1) << "a frame must leave in one write";
    if (sink.writes == before) return 0;
    vt.feed(sink.last);
    return sink.last.size();
  }
  // The terminal shows the cell screen, and beyond it (a larger terminal)
  // still the blanks the first clear left; no scroll region is left set.
  void expectPictureMatches() {
    ASSERT_TRUE(vt.errors.empty()) << vt.errors.front();
    ASSERT_EQ(vt.scrolls, 0);
    ASSERT_EQ(vt.regionTop, 0);
    ASSERT_EQ(vt.regionBottom, rows - 1);
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenCols; ++c) {
        const Cell& want = screen.at(c, r);
        ASSERT_EQ(vt.at(c, r).ch, codePointOf(codePage, want.ch)) << "at " << c << "," << r;
        ASSERT_EQ(vt.at(c, r).attr, expectedLook(mode, want.attr)) << "at " << c << "," << r;
      }
    for (int r = 0; r < rows; ++r)
      for (int c = r < kScreenRows ? kScreenCols : 0; c < cols; ++c) {
        ASSERT_EQ(vt.at(c, r).ch, U' ') << "outside the screen at " << c << "," << r;
        ASSERT_EQ(vt.at(c, r).attr, VtAttr{}) << "outside the screen at " << c << "," << r;
      }
    if (screen.cursorVisible) {
      EXPECT_EQ(vt.cursorCol, screen.cursorCol);
      EXPECT_EQ(vt.cursorRow, screen.cursorRow);
    }
    EXPECT_EQ(vt.cursorVisible, screen.cursorVisible);
  }
  void fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) screen.at(c, r) = Cell{ch, attr};
  }
  void write(int col, int row, std::string_view text, uint8_t attr) {
    for (char ch : text) screen.at(col++, row) = Cell{static_cast<uint8_t>(ch), attr};
  }
  // Something like the program's main screen.
  void drawDesktop() {
    fill(0, 0, 79, 0, ' ', 0x30);
    write(4, 0, " File  Edit  Device  Commands  Option ", 0x30);
    fill(0, 1, 79, 23, ' ', 0x1F);
    fill(0, 1, 79, 1, 0xCD, 0x1B);
    fill(0, 23, 79, 23, 0xCD, 0x1B);
    fill(0, 1, 0, 23, 0xBA, 0x1B);
    fill(79, 1, 79, 23, 0xBA, 0x1B);
    screen.at(0, 1) = {0xC9, 0x1B};
    screen.at(79, 1) = {0xBB, 0x1B};
    screen.at(0, 23) = {0xC8, 0x1B};
    screen.at(79, 23) = {0xBC, 0x1B};
    fill(0, 24, 79, 24, ' ', 0x30);
    write(0, 24, " F1-Help  F2-Save  F3-Load  F5-Read  F6-Write  F7-Compare  F8-Check  F10-Menu", 0x30);
    screen.cursorVisible = false;
  }
  // Something like the ROM editor inside the desktop frame: an offset field,
  // 19 lines of 16 bytes from line `top` on, the cursor's byte marked.
  static constexpr int kViewRow = 4, kViewLines = 19;
  void drawHexView(int top, int cursorLine, int cursorByte) {
    char text[16];
    std::snprintf(text, sizeof text, "Ofs:%06X", (top + cursorLine) * 16 + cursorByte);
    write(4, 2, text, 0x1E);
    for (int line = 0; line < kViewLines; ++line) {
      const int row = kViewRow + line;
      fill(1, row, 78, row, ' ', 0x1E);
      std::snprintf(text, sizeof text, "%06X", (top + line) * 16);
      write(2, row, text, 0x1E);
      for (int b = 0; b < 16; ++b) {
        const unsigned a = static_cast<unsigned>((top + line) * 16 + b);
        const uint8_t value = static_cast<uint8_t>((a * 2654435761u) >> 24);
        std::snprintf(text, sizeof text, "%02X", value);
        const uint8_t attr = line == cursorLine && b == cursorByte ? 0x71 : 0x1E;
        write(9 + 3 * b, row, text, attr);
        screen.at(58 + b, row) = Cell{value, 0x1E};
      }
    }
    screen.cursorVisible = true;
    screen.cursorCol = 9 + 3 * cursorByte;
    screen.cursorRow = kViewRow + cursorLine;
  }

  ColourMode mode;
  int codePage;
  int cols, rows;
  RecordingSink sink;
  ScreenRenderer renderer;
  VtModel vt;
  CellScreen screen;
};

TEST(Renderer, FirstFrameShowsEveryCellInOneWrite) {
  Rig rig;
  rig.drawDesktop();
  EXPECT_GT(rig.present(), 2000u);
  EXPECT_EQ(rig.sink.writes, 1);
  EXPECT_NE(rig.sink.last.find("\x1b[2J"), std::string::npos);
  rig.expectPictureMatches();
  EXPECT_EQ(rig.vt.row(1, 0, 3), U"╔══");
  EXPECT_EQ(rig.vt.row(24, 0, 9), U" F1-Help ");
}

TEST(Renderer, UnchangedScreenSendsNothing) {
  Rig rig;
  rig.drawDesktop();
  rig.present();
  EXPECT_EQ(rig.present(), 0u);
  EXPECT_EQ(rig.sink.writes, 1);
}

TEST(Renderer, MovingAMenuBarSendsOnlyTheTwoBars) {
  Rig rig;
  rig.drawDesktop();
  rig.fill(10, 3, 31, 10, ' ', 0x30);
  rig.write(11, 4, " Load file      F3 ", 0x30);
  rig.write(11, 5, " Save file      F2 ", 0x30);
  rig.fill(11, 4, 32, 4, ' ', 0x0F);
  rig.write(11, 4, " Load file      F3 ", 0x0F);
  rig.present();
  rig.fill(11, 4, 32, 4, ' ', 0x30);
  rig.write(11, 4, " Load file      F3 ", 0x30);
  rig.fill(11, 5, 32, 5, ' ', 0x0F);
  rig.write(11, 5, " Save file      F2 ", 0x0F);
  size_t bytes = rig.present();
  EXPECT_LE(bytes, 200u);
  EXPECT_GE(bytes, 44u);  // both bars went out
  rig.expectPictureMatches();
}

TEST(Renderer, CursorFollowsTheScreenAndHidesOnlyOnce) {
  Rig rig;
  rig.drawDesktop();
  rig.screen.cursorVisible = true;
  rig.screen.cursorCol = 5;
  rig.screen.cursorRow = 3;
  rig.present();
  rig.expectPictureMatches();
  rig.screen.cursorCol = 6;
  EXPECT_LE(rig.present(), 4u);  // ESC [ C
  rig.expectPictureMatches();
  rig.screen.cursorVisible = false;
  EXPECT_EQ(rig.present(), 6u);
  EXPECT_EQ(rig.sink.last, "\x1b[?25l");
  EXPECT_EQ(rig.present(), 0u);
  rig.screen.cursorCol = 200;  // outside the screen: not shown
  rig.screen.cursorVisible = true;
  EXPECT_EQ(rig.present(), 0u);
}

TEST(Renderer, AttributeSequences) {
  struct Case {
    ColourMode mode;
    int from;
    uint8_t to;
    const char* want;
  } cases[] = {
      {ColourMode::Colour, -1, 0x1E, "\x1b[0;93;44m"},  // yellow on blue
      {ColourMode::Colour, 0x1E, 0x1F, "\x1b[97m"},     // only the foreground changes
      {ColourMode::Colour, 0x70, 0x0F, "\x1b[97;40m"}, {ColourMode::Colour, 0x1E, 0x9E, "\x1b[5m"},      // bit 7 blinks
      {ColourMode::Colour, 0x9E, 0x1E, "\x1b[25m"},    {ColourMode::Colour, -1, 0x46, "\x1b[0;33;41m"},  // brown on red
      {ColourMode::Mono, -1, 0x07, "\x1b[0m"},         {ColourMode::Mono, 0x07, 0x0F, "\x1b[0;1m"},
      {ColourMode::Mono, -1, 0x70, "\x1b[0;7m"},       {ColourMode::Mono, -1, 0x7F, "\x1b[0;1;7m"},
      {ColourMode::Mono, -1, 0x37, "\x1b[0;2m"},  // disabled items: faint
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenRenderer::sgr(c.mode, c.from, c.to), c.want) << std::hex << int(c.to);
  // The sixteen foregrounds in DOS order.
  const int codes[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int fg = 0; fg < 16; ++fg)
    EXPECT_EQ(ScreenRenderer::sgr(ColourMode::Colour, -1, static_cast<uint8_t>(fg)),
              "\x1b[0;" + std::to_string(codes[fg]) + ";40m");
}

// Random drawing, in colour and mono, on an 80-column terminal (where the
// last column leaves a pending wrap) and on larger ones: the replayed picture
// always equals the cell screen. Blocks of rows moved up or down (with a few
// cells changed in them, or two blocks at once) exercise the terminal's line
// moves.
TEST(Renderer, PictureStaysExactThroughRandomDrawing) {
  struct Setup {
    ColourMode mode;
    int codePage, cols, rows;
  } setups[] = {{ColourMode::Colour, 437, 80, 25},
                {ColourMode::Mono, 437, 80, 25},
                {ColourMode::Colour, 866, 132, 43},
                {ColourMode::Colour, 437, 100, 40}};
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.cols);
    Rig rig(s.mode, s.codePage, s.cols, s.rows);
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const uint8_t attrs[] = {0x1E, 0x1B, 0x71, 0x07, 0x0F, 0x70, 0x7F, 0x37, 0x30, 0x9F, 0x4F};
    auto shiftRows = [&](int top, int bottom, int by) {
      CellScreen before = rig.screen;
      for (int r = top; r <= bottom; ++r) {
        const int from = r + by;
        for (int c = 0; c < kScreenCols; ++c)
          rig.screen.at(c, r) = from >= top && from <= bottom ? before.at(c, from)
                                                              : Cell{static_cast<uint8_t>(pick(256)), attrs[pick(11)]};
      }
    };
    rig.drawDesktop();
    for (int step = 0; step < 600; ++step) {
      int kind = pick(6);
      if (kind == 0) {  // a box
        int l = pick(80), t = pick(25);
        rig.fill(l, t, std::min(79, l + pick(30)), std::min(24, t + pick(8)), static_cast<uint8_t>(pick(256)),
                 attrs[pick(11)]);
      } else if (kind == 1) {  // a few scattered cells
        for (int i = pick(6); i >= 0; --i)
          rig.screen.at(pick(80), pick(25)) = Cell{static_cast<uint8_t>(pick(256)), attrs[pick(11)]};
      } else if (kind == 2) {  // attribute only, as a moving bar
        int r = pick(25), l = pick(60);
        for (int c = l; c < l + 20; ++c) rig.screen.at(c, r).attr = attrs[pick(11)];
      } else if (kind == 3) {
        rig.screen.cursorVisible = pick(2) == 0;
        rig.screen.cursorCol = pick(80);
        rig.screen.cursorRow = pick(25);
      } else {  // rows scrolled, now and then with changes inside or a second block
        const int top = pick(20), bottom = std::min(24, top + 3 + pick(22));
        const int by = (1 + pick(3)) * (pick(2) == 0 ? 1 : -1);
        shiftRows(top, bottom, by);
        if (kind == 5) {
          rig.screen.at(pick(80), top + pick(bottom - top + 1)) = Cell{'#', attrs[pick(11)]};
          if (bottom < 21) shiftRows(bottom + 1, 24, -by);
        }
      }
      if (step == 300) rig.renderer.invalidate();
      rig.present();
      rig.expectPictureMatches();
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(rig.vt.lineMoves, 50);  // the terminal moved the rows
  }
}

// The ROM editor's view scrolled by a line or a few, down or up: the rows
// move by the terminal and only the new line and the marks go out, on an
// 80 x 25 terminal and on a larger one (whose part beyond the screen stays
// blank), in colour and mono.
TEST(Renderer, ScrollingAHexViewMovesRowsByTheTerminal) {
  struct Case {
    ColourMode mode;
    int cols, rows;
    int by;  // lines the view moves
    size_t maxBytes;
  } cases[] = {
      {ColourMode::Colour, 80, 25, 1, 400},   {ColourMode::Colour, 80, 25, -1, 400},
      {ColourMode::Colour, 100, 40, 1, 400},  {ColourMode::Colour, 100, 40, -1, 400},
      {ColourMode::Mono, 80, 25, 1, 400},     {ColourMode::Colour, 80, 25, 3, 800},
      {ColourMode::Colour, 80, 25, -5, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " by " << c.by);
    Rig rig(c.mode, 437, c.cols, c.rows);
    rig.drawDesktop();
    const int line = c.by > 0 ? Rig::kViewLines - 1 : 0;  // Down on the last line, Up on the first
    rig.drawHexView(100, line, 5);
    rig.present();
    for (int i = 1; i <= 3; ++i) {
      rig.drawHexView(100 + i * c.by, line, 5);
      EXPECT_LE(rig.present(), c.maxBytes);
      rig.expectPictureMatches();
    }
    EXPECT_EQ(rig.vt.lineMoves, 3);
  }
}

// Steps of the cursor in the hex view: each frame stays small, the picture
// exact.
TEST(Renderer, HexViewCursorStepsAreCheap) {
  struct Step {
    int line, byte;
  } steps[] = {{5, 5}, {5, 6}, {5, 7}, {5, 6}, {6, 6}, {7, 6}, {6, 6}, {6, 0}, {6, 15}, {0, 15}, {18, 0}, {17, 0}};
  for (ColourMode mode : {ColourMode::Colour, ColourMode::Mono}) {
    Rig rig(mode);
    rig.drawDesktop();
    rig.drawHexView(100, 5, 4);
    rig.present();
    for (const Step& s : steps) {
      SCOPED_TRACE(testing::Message() << s.line << "," << s.byte);
      rig.drawHexView(100, s.line, s.byte);
      EXPECT_LE(rig.present(), 48u);
      rig.expectPictureMatches();
    }
  }
}

TEST(Renderer, FullRepaintOfTheHexViewStaysUnder8K) {
  Rig rig;
  rig.drawDesktop();
  rig.drawHexView(100, 3, 3);
  rig.present();
  rig.renderer.invalidate();
  EXPECT_LE(rig.present(), 8192u);
  rig.expectPictureMatches();
}

TEST(Renderer, GlyphsFollowTheEditionCodePage) {
  Rig en(ColourMode::Colour, 437), ru(ColourMode::Colour, 866);
  for (Rig* r : {&en, &ru}) {
    r->write(0, 0, "\x80\x1E\x1F\xB0\xDB", 0x07);
    r->present();
  }
  EXPECT_EQ(en.vt.row(0, 0, 5), U"Ç▲▼░█");
  EXPECT_EQ(ru.vt.row(0, 0, 5), U"А▲▼░█");
}

TEST(Renderer, SmallTerminalGetsAMessageUntilResized) {
  Rig rig(ColourMode::Colour, 437, 100, 30);
  rig.drawDesktop();
  rig.present();
  rig.renderer.setTerminalSize(70, 20);
  EXPECT_TRUE(rig.renderer.tooSmall());
  VtModel small(70, 20);
  rig.renderer.present(rig.screen);
  small.feed(rig.sink.last);
  auto padded = [](std::u32string text, int cols) {
    text.resize(static_cast<size_t>(cols), U' ');
    return text;
  };
  EXPECT_EQ(small.row(0), padded(U"REZOZ needs a terminal of at least 80 x 25 (now 70 x 20). Make it", 70));
  EXPECT_EQ(small.row(1), padded(U"larger to go on; Alt-X quits REZOZ.", 70));
  EXPECT_FALSE(small.cursorVisible);
  int writes = rig.sink.writes;
  rig.screen.at(3, 3).ch = 'Z';
  rig.renderer.present(rig.screen);
  EXPECT_EQ(rig.sink.writes, writes);  // nothing more while it stays small

  // Narrow and short: broken at blanks, never wrapped or scrolled by the
  // terminal; a word wider than it is cut, and rows run out before the text.
  struct Case {
    int cols, rows;
    std::vector<std::u32string> lines;
  } cases[] = {
      {20,
       8,
       {U"REZOZ needs a", U"terminal of at least", U"80 x 25 (now 20 x", U"8). Make it larger", U"to go on; Alt-X",
        U"quits REZOZ."}},
      {4, 3, {U"REZO", U"Z", U"need"}},
  };
  for (const Case& c : cases) {
    rig.renderer.setTerminalSize(c.cols, c.rows);
    VtModel tiny(c.cols, c.rows);
    rig.renderer.present(rig.screen);
    tiny.feed(rig.sink.last);
    EXPECT_EQ(tiny.scrolls, 0);
    for (int r = 0; r < c.rows; ++r) {
      std::u32string want = r < static_cast<int>(c.lines.size()) ? c.lines[static_cast<size_t>(r)] : U"";
      EXPECT_EQ(tiny.row(r), padded(want, c.cols)) << c.cols << " x " << c.rows << ", row " << r;
    }
  }

  // Large enough again: the whole screen comes back.
  rig.renderer.setTerminalSize(100, 30);
  EXPECT_FALSE(rig.renderer.tooSmall());
  rig.vt = VtModel(100, 30);
  rig.present();
  rig.expectPictureMatches();
}

TEST(Renderer, RussianMessageIsUtf8) {
  RecordingSink sink;
  ScreenRenderer r(sink, 866, ColourMode::Colour, kPlatformTextsRu);
  r.setTerminalSize(60, 24);
  CellScreen screen;
  r.present(screen);
  VtModel vt(60, 24);
  vt.feed(sink.last);
  EXPECT_TRUE(vt.errors.empty());
  EXPECT_EQ(vt.row(0, 0, 9), U"Для REZOZ");
  EXPECT_NE(vt.row(0).find(U"(сейчас 60 x 24)"), std::u32string::npos);
  EXPECT_EQ(vt.row(1, 0, 58), U"Увеличьте его, чтобы продолжить; Alt-X - выход из REZOZ.  ");
}

}  // namespace
}  // namespace rz
