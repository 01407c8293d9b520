// The operation texts of both editions fit the fixed windows they are shown in.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "texts/ops_texts.h"

namespace rz::test {
namespace {

// Measures the operation texts of each edition against the width of the window or message box that
// shows them. Texts with placeholders are first expanded by formatted() with wide sample values,
// then their length is compared with the limit. The suite is parameterised by a pointer to the
// text table, so one set of checks covers both editions.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  // A longer text is cut to 255 characters, still far above the largest limit of 81, so it fails
  // the check all the same.
  char out[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, sizeof out, format, args);
  va_end(args);
  return out;
}

size_t width(const std::string& s) { return s.size(); }  // one byte a cell in either code page

class OpsTextsFit : public ::testing::TestWithParam<const OpsTexts*> {};

TEST_P(OpsTextsFit, ProgressTitlesFitTheProgressFrame) {
  const OpsTexts& t = *GetParam();
  const char* titles[] = {t.reading,       t.programming,  t.comparing, t.checking,       t.testing,
                          t.readingConfig, t.readingIdent, t.verifying, t.checkingVectors};
  for (const char* s : titles) EXPECT_LE(std::strlen(s), 37u) << s;
  for (const char* s : t.specialTitle) EXPECT_LE(std::strlen(s), 37u) << s;
  // An exact length, unlike the upper limits around it: a shorter text fails too.
  EXPECT_EQ(std::strlen(t.progressCancel), 16u);
  // A message box holds 81 characters.
  EXPECT_LE(width(formatted(t.readVerifyError, 0xFFFFFFul)), 81u);
  EXPECT_LE(width(formatted(t.noSecretBits, "EPM7064LC84")), 81u);
}

TEST_P(OpsTextsFit, DifferenceListLinesFitTheirWindow) {
  const OpsTexts& t = *GetParam();
  // Inside width 34 in hexadecimal mode, 38 in octal, 4 more for words;
  // entries from column 1, the other lines from column 0 after one blank.
  const unsigned long big = 0x1FFFFF;
  // In the index, bit 0 selects hexadecimal and bit 1 words. The 2 added are the starting column
  // and one blank: "Addr:1FFFFF Buffer:FF PROM:FF" has 29 characters and so takes 31 of 34.
  EXPECT_LE(width(formatted(t.differenceLine[1], big, 0xFFu, 0xFFu)) + 2, 34u);
  EXPECT_LE(width(formatted(t.differenceLine[0], big, 0377u, 0377u)) + 2, 38u);
  EXPECT_LE(width(formatted(t.differenceLine[3], big, 0xFFFFu, 0xFFFFu)) + 2, 38u);
  EXPECT_LE(width(formatted(t.differenceLine[2], big, 0177777u, 0177777u)) + 2, 42u);
  EXPECT_LE(width(t.moreDifferences) + 1, 34u);
  // Up to 6-digit totals; the window grows for more.
  EXPECT_LE(width(formatted(t.totalDifferences, 999999ul)) + 1, 34u);
  EXPECT_LE(width(formatted(t.differences, 999999ul)) + 1, 34u);
}

TEST_P(OpsTextsFit, IdentLinesFitTheIdWindow) {
  const OpsTexts& t = *GetParam();
  // Each element is one whole window line, so the device code and the further code that follows it
  // are joined before measuring.
  const std::string lines[] = {
      formatted(t.manufacturerCode, 0xFFu),
      formatted(t.deviceCode, 0xFFu) + formatted(t.moreCode, 0xFFu),
      formatted(t.lockBits[2], t.off, t.off, t.off),
      formatted(t.configLine, 9, 0xFFu),
      formatted(t.signatureWord, 0xFFFFu),
      formatted(t.programVcc, 0xFFu),
      formatted(t.programVpp, 0xFFu),
      formatted(t.revId, "ABCDEFGHIJKLMNO", 0xFFu),
      formatted(t.deviceDesignator, 0xFFu),
      formatted(t.algorithmDesignator, 0xFFu),
      formatted(t.eraseTime, 500),
      formatted(t.programmingTime, 200),
      formatted(t.programmingVoltage, 13, 0),
      formatted(t.hexLine, 0, 0, 0, 0, 0, 0, 0, 0),
      formatted(t.asciiLine, "0123456789"),
      formatted(t.manufacturerIdCode, 0xFFu),
      formatted(t.deviceCodeAligned, 0xFFu),
      formatted(t.fuseDeviceCode, 0xFFFFu),
      formatted(t.fuseManufacturerCode, 0xFFFFu),
      t.manufacturerId,
      t.userRow,
  };
  for (const std::string& s : lines) EXPECT_LE(width(s), 30u) << s;
}

// The order sets the number in the test names: /0 is kOpsTextsEn, /1 is kOpsTextsRu.
INSTANTIATE_TEST_SUITE_P(Editions, OpsTextsFit, ::testing::Values(&kOpsTextsEn, &kOpsTextsRu));

}  // namespace
}  // namespace rz::test
