// The texts of the device command dialogs fit the fixed lists they are shown
// in, in both editions: labels end before the value column, values before
// the frame, and the hot letters of a list are letters of their items.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "texts/dialogs_texts.h"
#include "texts/edition.h"

namespace rz {
namespace {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char out[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, sizeof out, format, args);
  va_end(args);
  return out;
}

size_t length(const std::string& s) { return s.size(); }  // one byte a cell in either code page

// A list's inside width and the column of its values (0: no values).
struct Shape {
  size_t width, valueColumn;
  size_t labelRoom() const { return valueColumn != 0 ? valueColumn - 1 : width - 1; }
  size_t valueRoom() const { return width - 1 - valueColumn; }
};

class DialogTextsFit : public ::testing::TestWithParam<const Edition*> {
 protected:
  const DialogTexts& t() const { return *GetParam()->dialogs; }
};

TEST_P(DialogTextsFit, PickListLabels) {
  const struct {
    const char* name;
    std::vector<ItemText> items;
    Shape shape;
  } lists[] = {
      {"87C196", {std::begin(t().mcs196Items), std::end(t().mcs196Items)}, {21, 0}},
      {"lock bits", {std::begin(t().lockBitItems), std::end(t().lockBitItems)}, {17, 0}},
      {"erase range", {std::begin(t().eraseRangeItems), std::end(t().eraseRangeItems)}, {20, 12}},
      {"Z86", {std::begin(t().z86Items), std::end(t().z86Items)}, {22, 0}},
      {"device code", {std::begin(t().deviceCodeItems), std::end(t().deviceCodeItems)}, {23, 0}},
      {"configuration", {std::begin(t().configItems), std::end(t().configItems)}, {23, 0}},
  };
  for (const auto& l : lists) {
    std::set<uint16_t> letters;
    for (const ItemText& item : l.items) {
      EXPECT_LE(std::strlen(item.text), l.shape.labelRoom()) << l.name << ": " << item.text;
      if (item.hot == kNoHotLetter) continue;
      ASSERT_LT(item.hot, std::strlen(item.text)) << item.text;
      const uint16_t letter = GetParam()->foldCase(static_cast<uint8_t>(item.text[item.hot]));
      EXPECT_TRUE(letters.insert(letter).second) << l.name << ": a hot letter taken twice, " << item.text;
    }
  }
}

TEST_P(DialogTextsFit, SectorLists) {
  const Shape numbered{35, 16}, named{42, 23}, protection{37, 18};
  // The widest range text: the whole of a 1 MiB part (no sector list is
  // larger), at most 19 characters.
  const std::string range = formatted(t().sectorRange, 0xFFFFFul, 0xFFFFFul, 1024l);
  EXPECT_LE(length(range), 19u);
  for (const Shape& s : {numbered, named, protection}) EXPECT_LE(length(range), s.valueRoom()) << range;

  const std::vector<std::string> byNumber = {t().allSectors, formatted(t().sectorLine, 10)};
  const std::vector<std::string> byName = {t().allBlocks, t().blockNames[0], t().blockNames[1], t().blockNames[2],
                                           formatted(t().mainBlock, 7)};
  for (const std::string& s : byNumber) {
    EXPECT_LE(length(s), numbered.labelRoom()) << s;
    EXPECT_LE(length(s), protection.labelRoom()) << s;
  }
  for (const std::string& s : byName) EXPECT_LE(length(s), named.labelRoom()) << s;
  // The protection list: "Unprotect all", and the one-block part's lines.
  for (const std::string s : {t().unprotectAll, t().allBlocks, t().blockNames[0]})
    EXPECT_LE(length(s), protection.labelRoom()) << s;
}

TEST_P(DialogTextsFit, BitListValues) {
  // The narrowest value room of the lists that show each text: family 9
  // (13, 8) and 10 (15, 10) for On/Off, the PIC lists (14, 8), the 87C251
  // lists (14, 6), the AT17C list (18, 10).
  for (const char* s : {t().on, t().off}) {
    EXPECT_LE(std::strlen(s), (Shape{13, 8}.valueRoom())) << s;
    EXPECT_LE(std::strlen(s), (Shape{15, 10}.valueRoom())) << s;
  }
  for (const char* s : {t().source, t().binary, t().noPage, t().page})
    EXPECT_LE(std::strlen(s), (Shape{14, 6}.valueRoom()));
  for (const char* s : {t().lowOe, t().highOe}) EXPECT_LE(std::strlen(s), (Shape{18, 10}.valueRoom()));
}

TEST_P(DialogTextsFit, StatusLinesFitTheRow) {
  size_t erase = 0, bits = 0;
  for (const char* s : t().eraseRangeStatus) erase += std::strlen(s);
  for (const char* s : t().bitListStatus) bits += std::strlen(s);
  EXPECT_LE(erase, 80u);
  EXPECT_LE(bits, 80u);
}

INSTANTIATE_TEST_SUITE_P(Editions, DialogTextsFit, ::testing::Values(&englishEdition(), &russianEdition()));

}  // namespace
}  // namespace rz
