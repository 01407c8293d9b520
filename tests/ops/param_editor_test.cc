/*
 * Checks how programming parameters are shown and edited, without any window. Voltage codes are
 * turned into text and back, param_value_text() words a value according to its kind, and
 * param_line() maps an editor line to the stored value behind it. Stepping and typing both go
 * through that mapping and keep the result within the line's limits. Each editor test works on its
 * own copy of a default table, so edits do not reach other tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ops/parameters.h"
#include "texts/params_texts.h"

namespace rz {
namespace {

// Returns a copy, so the shared defaults stay as they are. An unknown name marks the test as
// failed but still returns the first table, because ASSERT cannot be used in a function that
// returns a value.
ParamTable defaults(const char* name) {
  for (const ParamTable& t : default_param_tables())
    if (std::strcmp(t.name, name) == 0) return t;
  ADD_FAILURE() << name;
  return default_param_tables()[0];
}

// One code is about 0.1 V, and the text is padded to five characters. Codes 0 to 8 lie below zero
// volts.
TEST(Voltage, CodesToText) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{58, " 5.02"},  {132, "12.49"}, {255, "24.90"}, {38, " 3.00"},
               {127, "11.98"}, {9, " 0.07"},   {8, "-0.03"},   {0, "-0.83"}};
  for (const auto& c : cases) EXPECT_EQ(voltage_to_text(c.code), c.text) << c.code;
}

// The nearest code is taken: 5.00 gives 58, which reads 5.02, rather than 57, which reads 4.92.
// Text without digits counts as zero volts, code 8. The result is an int and is not clamped, so it
// can be negative or above 255; limits are applied when an edit is stored.
TEST(Voltage, TextToCodes) {
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {"5.00", 58},  {"12.00", 127}, {"12.50", 132},     {"12.5", 132},
      {" 5.02", 58}, {"5", 58},      {"12.500009", 132},  // the fraction is cut to five digits
      {"", 8},       {"abc", 8},     {".", 8},           {"-1.00", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(text_to_voltage(c.text), c.code) << '"' << c.text << '"';
  // Long digit strings saturate instead of overflowing.
  EXPECT_GT(text_to_voltage(std::string(400, '9')), 255);
  EXPECT_LT(text_to_voltage("-" + std::string(400, '9') + "." + std::string(400, '9')), 0);
}

TEST(Voltage, EveryCodeSurvivesItsText) {
  // Starts at 9, the first code whose text is not negative.
  for (int c = 9; c <= 255; ++c) EXPECT_EQ(text_to_voltage(voltage_to_text(c)), c) << c;
}

TEST(ParamValueText, PerKind) {
  const ParamsTexts& en = kParamsTextsEn;
  // The maximum is part of the input because from kind 11 on the value equal to it reads AutoId:
  // kind 11 shows 127 as 11.98 v but 158, its maximum, as AutoId. Kind 4 counts 4 mks steps from
  // one, so 4 gives 5 * 4 = 20 mks; kind 6 gives 4 * 25 = 100 mks. Values past the known ones and
  // unknown kinds read Unknown.
  const struct {
    int kind, v, max;
    const char* text;
  } cases[] = {
      {0, 0, 1, "Check all bits  "},
      {0, 1, 3, "Writed bits only"},
      {0, 7, 3, "Two powers check"},
      {1, 0, 3, " 85 ma"},
      {1, 3, 3, "900 ma"},
      {2, 10, 15, "250 ma"},
      {2, 0, 15, "  0 ma"},
      {3, 0, 2, "Normal"},
      {3, 1, 2, "Intel "},
      {3, 2, 2, "Quick "},
      {4, 4, 19, "  20 mks "},
      {4, 19, 19, "  80 mks "},
      {5, 50, 100, " 50 ms   "},
      {6, 4, 200, "  100 mks"},
      {6, 200, 200, " 5000 mks"},
      {7, 25, 255, " 25"},
      {8, 3, 10, "  3"},
      {9, 58, 73, " 5.02 v"},
      {10, 132, 255, "12.49 v"},
      {11, 158, 158, "AutoId "},
      {11, 127, 158, "11.98 v"},
      {12, 8, 8, "AutoId "},
      {12, 7, 8, "500 ms"},
      {12, 0, 8, " 10 ms"},
      {12, 9, 8, "Unknown"},
      {13, 32, 32, "AutoId "},
      {13, 31, 32, "200 ms"},
      {13, 0, 32, "  2 ms"},
      {13, 40, 32, "Unknown"},
      {14, 89, 89, "AutoId "},
      {15, 107, 158, " 9.96 v"},
      {16, 157, 157, "AutoId "},
      {16, 58, 157, " 5.02 v"},
      {17, 0, 0, "Unknown"},
      {200, 5, 9, "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(param_value_text(en, c.kind, c.v, c.max), c.text) << c.kind << " " << c.v;
}

TEST(ParamValueText, BothEditionsFillTheValueColumn) {
  // Each text fills its kind's column, and every text fits the window's value
  // column ("AutoId " of kinds 12 and 13 is one wider than their six columns;
  // their set also shows seven-column voltages).
  for (const ParamsTexts* tx : {&kParamsTextsEn, &kParamsTextsRu}) {
    for (const ParamTable& t : default_param_tables()) {
      const ParamSet& s = param_sets()[t.set];
      const int column = param_editor_layout(*tx, t).valueWidth;
      for (const ParamDescriptor& d : s.values) {
        const int width = param_value_width(*tx, d.kind, d.min, d.max);
        // The counter is an int because a limit can be 255, and a byte would wrap to 0 and never
        // end the loop.
        for (int v = d.min; v <= d.max; ++v) {
          const std::string text = param_value_text(*tx, d.kind, v, d.max);
          EXPECT_LE(text.size(), static_cast<size_t>(column)) << d.name << " " << v;
          const bool autoId = v == d.max && d.kind >= kKindAutoVpp;
          // The wording of these two kinds may be shorter than the column, so only the upper bound
          // is checked; numbers must fill it exactly.
          if (d.kind == kKindCheckMode || d.kind == kKindAlgorithm) {
            EXPECT_LE(text.size(), static_cast<size_t>(width)) << d.name << " " << v;
          } else if (!autoId) {
            EXPECT_EQ(text.size(), static_cast<size_t>(width)) << d.name << " " << v << " '" << text << "'";
          }
        }
      }
      if (s.voltageCount() > 0) {
        EXPECT_EQ(param_line_text(*tx, t, 0).size(), 7u);
      }
    }
  }
  EXPECT_EQ(param_value_width(kParamsTextsEn, kKindCheckMode, 0, 1), 16);
  EXPECT_EQ(param_value_width(kParamsTextsEn, kKindAlgorithm, 0, 2), 6);
  EXPECT_EQ(param_value_width(kParamsTextsEn, kKindCount8, 0, 2), 3);
  EXPECT_EQ(param_value_width(kParamsTextsEn, kKindPulseMks25, 1, 200), 9);
  EXPECT_EQ(param_value_width(kParamsTextsEn, kKindAutoErase, 0, 8), 6);
  EXPECT_EQ(param_value_width(kParamsTextsEn, kKindVoltage9, 38, 73), 7);
}

// A step returns false when the value cannot move. One step down from AutoId, 8, lands on 7, the
// longest erase time. This kind takes no typed text, so it changes by steps only.
TEST(ParamEditor, AutoIdStepsBackToTheEraseTime) {
  ParamTable t = defaults("PALCE16V8H");  // set 11, line 7: bulk erase pulse at AutoId
  ASSERT_EQ(param_line(t, 7).kind, kKindAutoErase);
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, 7), "AutoId ");
  EXPECT_FALSE(step_param_line(t, 7, +1));  // clamped at the maximum
  EXPECT_TRUE(step_param_line(t, 7, -1));
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, 7), "500 ms");
  EXPECT_TRUE(step_param_line(t, 7, +1));
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, 7), "AutoId ");
  EXPECT_FALSE(param_kind_editable(kKindAutoErase));
  EXPECT_FALSE(param_apply_edit(t, 7, "3"));
}

TEST(ParamEditor, AlgorithmChangeShowsThatGroup) {
  ParamTable t = defaults("27C256");
  const int algLine = 7;
  ASSERT_TRUE(is_algorithm_line(t, algLine));
  EXPECT_FALSE(is_algorithm_line(t, algLine + 1));
  EXPECT_TRUE(set_param_line_value(t, algLine, 0));
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, algLine), "Normal");
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, algLine + 1), " 50 ms   ");
  EXPECT_EQ(param_line(t, algLine + 1).max, 100);
  EXPECT_TRUE(step_param_line(t, algLine, +1));
  EXPECT_TRUE(step_param_line(t, algLine, +1));
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, algLine), "Quick ");
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, algLine + 1), "  100 mks");
  EXPECT_EQ(param_line(t, algLine + 1).kind, kKindPulseMks25);
  EXPECT_EQ(param_line(t, algLine + 1).max, 200);
  EXPECT_FALSE(step_param_line(t, algLine, +1));

  // Changes go to the stored algorithm's group only.
  EXPECT_TRUE(step_param_line(t, algLine + 1, +1));
  EXPECT_EQ(t.values[14], 5);
  EXPECT_EQ(t.values[8], 50);
  EXPECT_EQ(t.values[11], 1);
}

// The setting is the middle of the triple and its limits come from the same triple, so 20.00 V
// stops at 0x9D and 1 V at 0x6B.
TEST(ParamEditor, VoltageLinesUseTheirTriple) {
  ParamTable t = defaults("155RE3");
  const ParamLine l = param_line(t, 0);
  EXPECT_STREQ(l.name, "Power voltage");
  EXPECT_TRUE(l.voltage);
  EXPECT_EQ(l.min, 0x6B);
  EXPECT_EQ(l.max, 0x9D);
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, 0), "12.49 v");
  EXPECT_TRUE(param_apply_edit(t, 0, "20.00"));
  EXPECT_EQ(t.voltages[0][1], 0x9D);
  EXPECT_TRUE(param_apply_edit(t, 0, "1"));
  EXPECT_EQ(t.voltages[0][1], 0x6B);
  EXPECT_TRUE(step_param_line(t, 0, +1));
  EXPECT_EQ(t.voltages[0][1], 0x6C);
  EXPECT_STREQ(param_line(t, 3).name, "Longitude of write pulse");
  EXPECT_EQ(param_line(t, 3).index, 0);
}

// Parsing undoes the display: 250 ma / 25 is 10, and 23 mks / 4 is 5, less one gives 4. Remainders
// are dropped, and reading stops at the first character that is not part of the number, so 12x
// gives 12. Limits are not applied yet, hence -5.
TEST(ParamEditor, EnterEditParsesPerKind) {
  const struct {
    int kind;
    const char* text;
    int value;
  } cases[] = {
      {kKindUprCurrent, "250", 10}, {kKindUprCurrent, " 30", 1},  {kKindPulseMks4, "20", 4},
      {kKindPulseMks4, "  23", 4},  {kKindPulseMs, "72", 72},     {kKindPulseMks25, "100", 4},
      {kKindCount7, "-5", -5},      {kKindCount8, "12x", 12},     {kKindVoltage10, "12.50", 132},
      {kKindAutoVpp, "12", 127},    {kKindAutoEpmVpp, "5.0", 58},
  };
  for (const auto& c : cases) EXPECT_EQ(param_parse_edit(c.kind, c.text), c.value) << c.kind << " " << c.text;
  EXPECT_EQ(param_parse_edit(kKindCount7, "abc"), std::nullopt);
  EXPECT_EQ(param_parse_edit(kKindCount7, ""), std::nullopt);
  // text_to_voltage() would turn a lone point into code 8; here text without a digit is refused,
  // so the old value can be kept.
  EXPECT_EQ(param_parse_edit(kKindVoltage9, " . "), std::nullopt);
  EXPECT_EQ(param_parse_edit(kKindCheckMode, "1"), std::nullopt);

  // The starting text is the number without its unit, as wide as the field. Width 0 marks a kind
  // that cannot be typed.
  const struct {
    int kind, v, width;
    const char* start;
  } fields[] = {{kKindUprCurrent, 10, 3, "250"},   {kKindPulseMks4, 4, 4, "  20"}, {kKindPulseMs, 4, 3, "  4"},
                {kKindPulseMks25, 4, 5, "  100"},  {kKindCount8, 4, 3, "  4"},     {kKindVoltage9, 57, 5, " 4.92"},
                {kKindAutoPldVcc, 89, 5, " 8.15"}, {kKindPowerCurrent, 1, 0, ""},  {kKindAutoPulse, 1, 0, ""}};
  for (const auto& f : fields) {
    EXPECT_EQ(param_edit_width(f.kind), f.width) << f.kind;
    EXPECT_EQ(param_edit_text(f.kind, f.v), f.start) << f.kind;
  }
}

TEST(ParamEditor, EditsAreClampedAndJunkKeepsTheValue) {
  ParamTable t = defaults("27C256");
  // Line 8 is the Quick pulse (kind 6, 1..200), line 9 max pulses (1..255).
  EXPECT_TRUE(param_apply_edit(t, 9, std::string(300, '9')));
  EXPECT_EQ(t.values[15], 255);
  EXPECT_TRUE(param_apply_edit(t, 9, "-7"));
  EXPECT_EQ(t.values[15], 1);
  EXPECT_FALSE(param_apply_edit(t, 9, "zz"));
  EXPECT_EQ(t.values[15], 1);
  EXPECT_TRUE(param_apply_edit(t, 0, "99.99"));  // programming voltage 58..255
  EXPECT_EQ(t.values[0], 255);
  EXPECT_TRUE(param_apply_edit(t, 1, "0"));  // supply 38..73
  EXPECT_EQ(t.values[1], 38);
  // Lines outside the set change nothing.
  const ParamTable before = t;
  EXPECT_EQ(param_line(t, 11).kind, 0xFF);
  EXPECT_FALSE(step_param_line(t, 11, 1));
  EXPECT_FALSE(param_apply_edit(t, -1, "5"));
  EXPECT_EQ(t.values, before.values);
  EXPECT_EQ(param_line_text(kParamsTextsEn, t, 11), "");
}

// Names and values each take the width of their longest text, and three more columns make up the
// window: 34 + 16 + 3 = 53 for 27C256. It has 11 lines for 17 stored values, as one algorithm
// group shows at a time.
TEST(ParamEditor, WindowLayoutAndTitle) {
  const struct {
    const char* device;
    int lines, nameWidth, valueWidth;
  } cases[] = {
      {"27C256", 11, 34, 16},                          // "Second power voltage while testing"
      {"155RE3", 9, 33, 16},                           // "Number of additional write pulses"
      {"62256", 1, 31, 7},    {"556RT1", 11, 44, 16},  // "Voltage on addres inputs & CS pins for 'AND'"
      {"EP910", 11, 33, 16},
  };
  for (const auto& c : cases) {
    const ParamEditorLayout l = param_editor_layout(kParamsTextsEn, defaults(c.device));
    EXPECT_EQ(l.lines, c.lines) << c.device;
    EXPECT_EQ(l.nameWidth, c.nameWidth) << c.device;
    EXPECT_EQ(l.valueWidth, c.valueWidth) << c.device;
    EXPECT_EQ(l.width, c.nameWidth + c.valueWidth + 3) << c.device;
  }
  EXPECT_EQ(param_editor_title(kParamsTextsEn, "27C256"), " Programming parameters for 27C256 ");
  EXPECT_EQ(std::string(kParamsTextsEn.helpIncrease), " PgUp - Increase value ");
}

}  // namespace
}  // namespace rz
