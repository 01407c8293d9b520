// The About box and the OS shell in the running program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "core/device_table.h"
#include "headless/environment_scope.h"
#include "headless/harness.h"
#include "ports/ui_port.h"
#include "texts/shell_texts.h"

namespace rz::test {
namespace {

// Without a serial number its line is left out rather than left blank, so each line below moves up
// by one; `next` carries that shift through the later checks.
TEST(AboutBox, ItsLinesWithAndWithoutASerialNumber) {
  for (bool serial : {true, false}) {
    SCOPED_TRACE(serial ? "serial number" : "none");
    // No keys are scripted, so the box is still on the screen when run() returns.
    Headless h;
    if (!serial) h.sim.setIdentification(7, "", "REZOZ sim 1.0");
    EXPECT_EQ(h.run(), -1);
    int top = -1;
    // Stops at the first row with the title; `top` stays -1 when there is none, and the assertion
    // then ends the test before it serves as a row.
    for (int r = 0; r < kScreenRows && top < 0; ++r)
      if (h.text(r).find(" About ") != std::string::npos) top = r;
    ASSERT_GE(top, 0);
    const CellScreen& cells = h.app->tui().cells();
    int left = 0;
    while (left < kScreenCols && cells.at(left, top).ch != 0xC9) ++left;
    const int right = left + 51;  // inside width 50
    ASSERT_EQ(cells.at(right, top).ch, 0xBB);
    // With a serial number: three lines, port, device, a blank, the divider and five contacts make
    // 12, which puts the bottom frame at top + 13.
    const int lines = serial ? 12 : 11;
    EXPECT_EQ(cells.at(left, top + lines + 1).ch, 0xC8);  // the bottom frame
    auto line = [&](int i) { return h.text(top + 1 + i, left + 1, 50); };
    EXPECT_NE(line(0).find("Universal programmer"), std::string::npos);
    EXPECT_NE(line(1).find("REZOZ sim 1.0"), std::string::npos);
    // Comparing with `serial` checks both cases: the line must be there in one and missing in the
    // other.
    EXPECT_EQ(line(2).find("Serial number: 00001 (simulator)") != std::string::npos, serial);
    const int next = serial ? 3 : 2;
    EXPECT_NE(line(next).find("Port: Com1    Baud: 57600"), std::string::npos);
    EXPECT_NE(line(next + 1).find("Device: 155RE3"), std::string::npos);
    EXPECT_EQ(line(next + 2), std::string(50, ' '));
    const int divider = top + 1 + next + 3;
    EXPECT_EQ(cells.at(left, divider).ch, 0xC7);
    EXPECT_EQ(h.text(divider, left + 1, 50), std::string(50, '\xC4'));
    EXPECT_EQ(cells.at(right, divider).ch, 0xB6);
    for (int i = 0; i < 5; ++i) {
      const std::string contact = englishEdition().shell->contacts[i];
      EXPECT_NE(line(next + 4 + i).find(contact), std::string::npos) << contact;
    }
  }
}

// A 2 MB flash loaded from a file, the screen at the menu bar.
std::string loadBigImage(Headless& h) {
  std::string image(2048 * 1024, '\0');
  // The fixed seed gives the same bytes on each call, so two programs that load the file can be
  // compared.
  std::mt19937 rng(5);
  for (char& c : image) c = static_cast<char>(rng());
  h.scratch.write("big.bin", image);
  h.app->currentDeviceIndex = *findDeviceByName("28F016SA");
  // These keys are only queued; the load happens once run() takes them.
  h.press(key::Esc).press(key::F3).type("big.bin").press(key::Enter);
  return image;
}

TEST(OsShell, RunsTheInterpreterAndBringsBackTheScreenAndTheBuffer) {
  EnvironmentScope comspec("COMSPEC", "/opt/fake/command.com");
  Headless before;
  loadBigImage(before);
  // Opens the File menu and closes it again, so this program ends on the screen that the one
  // returning from the shell must match.
  before.press(key::AltF).press(key::Esc);
  EXPECT_EQ(before.run(), -1);

  Headless h;
  const std::string image = loadBigImage(h);
  h.press(key::AltF).type("o");
  std::string shown;
  bool cursorShown = false, parked = false;
  // -1 tells a hook that never ran from a buffer that gave up its pages, which reads 0.
  int32_t pagedDuring = -1;
  // This state exists only while the interpreter runs, so the hook copies it out for the checks
  // after run().
  h.host.duringShell = [&] {
    shown = h.text(0);
    cursorShown = h.app->tui().cells().cursorVisible;
    parked = h.app->buffer().shellParked();
    pagedDuring = h.app->buffer().ram_size();
  };
  EXPECT_EQ(h.run(), -1);

  EXPECT_EQ(h.host.shellRuns, 1);
  EXPECT_EQ(h.host.shellInterpreter, "/opt/fake/command.com");
  EXPECT_EQ(h.host.shellMessage, "Type EXIT to return to programmer.");
  EXPECT_EQ(shown, "Type EXIT to return to programmer." + std::string(80 - 34, ' '));
  EXPECT_TRUE(cursorShown);
  // The pages were given up while the interpreter ran.
  EXPECT_TRUE(parked);
  EXPECT_EQ(pagedDuring, 0);
  EXPECT_FALSE(h.app->buffer().shellParked());
  EXPECT_GT(h.app->buffer().ram_size(), 0);

  // The File menu has closed; the screen and every buffer byte are as before.
  EXPECT_EQ(h.app->tui().openWindowCount(), 0);
  EXPECT_FALSE(h.app->tui().cells().cursorVisible);
  EXPECT_TRUE(h.app->tui().cells().cells() == before.app->tui().cells().cells());
  BufferStore& store = h.app->buffer();
  std::string back;
  // Each read refills the one work area, so its bytes are appended before the next read. Whole
  // areas are appended, so the comparison relies on the image size being a multiple of
  // kWorkAreaSize.
  for (int32_t a = 0; a < static_cast<int32_t>(image.size()); a += BufferStore::kWorkAreaSize) {
    ASSERT_EQ(store.buf_read(a, BufferStore::kWorkAreaSize), 0);
    back.append(reinterpret_cast<const char*>(store.workArea()), BufferStore::kWorkAreaSize);
  }
  EXPECT_TRUE(back == image);
}

// No interpreter could be started: the program says which and goes on, its
// buffer still there, in either edition.
TEST(OsShell, SaysWhenNoInterpreterStarts) {
  EnvironmentScope comspec("COMSPEC", "/opt/fake/command.com");
  for (const Edition* e : {&englishEdition(), &russianEdition()}) {
    SCOPED_TRACE(e->id);
    Headless h(*e);
    h.host.shellStarts = false;
    // `hot` is an index into the item's text; typing the character found there picks the item in
    // either edition.
    h.press(key::Esc).press(key::AltF).type(std::string(1, e->shell->items.osShell.text[e->shell->items.osShell.hot]));
    EXPECT_EQ(h.run(), -1);
    EXPECT_EQ(h.host.shellRuns, 0);
    EXPECT_TRUE(h.screenHas(textWithName(e->shell->cantRunShell, "/opt/fake/command.com")));
    EXPECT_FALSE(h.app->buffer().shellParked());
  }
}

}  // namespace
}  // namespace rz::test
