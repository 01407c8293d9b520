/*
 * Checks, byte by byte, the parameter block that a ParamStore builds for a device from its table,
 * its key and the chip's signature. Byte 0 counts the bytes after it, bytes 1 to 10 are the key,
 * byte 11 is the set number, and the parameters follow: voltages first, then the value lines, with
 * pulse lengths as two bytes, low byte first. Tests change a table or load a signature into dev,
 * call build() and compare the result. A build can use up the signature, so signature() is called
 * again before each build that needs one.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "logic/family_tables.h"
#include "ops/parameters.h"
#include "ports/ui_port.h"
#include "testing/recording_ui.h"
#include "texts/params_texts.h"

namespace rz {
namespace {

class ParamBlockTest : public ::testing::Test {
 protected:
  // Returns the length byte and the n bytes it counts, hence n + 1, or nothing when the build
  // fails. The block is filled with 0xEE first, so a test can tell which bytes were left
  // unwritten.
  std::vector<uint8_t> build(const char* device, std::string_view key, int pldType = -1) {
    dev.dev_name = device;
    block.fill(0xEE);
    const int n = store.build_parameter_block(block, dev, {key, pldType, [this](int v) { variants.push_back(v); }});
    if (n < 0) return {};
    return std::vector<uint8_t>(block.begin(), block.begin() + n + 1);
  }
  ParamTable& table(const char* name) { return store.table(store.index_of(name)); }
  // Bytes not listed become zero, so nothing carries over from an earlier signature.
  void signature(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    dev.chip_signature.fill(0);
    for (auto [i, b] : bytes) dev.chip_signature[i] = b;
    dev.chip_signature_valid = 1;
  }

  RecordingUi ui;
  ParamStore store{kParamsTextsEn, ui};
  DeviceState dev;
  std::array<uint8_t, kParamBlockSize> block{};
  // Not cleared by build(): the variants reported pile up over a test, and the expected lists grow
  // with them.
  std::vector<int> variants;
};

TEST_F(ParamBlockTest, WorkedExample27C256) {
  // The length 0x17 is 23: 10 key bytes, 1 set byte and 12 parameter bytes. Algorithm 2 is
  // followed by its pulse, 0x4A 0x00, which is 74 for 100 mks, then by 25 and 0.
  const std::vector<uint8_t> expected{0x17, 0x32, 0x37, 0x32, 0x35, 0x36, 0x20, 0x20, 0x20, 0x20, 0x20, 0x02,
                                      0x84, 0x46, 0x3A, 0x35, 0x00, 0x02, 0x0A, 0x02, 0x4A, 0x00, 0x19, 0x00};
  EXPECT_EQ(build("27C256", "27256"), expected);
  EXPECT_EQ(store.current_index(), store.index_of("27C256"));
  EXPECT_TRUE(ui.messages.empty());
}

// A triple holds minimum, setting and maximum; only the setting goes into the block, so three
// triples take three bytes.
TEST_F(ParamBlockTest, VoltageParametersSendTheMiddleOfTheirTriple) {
  const std::vector<uint8_t> expected{20,   '1',  '5',  '5',  'r', 'e', '3', ' ', ' ', ' ', ' ',
                                      0x00, 0x84, 0x6B, 0x84, 4,   1,   3,   0,   2,   10};
  EXPECT_EQ(build("155RE3", "155re3"), expected);
}

// Short keys are padded with spaces and long ones cut, with no terminator.
TEST_F(ParamBlockTest, KeyFieldIsTenBytes) {
  auto key = [](const std::vector<uint8_t>& b) { return std::string(b.begin() + 1, b.begin() + 11); };
  EXPECT_EQ(key(build("ATmega103", "atmega103p")), "atmega103p");
  EXPECT_EQ(key(build("ATmega103", "atmega103pxyz")), "atmega103p");
  EXPECT_EQ(key(build("ATmega103", "")), std::string(10, ' '));
}

// The count is (mks - 25) * 11 / 12 + 6 in whole numbers, cut to 16 bits. 71 ms gives 65066, which
// still fits; 72 ms gives 65983, which wraps to 447.
TEST_F(ParamBlockTest, PulseCounts) {
  const struct {
    int kind, v;
    uint16_t w;
  } cases[] = {
      {kKindPulseMs, 1, 899},     {kKindPulseMks25, 4, 74},     {kKindPulseMs, 71, 65066}, {kKindPulseMs, 72, 447},
      {kKindPulseMs, 100, 26113}, {kKindPulseMks25, 200, 4566}, {kKindPulseMks25, 1, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(pulse_count(c.kind, c.v), c.w) << c.kind << " " << c.v;
}

// The table stores three values for each algorithm, from values[8], [11] and [14] on, but only the
// group chosen by values[7] is sent. That is why the length stays 23 whichever is chosen. For 50
// ms the count is 45816, or 0xB2F8.
TEST_F(ParamBlockTest, AlgorithmSelectsTheGroupSent) {
  ParamTable& t = table("27C256");
  t.values[7] = 0;  // Normal: 50 ms, 25, 1
  std::vector<uint8_t> b = build("27C256", "27256");
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 19, b.end()), (std::vector<uint8_t>{0, 0xF8, 0xB2, 25, 1}));
  t.values[7] = 1;    // Intel: 1 ms
  t.values[11] = 90;  // above 71 ms the count wraps to its low 16 bits
  b = build("27C256", "27256");
  // 90 ms gives 82483, which leaves 16947 after the wrap.
  const uint16_t w = pulse_count(kKindPulseMs, 90);
  EXPECT_EQ(w, static_cast<uint16_t>(((90000 - 25) * 11) / 12 + 6));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 19, b.end()),
            (std::vector<uint8_t>{1, static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8), 25, 1}));
  EXPECT_EQ(b[0], 23);
}

// A value at its maximum means AutoId: the build puts in a figure from signature bytes 10 to 12,
// or a default when no signature is valid. Here the erase and write pulses take one byte each, not
// a 16-bit count.
TEST_F(ParamBlockTest, AutoIdValuesFromSignatureOrDefaults) {
  // PALCE16V8H: set 11, programming voltage, erase and write pulse at AutoId.
  std::vector<uint8_t> b = build("PALCE16V8H", "palce16v8");
  ASSERT_EQ(b.size(), 23u);
  EXPECT_EQ(b[14], 127);  // 12.00 V
  EXPECT_EQ(b[19], 6);
  EXPECT_EQ(b[20], 10);

  signature({{10, 0xFB}, {11, 0xE5}, {12, 0x0D}});  // 3, 5, 12.50 V
  b = build("PALCE16V8H", "palce16v8");
  EXPECT_EQ(b[14], 132);
  EXPECT_EQ(b[19], 3);
  EXPECT_EQ(b[20], 5);
  EXPECT_EQ(dev.chip_signature_valid, 0);

  signature({{12, 0}});  // 11.25 V
  EXPECT_EQ(build("PALCE16V8H", "palce16v8")[14], text_to_voltage("11.25"));

  // Below the maximum the stored value is sent, signature or not.
  signature({{10, 1}, {11, 1}, {12, 1}});
  b = build("ATF16V8", "atf16v8");
  EXPECT_EQ(b[14], table("ATF16V8").values[2]);
  EXPECT_EQ(b[19], table("ATF16V8").values[7]);
  EXPECT_EQ(b[20], table("ATF16V8").values[8]);
}

// At AutoId a 5 in signature byte 2 gives code 58, about 5 V; a 4 or no signature gives 127, about
// 12 V. A stored value below AutoId, such as 100, is sent whatever the signature says.
TEST_F(ParamBlockTest, EpmProgrammingVoltageFollowsSignatureByteTwo) {
  EXPECT_EQ(build("EPM7064LC44", "epm7064a")[12], 127);
  signature({{2, 5}});
  EXPECT_EQ(build("EPM7064LC44", "epm7064a")[12], 58);
  signature({{2, 4}});
  EXPECT_EQ(build("EPM7064LC44", "epm7064a")[12], 127);
  table("EPM7064LC44").values[0] = 100;
  signature({{2, 5}});
  EXPECT_EQ(build("EPM7064LC44", "epm7064a")[12], 100);
}

// A match in the signature table replaces the five parameter bytes at 12 to 16 and reports a
// variant through the callback. With no match the end record applies, 3A 3A 3A 6B 84, and variant
// 0 is reported.
TEST_F(ParamBlockTest, PldSignatureTablesChooseValuesAndLayout) {
  auto lines = [](const std::vector<uint8_t>& b) { return std::vector<uint8_t>(b.begin() + 12, b.begin() + 17); };
  // Byte 9 is ignored: 0x99 there still matches 38 37 00 00 F7 EF.
  signature({{6, 0x38}, {7, 0x37}, {9, 0x99}, {10, 0xF7}, {11, 0xEF}});
  EXPECT_EQ(lines(build("EP610", "ep610-15", 10)), (std::vector<uint8_t>{0x44, 0x37, 0x3C, 0x6B, 0x87}));
  EXPECT_EQ(variants, std::vector<int>{0});

  signature({{6, 0x39}, {7, 0x35}, {10, 0xF3}, {11, 0xCF}});
  EXPECT_EQ(lines(build("EP910", "ep910", kPldEp910)), (std::vector<uint8_t>{0x44, 0x35, 0x35, 0x6B, 0x6B}));
  EXPECT_EQ(variants, (std::vector<int>{0, 1}));

  // F5 CF is only in the table of the other PLD types.
  signature({{6, 0x39}, {7, 0x35}, {10, 0xF5}, {11, 0xCF}});
  EXPECT_EQ(lines(build("EP910", "ep910", kPldEp910)), (std::vector<uint8_t>{0x3A, 0x3A, 0x3A, 0x6B, 0x84}));
  signature({{6, 0x39}, {7, 0x35}, {10, 0xF5}, {11, 0xCF}});
  EXPECT_EQ(lines(build("EP600", "ep600", 9)), (std::vector<uint8_t>{0x46, 0x37, 0x3C, 0x6B, 0x6B}));
  EXPECT_EQ(variants, (std::vector<int>{0, 1, 0, 1}));

  // Without a signature the end record is taken, whatever the stale bytes say.
  signature({{6, 0x38}, {7, 0x39}, {10, 0xFB}, {11, 0xDF}});
  dev.chip_signature_valid = 0;
  EXPECT_EQ(lines(build("EP600", "ep600", 9)), (std::vector<uint8_t>{0x3A, 0x3A, 0x3A, 0x6B, 0x84}));
  EXPECT_EQ(variants.back(), 0);
}

TEST_F(ParamBlockTest, FixedPldValuesNeedNoLookup) {
  const std::vector<uint8_t> b = build("85C220", "85c220", 0);
  EXPECT_TRUE(variants.empty());
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 12, b.begin() + 17), (std::vector<uint8_t>{58, 58, 58, 107, 132}));
  ParamStore bare{kParamsTextsEn, ui};
  dev.dev_name = "EP600";
  // PLD type 9 does report a variant, as the test above shows, so the build has to cope with an
  // empty callback.
  EXPECT_GT(bare.build_parameter_block(block, dev, {"ep600", 9, nullptr}), 0);  // no callback given
}

TEST_F(ParamBlockTest, MissingTableIsReportedAndNothingBuilt) {
  dev.chip_signature_valid = 1;
  EXPECT_TRUE(build("27c256", "27256").empty());  // names match case-sensitively
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(ui.messages[0].text, "No parameter table for 27c256");
  // The block still holds the filler, so a failed lookup ends the build before anything is
  // written.
  EXPECT_EQ(block[0], 0xEE);
  EXPECT_EQ(store.current_index(), -1);

  RecordingUi ruUi;
  ParamStore ru{kParamsTextsRu, ruUi};
  dev.dev_name = "%s%n";
  EXPECT_EQ(ru.find_param_table(dev), -1);
  // The name is put in as it is, never read as a format.
  EXPECT_EQ(ruUi.messages.at(0).text, textWithName(kParamsTextsRu.noParamTable, "%s%n"));
  EXPECT_NE(ruUi.messages.at(0).text.find("%s%n"), std::string::npos);
}

// Works out the length from the table itself: 10 key bytes and the set byte make 11, then one byte
// for each voltage or value line and two for a pulse in ms or 25 mks steps. Each table is built
// with and without a valid signature.
TEST_F(ParamBlockTest, EveryTableBuildsAWellFormedBlock) {
  for (int i = 0; i < store.size(); ++i) {
    const ParamTable& t = store.table(i);
    const ParamSet& s = param_sets()[t.set];
    for (int valid = 0; valid < 2; ++valid) {
      signature({{2, 5}, {6, 0x39}, {7, 0x35}, {10, 0xF4}, {11, 0xCF}, {12, 7}});
      // Has to come after signature(), which sets the flag to 1.
      dev.chip_signature_valid = static_cast<uint8_t>(valid);
      const std::vector<uint8_t> b = build(t.name, "key");
      SCOPED_TRACE(t.name);
      ASSERT_FALSE(b.empty());
      int expected = 11 + s.voltageCount();
      for (int line = s.voltageCount(); line < s.lines; ++line) {
        const int kind = param_line(t, line).kind;
        expected += kind == kKindPulseMs || kind == kKindPulseMks25 ? 2 : 1;
      }
      EXPECT_EQ(b[0], expected);
      EXPECT_EQ(b[11], t.set);
      EXPECT_EQ(block[b[0] + 1], 0xEE);  // nothing written past the block
    }
  }
}

}  // namespace
}  // namespace rz
