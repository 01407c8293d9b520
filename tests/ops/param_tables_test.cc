/*
 * Checks the built-in parameter sets and the device tables that refer to them. A set describes its
 * lines through descriptors (name, kind, min, max), while a table holds the numbers for one device
 * and picks its set by index. The first tests fix the shape of the sets and the lines they share,
 * so that the later ones can use a set's descriptors as the limits for each table's values. Index
 * positions matter throughout: tables, sets and values are addressed by number, so inserting or
 * reordering entries breaks expectations here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ops/param_sets.h"

namespace rz {
namespace {

// Linear search by exact name. A miss records a failure without stopping the test and hands back
// table 0, so callers still get a valid reference; their own comparisons then usually fail as
// well.
const ParamTable& byName(const char* name) {
  for (const ParamTable& t : default_param_tables())
    if (std::strcmp(t.name, name) == 0) return t;
  ADD_FAILURE() << "no table " << name;
  return default_param_tables()[0];
}

TEST(ParamSets, ShapesOfTheFifteenSets) {
  struct Shape {
    int lines, values, voltages, algorithm;
  };
  // Columns follow Shape; algorithm is the index of the algorithm value, or -1 without one. Set 0
  // has 6 values and 3 voltages, giving 9 lines. In set 2 the algorithm is value 7 and three
  // groups of three values follow, so 7 + 1 + 9 = 17 values; its 11 lines count just one of those
  // groups (17 - 6).
  const Shape expected[kParamSetCount] = {
      {9, 6, 3, -1}, {9, 6, 3, -1},   {11, 17, 0, 7},  {6, 6, 0, -1},   {7, 7, 0, -1},
      {8, 14, 0, 4}, {10, 16, 0, 6},  {3, 3, 0, -1},   {11, 11, 0, -1}, {9, 9, 0, -1},
      {1, 1, 0, -1}, {11, 11, 0, -1}, {11, 11, 0, -1}, {8, 14, 0, 4},   {11, 11, 0, -1},
  };
  // Fatal on purpose: the loop below indexes param_sets() up to kParamSetCount - 1.
  ASSERT_EQ(param_sets().size(), static_cast<size_t>(kParamSetCount));
  for (int i = 0; i < kParamSetCount; ++i) {
    const ParamSet& s = param_sets()[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.lines, expected[i].lines);
    EXPECT_EQ(s.valueCount(), expected[i].values);
    EXPECT_EQ(s.voltageCount(), expected[i].voltages);
    EXPECT_EQ(s.algorithmIndex, expected[i].algorithm);
  }
}

TEST(ParamSets, SharedLinesHaveOneKindAndLimits) {
  for (const ParamSet& s : param_sets()) {
    for (const ParamDescriptor& d : s.values) {
      // Copied into a std::string so that == compares the text and not the pointers.
      const std::string name = d.name;
      if (name == "Power current protection level") {
        EXPECT_EQ(d.kind, kKindPowerCurrent);
        EXPECT_EQ(d.max, 3);
      }
      if (name == "Upr current protection level") {
        EXPECT_EQ(d.kind, kKindUprCurrent);
        EXPECT_EQ(d.max, 15);
      }
      if (name == "Programming algorithm") {
        EXPECT_EQ(d.kind, kKindAlgorithm);
        // The limit is inclusive, so the choices are 0, 1 and 2, as many as there are value groups
        // after this line.
        EXPECT_EQ(d.max, 2);
      }
    }
  }
}

TEST(ParamSets, AlgorithmGroupsDifferOnlyInThePulseLength) {
  // These are the four sets whose algorithmIndex is not -1 in the shape test.
  for (int setIndex : {2, 5, 6, 13}) {
    const ParamSet& s = param_sets()[setIndex];
    SCOPED_TRACE(setIndex);
    // The groups start right after the algorithm value. In set 2 that is index 8, so the pulse
    // lengths sit at 8, 11 and 14 and the last group ends at 16, the final value.
    const int first = s.algorithmIndex + 1;
    for (int g = 0; g < 3; ++g) {
      const ParamDescriptor& pulse = s.values[first + 3 * g];
      EXPECT_STREQ(pulse.name, "Longitude of write pulse");
      // The third group has its own pulse kind and a limit of 200 instead of 100.
      EXPECT_EQ(pulse.kind, g == 2 ? kKindPulseMks25 : kKindPulseMs);
      EXPECT_EQ(pulse.min, 1);
      EXPECT_EQ(pulse.max, g == 2 ? 200 : 100);
      EXPECT_STREQ(s.values[first + 3 * g + 1].name, "Max number of write pulses");
      EXPECT_EQ(s.values[first + 3 * g + 1].kind, kKindCount7);
      EXPECT_STREQ(s.values[first + 3 * g + 2].name, "Number of additional write pulses");
      EXPECT_EQ(s.values[first + 3 * g + 2].min, 0);
    }
  }
}

TEST(ParamSets, DerivedSetsRepeatTheirSourceLines) {
  const ParamSet& s2 = param_sets()[2];
  const ParamSet& s5 = param_sets()[5];
  // Compares names by content, since equal lines may hold different pointers.
  auto same = [](const ParamDescriptor& a, const ParamDescriptor& b) {
    return std::strcmp(a.name, b.name) == 0 && a.kind == b.kind && a.min == b.min && a.max == b.max;
  };
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(same(param_sets()[3].values[i], s2.values[i + 1])) << i;
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(same(param_sets()[4].values[i], s2.values[i])) << i;
  // Starts at 1 because value 0 of set 13 has its own kind and limits, checked at the end. Set 6
  // holds the same run two places later, which also moves its algorithm value from 4 to 6.
  for (int i = 1; i < 14; ++i) {
    EXPECT_TRUE(same(param_sets()[6].values[i + 2], s5.values[i])) << i;
    EXPECT_TRUE(same(param_sets()[13].values[i], s5.values[i])) << i;
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(same(param_sets()[1].values[i], param_sets()[0].values[i]));
    // Offsets 5 and 3 place the six lines of set 0 at the very end: indices 5 to 10 of 11 values
    // here, 3 to 8 of 9 in the next check.
    EXPECT_TRUE(same(param_sets()[8].values[i + 5], param_sets()[0].values[i]));
    EXPECT_TRUE(same(param_sets()[9].values[i + 3], param_sets()[0].values[i]));
  }
  for (int i = 0; i < 11; ++i) {
    // Values 1 and 2 are left out because set 14 names them differently, as checked below.
    if (i == 1 || i == 2) continue;
    EXPECT_TRUE(same(param_sets()[14].values[i], param_sets()[12].values[i])) << i;
  }
  EXPECT_STREQ(param_sets()[14].values[1].name, "Vcc_Final_Verify");
  EXPECT_STREQ(param_sets()[14].values[2].name, "Vcc_Blank_Check");
  EXPECT_EQ(param_sets()[13].values[0].kind, kKindAutoEpmVpp);
  EXPECT_EQ(param_sets()[13].values[0].min, 48);
  EXPECT_EQ(param_sets()[13].values[0].max, 157);
}

TEST(ParamTables, EveryTableIsUniqueAndWithinItsLimits) {
  const auto tables = default_param_tables();
  ASSERT_EQ(tables.size(), static_cast<size_t>(kParamTableCount));
  std::set<std::string> names;
  for (const ParamTable& t : tables) {
    SCOPED_TRACE(t.name);
    // insert() returns false in second when the name is already there. Names must be unique
    // because byName stops at the first match.
    EXPECT_TRUE(names.insert(t.name).second) << "duplicate";
    // Must stop the test on failure, as t.set is used as an index on the next line.
    ASSERT_LT(t.set, kParamSetCount);
    const ParamSet& s = param_sets()[t.set];
    // Only the first valueCount() entries belong to the set; the array in a table has room for 17,
    // and the rest is not examined.
    for (int i = 0; i < s.valueCount(); ++i) {
      EXPECT_GE(t.values[i], s.values[i].min) << s.values[i].name;
      EXPECT_LE(t.values[i], s.values[i].max) << s.values[i].name;
    }
    for (int i = 0; i < s.voltageCount(); ++i) {
      // Each triple must not descend, though neighbours may be equal.
      EXPECT_LE(t.voltages[i][0], t.voltages[i][1]);
      EXPECT_LE(t.voltages[i][1], t.voltages[i][2]);
    }
  }
}

TEST(ParamTables, NamesOfTheDeviceListsAndTheFourExtras) {
  // Ends of each device list, names with inner blanks, the four extra names.
  for (const char* name :
       {"155RE3",  "1623RT2",   "573RF2",       "M87C257",  "1801RR1",    "W29EE011",      "AT17C65",
        "X25C02",  "Am28F256A", "MX28F2000PPC", "1816WE48", "8048  (RO)", "ATmega603 (S)", "87C251SB A",
        "Z86E40",  "537RU10",   "DS1230",       "556RT1",   "556RT2",     "1556HL8",       "PAL20R8",
        "EPC1064", "85C960",    "IFX740",       "IFX780",   "IFX740SRAM", "IFX780SRAM"})
    EXPECT_STREQ(byName(name).name, name);
  EXPECT_STREQ(default_param_tables()[0].name, "155RE3");
  // Pins a position as well as a name: adding or removing a table before this one shifts it.
  EXPECT_STREQ(default_param_tables()[465].name, "85C960");
}

TEST(ParamTables, TypicalRows) {
  const ParamTable& eprom = byName("27C256");
  EXPECT_EQ(eprom.set, 2);
  // Read against set 2: value 7 is the algorithm, here 2, followed by the groups 50/25/1, 1/25/1
  // and 4/25/0.
  const std::array<uint8_t, 17> v27c256{0x84, 0x46, 0x3A, 0x35, 0, 2, 10, 2, 50, 25, 1, 1, 25, 1, 4, 25, 0};
  EXPECT_EQ(eprom.values, v27c256);

  const ParamTable& prom = byName("155RE3");
  EXPECT_EQ(prom.set, 0);
  // Set 0 uses six values, so only these are compared and not the whole 17-entry array.
  EXPECT_EQ((std::array<uint8_t, 6>{prom.values[0], prom.values[1], prom.values[2], prom.values[3], prom.values[4],
                                    prom.values[5]}),
            (std::array<uint8_t, 6>{4, 1, 3, 0, 2, 10}));
  EXPECT_EQ(prom.voltages[0], (VoltageTriple{0x6B, 0x84, 0x9D}));
  EXPECT_EQ(prom.voltages[1], (VoltageTriple{0x58, 0x6B, 0x7F}));
  EXPECT_EQ(prom.voltages[2], (VoltageTriple{0x75, 0x84, 0x93}));
}

TEST(ParamTables, FamiliesUseTheSetsTheirLinesDescribe) {
  const struct {
    const char* name;
    int set;
  } cases[] = {
      {"556RT4", 0},   {"541RT1", 1},  {"2716", 2},         {"AT28C256", 3},     {"AT24C16", 3},     {"28F010", 4},
      {"PIC16F84", 4}, {"87C51", 5},   {"87C196KB", 5},     {"8748H", 6},        {"8048  (RO)", 7},  {"556RT1", 8},
      {"PAL16L8", 9},  {"1556HP4", 9}, {"62256", 10},       {"ATF16V8", 11},     {"PALCE16V8H", 11}, {"EP600", 12},
      {"EP610", 12},   {"EP910", 14},  {"EPM7064LC44", 13}, {"EPM7064LC84", 13}, {"EPC1213", 2},     {"Z86E30", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(byName(c.name).set, c.set) << c.name;
  // The signature-reading parts default to AutoId where their set allows it.
  for (const char* name : {"EP600", "EP610", "EP910"})
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(byName(name).values[i], param_sets()[byName(name).set].values[i].max) << name << i;
  // 157 is the upper limit of value 0 in set 13.
  EXPECT_EQ(byName("EPM7064LC68").values[0], 157);
}

}  // namespace
}  // namespace rz
