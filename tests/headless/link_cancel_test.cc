// Esc during a long wait for the programmer: a lost write completion must not
// hold the program for 2160 ticks a retry.
#include <gtest/gtest.h>

#include "headless/ops_fixture.h"

namespace rz::test {
namespace {

struct LostCompletion : ::testing::Test {
  LostCompletion() { t.setBuffer(0, std::vector<uint8_t>(1024, 0x00)); }
  // Programs the first 1024 bytes; the Esc, if any, is typed ahead and so
  // waits in the keyboard from the first block on. `dismiss` answers the
  // report that follows.
  int16_t program(bool esc, bool dismiss = false) {
    t.answer('y');
    if (esc) t.h.press(key::Esc);
    if (dismiss) t.answer(key::Enter);
    return t.run([](Operations& o) { return o.op_program(0, 1024); });
  }
  OpsHarness t{"27C256"};
};

TEST_F(LostCompletion, EscEndsTheOperationInSecondsThroughItsFailureReport) {
  t.h.sim.faults().lostCompletions = 100;
  uint32_t t0 = t.h.clock.ticks();
  EXPECT_EQ(program(true), -99);  // stopped at the report, which waits for a key
  EXPECT_LT(t.h.clock.ticks() - t0, 2u * 18u);
  EXPECT_TRUE(t.h.screenHas(" Communication error "));
  // Only the first block went out: no retry was tried after the Esc.
  EXPECT_EQ(t.count(CMD_WRITE_BLOCK), 1);
  EXPECT_EQ(t.count(CMD_SET_ADDRESS), 1);  // the prologue's
}

TEST_F(LostCompletion, TheCancelIsForgottenWhenTheNextOperationStarts) {
  t.h.sim.faults().lostCompletions = 100;
  uint32_t t0 = t.h.clock.ticks();
  EXPECT_EQ(program(true, true), -1);
  EXPECT_LT(t.h.clock.ticks() - t0, 2u * 18u);
  EXPECT_FALSE(t.stopped);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.chip().cells[256], 0xFF);
  t.h.sim.faults().lostCompletions = 0;
  t.wire.sent.clear();
  EXPECT_EQ(program(false), 0);
  EXPECT_EQ(t.chip().cells[1023], 0x00);
  EXPECT_EQ(t.count(CMD_WRITE_BLOCK), 4);
}

TEST_F(LostCompletion, WithoutEscOneLostCompletionIsRetriedAfterItsWait) {
  t.h.sim.faults().lostCompletions = 1;
  uint32_t t0 = t.h.clock.ticks();
  EXPECT_EQ(program(false), 0);
  EXPECT_GT(t.h.clock.ticks() - t0, 2160u);
  EXPECT_EQ(t.chip().cells[1023], 0x00);
}

}  // namespace
}  // namespace rz::test
