// The operation frame on its own: progress window and bar, the Esc check,
// the range check and the fuse-memory check.
#include <gtest/gtest.h>

#include "core/device_table.h"
#include "headless/harness.h"
#include "ops/operations.h"

namespace rz::test {
namespace {

// Calls the progress and checking functions of Operations directly, with no real operation around
// them, and judges them by the drawn cells, the return values and the number of open windows. The
// usual path is progress_open, then progress_range for the total, then progress_advance for each
// step. A cancel or a refused check returns -1 and takes the progress window with it, which is why
// the tests keep counting windows. Keys are queued beforehand with h.press and taken when the code
// under test looks for them.
class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : ops(h.app->ops()) { h.app->dev.dev_name = "27C256"; }
  // The bar row as drawn: 35 cells from column 22 of row 11.
  std::string bar() const { return h.text(11, 22, 35); }
  // Builds the expected bar from full cells, at most one partly filled cell (1 or 2 thirds) and
  // empty ones. Together the first two must not exceed total, or the unsigned difference below
  // would wrap.
  static std::string cells(int full, int partial, int total = 35) {
    std::string s(static_cast<size_t>(full), '\xDB');
    if (partial) s.push_back(partial == 1 ? '\xB1' : '\xB2');
    s.append(static_cast<size_t>(total) - s.size(), '\xB0');
    return s;
  }
  int windows() const { return h.app->tui().openWindowCount(); }

  Headless h;
  // Refers into the application owned by h, so h has to be declared first.
  Operations& ops;
};

TEST_F(FrameTest, ProgressWindowLayout) {
  ops.progress_open("Reading PROM");
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(h.text(8, 33, 12), "Reading PROM");
  EXPECT_EQ(h.text(13, 31, 16), "[ ESC - Cancel ]");
  EXPECT_EQ(h.text(10, 37, 6), "27C256");
  EXPECT_EQ(bar(), cells(0, 0));
  EXPECT_EQ(h.text(11, 21, 1), " ");
  EXPECT_EQ(h.text(11, 57, 1), " ");
  EXPECT_EQ(h.attr(40, 11), 0x71);
}

TEST_F(FrameTest, BarIsDrawnInThirdsOfACellAndNeverBackwards) {
  ops.progress_open("T");
  // The bar has 35 * 3 = 105 thirds, and the percentage is rounded down to them: 25 gives 26,
  // which is 8 cells and 2 thirds; 50 gives 52, which is 17 cells and 1 third. 20 would give 21,
  // fewer than the 26 already drawn, so the bar stays.
  struct Step {
    int percent;
    int full, partial;
  } steps[] = {{1, 0, 1}, {25, 8, 2}, {20, 8, 2}, {26, 9, 0}, {50, 17, 1}, {100, 35, 0}};
  for (const Step& s : steps) {
    ops.progress_bar(s.percent);
    EXPECT_EQ(bar(), cells(s.full, s.partial)) << s.percent;
  }
  EXPECT_EQ(h.app->tui().progressThirds(), 105);
}

TEST_F(FrameTest, AdvanceReportsPercentagesOfTheTotal) {
  ops.progress_open("T");
  std::vector<int> seen;
  ops.setProgressObserver([&](int p) { seen.push_back(p); });
  ops.progress_range(0, 1000);
  // Percentages are cut, not rounded: 256 of 1000 is 25, 512 is 51, 768 is 76, and the last 232
  // complete the total.
  for (int n : {256, 256, 256, 232}) EXPECT_EQ(ops.progress_advance(n), 0);
  EXPECT_EQ(seen, (std::vector<int>{25, 51, 76, 100}));
  EXPECT_EQ(bar(), cells(35, 0));
}

TEST_F(FrameTest, AnEmptyTotalCountsAsDone) {
  ops.progress_open("T");
  ops.progress_range(5, 5);
  EXPECT_EQ(ops.progress_advance(0), 0);
  EXPECT_EQ(ops.progressPercent(), 100);
  // An end below the start must not be taken for a cancel either.
  ops.progress_range(10, 5);
  EXPECT_EQ(ops.progress_advance(3), 0);
}

TEST_F(FrameTest, EscIsLookedForEveryEighthCallWhileThePercentageStands) {
  ops.progress_open("T");
  // With a total this large, single steps leave the percentage at 0, so only the call count can
  // trigger the look at the keyboard.
  ops.progress_range(0, 1000000);
  EXPECT_EQ(ops.progress_advance(1), 0);  // call 0: nothing waiting
  h.press(key::Esc);
  for (int call = 1; call < 8; ++call) EXPECT_EQ(ops.progress_advance(1), 0) << call;
  EXPECT_EQ(h.keys.remaining(), 1u);
  EXPECT_EQ(ops.progress_advance(1), -1);  // call 8
  EXPECT_EQ(windows(), 0);                 // the progress window went with it
}

TEST_F(FrameTest, OtherKeysAreTakenAndIgnored) {
  ops.progress_open("T");
  // With a total of 100 each step of 1 is a new percentage, so both calls below look for a key.
  ops.progress_range(0, 100);
  h.press('x');
  EXPECT_EQ(ops.progress_advance(1), 0);
  EXPECT_EQ(h.keys.remaining(), 0u);
  // A changed percentage looks again at once.
  h.press(key::Esc);
  EXPECT_EQ(ops.progress_advance(1), -1);
  EXPECT_EQ(windows(), 0);
}

TEST_F(FrameTest, TheProgressWindowIsClosedOnceWhateverClosedIt) {
  Tui& tui = h.app->tui();
  // This window must survive: if progressClose closed the topmost window regardless, the count
  // below would fall to 0.
  tui.openWindow(0, 2, 70, 20);  // what the operation was started from
  ops.progress_open("T");
  tui.closeWindow();  // as a link failure report closes it: the topmost window
  tui.progressClose();
  EXPECT_EQ(windows(), 1);
  tui.progressBar(50);
  EXPECT_EQ(bar().find('\xDB'), std::string::npos);
  // Esc closes it too.
  ops.progress_open("T");
  ops.progress_range(0, 100);
  h.press(key::Esc);
  EXPECT_EQ(ops.progress_advance(1), -1);
  tui.progressClose();
  EXPECT_EQ(windows(), 1);
}

TEST_F(FrameTest, OddAddressesOfWordDevicesAreRefused) {
  h.app->currentDeviceIndex = *findDeviceByName("87C196KB");
  h.app->dev.dev_name = "87C196KB";
  ops.progress_open("T");
  EXPECT_EQ(ops.check_range(8192, 8448), 0);
  EXPECT_EQ(windows(), 1);
  // Queued in advance to answer the error message that the refused range brings up.
  h.press(key::Enter);
  EXPECT_EQ(ops.check_range(8193, 8448), -1);
  EXPECT_EQ(windows(), 0);
  h.app->currentDeviceIndex = *findDeviceByName("27C256");
  ops.progress_open("T");
  EXPECT_EQ(ops.check_range(1, 7), 0);
}

TEST_F(FrameTest, FuseMemoryCheck) {
  EXPECT_EQ(ops.fuse_memory_check(true), 0);  // a memory device
  // A fuse-map device whose store is missing: the 27C256's set-up made none.
  h.app->dev.setKind(kPal20);
  h.app->dev.dev_size = 2048;
  ops.progress_open("T");
  h.press(key::Enter);
  EXPECT_EQ(ops.fuse_memory_check(true), -1);
  EXPECT_EQ(windows(), 0);
  ops.progress_open("T");
  // No key is queued this time, so the script runs out while the message waits. The exception
  // leaves the message on the screen for the check below, and the test then has to close it
  // itself.
  try {
    ops.fuse_memory_check(false);
  } catch (const ScriptEnded&) {
  }
  EXPECT_TRUE(h.screenHas(" No enough Memory ! (4096 byte) "));
  h.app->tui().closeWindow();
  h.app->currentDeviceIndex = *findDeviceByName("PAL16L8");
  h.app->setUpDevice();
  EXPECT_EQ(ops.fuse_memory_check(true), 0);
}

}  // namespace
}  // namespace rz::test
