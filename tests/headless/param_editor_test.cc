#include <gtest/gtest.h>

#include "core/device_table.h"
#include "headless/harness.h"

namespace rz::test {
namespace {

class ParamEditorTest : public ::testing::Test {
 protected:
  ParamEditorTest() {
    h.app->currentDeviceIndex = *findDeviceByName("27C256");
    h.press(key::Esc).press(key::AltO).press('p');
  }
  int row(const char* name) const {
    for (int r = 0; r < kScreenRows; ++r)
      if (h.text(r).find(name) != std::string::npos) return r;
    return -1;
  }
  Headless h;
};

TEST_F(ParamEditorTest, ShowsTheDevicesTableWithItsValueTexts) {
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas(" Programming parameters for 27C256 "));
  EXPECT_NE(h.text(row("Programming voltage")).find("12.49 v"), std::string::npos);
  EXPECT_NE(h.text(row("Programming algorithm")).find("Quick"), std::string::npos);
  EXPECT_NE(h.text(row("Longitude of write pulse")).find("100 mks"), std::string::npos);
  EXPECT_EQ(h.text(24, 0, 23), " PgUp - Increase value ");
}

TEST_F(ParamEditorTest, PgUpAndEnterChangeValuesWithinTheirLimitsAndTheBlockCarriesThem) {
  // Line 0 "Programming voltage" (kind 10): PgUp twice, then type a voltage.
  h.press(key::PgUp).press(key::PgUp);
  h.press(key::Down).press(key::Enter).type("99").press(key::Enter);  // far above the limit
  h.press(key::Esc);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->tui().openWindowCount(), 1);  // back in the Option pull-down
  ASSERT_EQ(h.app->link().link_load_parameters(), 0);
  const auto& sent = h.sim.lastParameterBlock();
  ASSERT_GE(sent.size(), 14u);
  EXPECT_EQ(sent[12], 0x86);  // 0x84 + 2
  EXPECT_EQ(sent[13], 73);    // "Power voltage while programming" clamped to its maximum
}

TEST_F(ParamEditorTest, ChangingTheAlgorithmShowsItsGroup) {
  // The algorithm line: PgDn from Quick to Intel, then to Normal.
  const int down = 7;
  for (int i = 0; i < down; ++i) h.press(key::Down);
  h.press(key::PgDn).press(key::PgDn);
  EXPECT_EQ(h.run(), -1);
  EXPECT_NE(h.text(row("Programming algorithm")).find("Normal"), std::string::npos);
  EXPECT_NE(h.text(row("Longitude of write pulse")).find(" 50 ms"), std::string::npos);
}

}  // namespace
}  // namespace rz::test
