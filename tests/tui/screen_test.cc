/*
 * Checks the window layer of the Tui directly on its cell screen: opening, closing and swapping
 * windows, frames, dialog placement, clipped output, scrolling, colours and mouse codes. Tests
 * draw through the Tui and then compare single cells, or a copy of the whole screen, with expected
 * values. The mouse tests queue one state at a time and poll it before the next, moving the fake
 * clock by hand where timing matters. Opening and closing must balance, since each close puts back
 * what its window covered.
 */
#include "tui/tui_fixture.h"

namespace rz::test {
namespace {

using ScreenTest = TuiTest;

TEST_F(ScreenTest, ClosingEveryWindowRestoresEveryCell) {
  // A screen of distinct cells, so any cell restored from the wrong place shows.
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      tui.cells().at(c, r) = Cell{static_cast<uint8_t>(r * 7 + c), static_cast<uint8_t>(r * 3 + c * 5)};
  // A copy taken before anything is opened; a reference would compare the screen with itself.
  const auto before = tui.cells().cells();
  tui.openFramedWindow(5, 3, 40, 12, 0x30);
  tui.openFramedWindow(30, 10, 79, 24, 0x4F | kDoubleFrame);
  tui.openDialog("Some title", DialogLayout::framed(50), 11, 0x71);
  tui.openFramedWindow(-3, -2, 85, 30, 0x17);  // reaches past every edge
  EXPECT_NE(tui.cells().cells(), before);
  // One close for each of the four windows above. They overlap, so the covered cells come back
  // right only in reverse order of opening.
  for (int i = 0; i < 4; ++i) tui.closeWindow();
  EXPECT_EQ(tui.cells().cells(), before);
  EXPECT_EQ(tui.openWindowCount(), 0);
  tui.closeWindow();  // with only the base entry left nothing happens
  EXPECT_EQ(tui.cells().cells(), before);
}

TEST_F(ScreenTest, WindowOriginAndCentring) {
  tui.gotoInWindow(0, 0);
  EXPECT_EQ(tui.currentColumn(), 0);
  EXPECT_EQ(tui.currentRow(), 0);
  tui.openFramedWindow(10, 5, 50, 9, 0x30);
  // The text origin lies two columns and one row inside the top left corner: 10 + 2 and 5 + 1.
  EXPECT_EQ(tui.windowOriginColumn(), 12);
  EXPECT_EQ(tui.windowOriginRow(), 6);
  EXPECT_EQ(tui.printCentered(1, "%s", "0123456789"), 10);
  // 10 + 2 + (50 - 10 - 10 - 2) / 2
  EXPECT_EQ(row(7, 26, 10), "0123456789");
}

TEST_F(ScreenTest, FramesUseTheStyleBit) {
  tui.drawFrame(0, 0, 3, 2, 0x1B);
  // Single line frame pieces of the code page; the second frame expects the double line ones, such
  // as 0xC9 and 0xBB.
  EXPECT_EQ(tui.cells().at(0, 0).ch, 0xDA);
  EXPECT_EQ(tui.cells().at(3, 2).ch, 0xD9);
  EXPECT_EQ(tui.cells().at(1, 0).ch, 0xC4);
  EXPECT_EQ(tui.cells().at(0, 1).ch, 0xB3);
  EXPECT_EQ(tui.cells().at(0, 0).attr, 0x1B);
  tui.drawFrame(10, 0, 13, 2, 0x1B | kDoubleFrame);
  EXPECT_EQ(tui.cells().at(10, 0).ch, 0xC9);
  EXPECT_EQ(tui.cells().at(13, 0).ch, 0xBB);
  // The style bit selects the frame and must not reach the stored attribute.
  EXPECT_EQ(tui.cells().at(10, 0).attr, 0x1B);
}

TEST_F(ScreenTest, DialogGeometry) {
  // The message box: as wide as the text + 4, top frame row 12.
  tui.openDialog("Hello", DialogLayout::aroundTitle(0, 3), 1, 0x4F);
  const auto& w = tui.currentWindow();
  EXPECT_EQ(w.right - w.left + 1, 5 + 4);
  EXPECT_EQ(w.top, 12);
  // (77 - 7) / 2 is 35, so the nine columns run from 35 to 43.
  EXPECT_EQ(w.left, (77 - 7) / 2);
  EXPECT_EQ(row(13, w.left + 2, 5), "Hello");
  tui.closeWindow();
  // Row spec 258 centres two rows lower and puts the title on the top frame row.
  tui.openDialog("Title", DialogLayout::framed(16, 2), 2, 0x2F);
  const auto& c = tui.currentWindow();
  EXPECT_EQ(c.top, 2 + 9);
  // The five letters are centred in 16 columns: (16 - 5) / 2 is 5, counted from the first column
  // inside the frame.
  EXPECT_EQ(row(c.top, c.left + 1 + (16 - 5) / 2, 5), "Title");
}

TEST_F(ScreenTest, FormatBufferCutsLongTexts) {
  std::string longText(300, 'x');
  tui.gotoXY(0, 0);
  int n = tui.printAttr(0x07, "%s", longText.c_str());
  // The result counts the characters kept after the cut, not the 300 that were passed.
  EXPECT_EQ(n, 81);
  // Writing never runs past the last cell of the screen.
  tui.gotoXY(70, 24);
  tui.printHere("%s", longText.c_str());
  // Only columns 70 to 79 are left on the last row, so ten characters land and the rest are
  // dropped.
  EXPECT_EQ(row(24, 70, 10), std::string(10, 'x'));
}

TEST_F(ScreenTest, ScrollWindowUpMovesInsideRowsOnly) {
  tui.openFramedWindow(0, 0, 5, 4, 0x30);
  for (int r = 1; r <= 3; ++r) tui.putCharAt(1, r, static_cast<uint8_t>('0' + r));
  // Rows 1 to 3 hold 1, 2, 3 and become 2, 3, blank.
  tui.scrollWindowUp();
  EXPECT_EQ(tui.cells().at(1, 1).ch, '2');
  EXPECT_EQ(tui.cells().at(1, 2).ch, '3');
  EXPECT_EQ(tui.cells().at(1, 3).ch, ' ');
  EXPECT_EQ(tui.cells().at(0, 1).ch, 0xB3);  // frame untouched
}

TEST_F(ScreenTest, SwapWindowsRefreshesUnderOpenWindows) {
  tui.putCharAttrAt(6, 6, 'a', 0x07);
  tui.openFramedWindow(5, 5, 10, 8, 0x30);
  // 1 takes the windows off so that the image below can be redrawn; 0 takes that image back in and
  // shows the windows again.
  tui.swapWindows(1);
  EXPECT_EQ(tui.cells().at(6, 6).ch, 'a');
  tui.putCharAttrAt(6, 6, 'b', 0x07);  // the editor redraws under the menu
  tui.swapWindows(0);
  EXPECT_EQ(tui.cells().at(6, 6).ch, ' ');  // the menu is back on top
  tui.closeWindow();
  EXPECT_EQ(tui.cells().at(6, 6).ch, 'b');  // and the new image lies under it
}

TEST_F(ScreenTest, MonochromeUsesOnlyMonoAttributes) {
  tui.adaptColours(true);
  for (int s = 0; s < kColourSlots; ++s) {
    uint8_t a = tui.colour(static_cast<Colour>(s));
    EXPECT_TRUE(a == 0x07 || a == 0x0F || a == 0x70 || a == 0x7F || a == 0x37) << s;
  }
  EXPECT_EQ(tui.colour(disabledColour), 0x37);
}

TEST_F(ScreenTest, DoubleClickNeedsSameCellWithinSevenTicks) {
  tui.detectMouse();
  mouse(3, 4, true);
  EXPECT_EQ(tui.pollMouse(), key::MouseLeft);
  mouse(3, 4, false);
  EXPECT_EQ(tui.pollMouse(), 0);
  // Six ticks still make a double click, while seven, tried further down, do not.
  clock.advance(6);
  mouse(3, 4, true);
  EXPECT_EQ(tui.pollMouse(), key::MouseDouble);
  mouse(3, 4, false);
  tui.pollMouse();
  clock.advance(20);
  mouse(3, 4, true);
  EXPECT_EQ(tui.pollMouse(), key::MouseLeft);
  mouse(3, 4, false);
  tui.pollMouse();
  clock.advance(7);
  mouse(3, 4, true);
  EXPECT_EQ(tui.pollMouse(), key::MouseLeft);
  // Holding still reports nothing; dragging to another cell is a new press.
  EXPECT_EQ(tui.pollMouse(), 0);
  // There is no release before this state: the changed cell alone makes it a press.
  mouse(4, 4, true);
  EXPECT_EQ(tui.pollMouse(), key::MouseLeft);
  mouse(4, 4, false, true);
  EXPECT_EQ(tui.pollMouse(), key::MouseRight);
}

TEST_F(ScreenTest, HitTests) {
  tui.detectMouse();
  tui.openFramedWindow(10, 5, 30, 10, 0x30);
  struct Case {
    int col, row;
    uint16_t expectBits;
    bool inside;
    int line;
  } cases[] = {{15, 5, key::HitTopFrame, false, 0},
               {15, 10, key::HitBottomFrame, false, 0},
               {15, 7, 0, true, 1},
               {40, 7, key::HitOutside, false, 0}};
  for (const auto& c : cases) {
    mouse(c.col, c.row, true);
    uint16_t code = tui.pollMouse();
    mouse(c.col, c.row, false);
    tui.pollMouse();
    uint16_t r = tui.hitTestWindow(code);
    if (c.inside) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(code & 0xFF, c.line);
    } else {
      EXPECT_NE(r, 0);
      EXPECT_TRUE(code & c.expectBits);
    }
  }
  uint16_t right = key::MouseRight;
  EXPECT_EQ(tui.hitTestWindow(right), key::MouseRight);
}

}  // namespace
}  // namespace rz::test
