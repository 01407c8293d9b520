// Self-check of the device database: rules that every row must obey, counted
// over the whole table, so that a wrong row shows up as a failed rule.
#include "shell/device_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/device_table_bits.h"

namespace rz {
namespace {

using namespace devbits;

// A failed lookup records a non-fatal failure and hands back a value-initialized static record, so
// the calling test goes on and reports its other checks too. The record is static because the
// function returns a reference, which must outlive the call.
const DeviceRecord& byName(const char* name) {
  auto i = findDeviceByName(name);
  if (!i) {
    ADD_FAILURE() << "no row " << name;
    static const DeviceRecord none{};
    return none;
  }
  return deviceTable()[static_cast<std::size_t>(*i)];
}

// substr clamps its length to the end of the text, so a name shorter than the prefix compares
// unequal instead of throwing.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The size text of the device list.
std::string sizeText(const DeviceRecord& d) {
  // Logic devices have a data width of 0 and no words to count, so their size column stays empty.
  if (d.dataWidth() == 0) return "";
  char text[32];
  const uint32_t words = wordCount(d);
  // Both formats put five characters before the star, which keeps the column aligned: 256 words of
  // 4 bits give "  256*4", and 32768 words of 8 bits give "  32k*8". The limit is inclusive, so
  // the k form starts above 1024 words and divides with the remainder dropped.
  if (words <= 1024)
    std::snprintf(text, sizeof text, "%5d*%d", static_cast<int>(words), d.dataWidth());
  else
    std::snprintf(text, sizeof text, "%4dk*%d", static_cast<int>(words / 1024), d.dataWidth());
  return text;
}

// ------------------------------------------------------------------ lists

TEST(DeviceLists, CategoryAndManufacturerLabelsWithHotLetters) {
  struct Hot { const char* label; char letter; };
  const Hot categories[] = {{"ALL", 'A'},  {"PROM", 'P'}, {"EPROM", 'E'}, {"EEPROM", 'O'},
                            {"SEEPROM", 'S'}, {"FLASH", 'F'}, {"MICRO", 'I'}, {"RAM", 'R'},
                            {"PLM", 'M'},  {"PAL", 'L'},  {"EPLD", 'D'},  {"FPGA", 'G'}};
  const Hot makers[] = {{"ALL", 'A'},     {"Russia", 'R'},   {"Altera", 't'}, {"AMD", 'D'},
                        {"Atmel", 'm'},   {"Dallas", 'l'},   {"Intel", 'I'},  {"ITT", 'I'},
                        {"Macronix", 'n'}, {"Microchip", 'c'}, {"Philips", 'P'},
                        {"SGS-Thomson", 'G'}, {"Siemens", 'e'}, {"SST", 'S'}, {"Texas", 'x'},
                        {"Toshiba", 's'}, {"Winbond", 'W'},  {"Xicor", 'o'},  {"Zilog", 'Z'}};
  // An ASSERT inside a lambda returns from the lambda and not from the test, so a failure in the
  // category list still lets the manufacturer list be checked. The sizes are compared first
  // because the loop indexes both lists with one counter.
  auto check = [](std::span<const ListEntry> list, std::span<const Hot> want) {
    ASSERT_EQ(list.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].label);
      EXPECT_STREQ(list[i].label, want[i].label);
      // The index must lie inside the label before the next line reads through it. That line
      // compares exact case, so Altera needs its small t and not a capital.
      ASSERT_LT(list[i].hotIndex, std::strlen(list[i].label));
      EXPECT_EQ(list[i].label[list[i].hotIndex], want[i].letter);
    }
  };
  check(categoryList(), categories);
  check(manufacturerList(), makers);
}

// ------------------------------------------------------------------ counts and order

TEST(DeviceTable, CountsPerCategory) {
  // The category counts after kCatAll add up to 466, the size of the table. A new row therefore
  // changes its category's count, the kCatAll count, the size check below and the 466 used in the
  // filter tests.
  const struct { int category; int count; } counts[] = {
      {kCatAll, 466}, {kCatProm, 26},  {kCatEprom, 99}, {kCatEeprom, 26}, {kCatSeeprom, 62},
      {kCatFlash, 45}, {kCatMicro, 145}, {kCatRam, 4},  {kCatPlm, 2},     {kCatPal, 37},
      {kCatEpld, 20}, {kCatFpga, 0}};
  ASSERT_EQ(deviceTable().size(), 466u);
  for (auto [category, count] : counts) {
    EXPECT_EQ(countDevices(category, 0), count) << "category " << category;
  }
  // The second argument is a filter position where 0 means all makers, hence the + 1 on the
  // maker's number. The 55 controllers found here are the same number as the PIC rows counted in
  // PicImagesAreWordsPlusIdLocations.
  EXPECT_EQ(countDevices(kCatMicro, kMicrochip + 1), 55);
  EXPECT_EQ(countDevices(kCatPal, 0), 37);
  // The loop includes kMakerCount itself, since maker filters run from 1 to kMakerCount and 0
  // stands for all of them.
  for (int m = 0; m <= kMakerCount; ++m) EXPECT_EQ(countDevices(kCatFpga, m), 0);
  EXPECT_EQ(countDevices(0, kSiemens + 1), 0);
}

TEST(DeviceTable, FieldsInRangeAndRowsGroupedByMaker) {
  int previousMaker = 0;
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    ASSERT_NE(d.name, nullptr);
    EXPECT_LT(d.manufacturer, kMakerCount);
    // Maker numbers may stay equal or rise from row to row but not fall, which keeps the rows of
    // one maker together. A new row belongs inside its maker's block, not at the end of the table.
    EXPECT_GE(d.manufacturer, previousMaker) << "rows out of maker order";
    previousMaker = d.manufacturer;
    EXPECT_LE(d.kind, 15);
    EXPECT_GE(d.category, kCatProm);
    EXPECT_LE(d.category, kCatEpld);
    EXPECT_EQ(d.widthCode & 0x60, 0) << "widthCode bits 5-6";
    EXPECT_EQ(d.features & 0xE080, 0) << "features bits 7, 13-15";
    // The three permitted modes are 0 for no erase, 0x10 for erasing the whole device and 0x40 for
    // erasing by sector. KindRules then ties them to the device kinds.
    EXPECT_TRUE(d.eraseMode() == 0 || d.eraseMode() == 0x10 || d.eraseMode() == 0x40);
    EXPECT_LE(d.identBytes(), 4);
    EXPECT_GT(d.imageSize, 0u);
    // This is an ASSERT because strlen on a null pointer would crash the test program. It ends the
    // whole test at the first such row, while the EXPECT checks let the loop continue.
    ASSERT_NE(d.defaultExtension, nullptr);
    EXPECT_GE(std::strlen(d.defaultExtension), 1u);
    EXPECT_LE(std::strlen(d.defaultExtension), 3u);
    ASSERT_NE(d.parameterKey, nullptr);
    EXPECT_GE(std::strlen(d.parameterKey), 1u);
    EXPECT_LE(std::strlen(d.parameterKey), 10u);
    const int w = d.dataWidth();
    if (isMemoryKind(d.kind)) {
      EXPECT_TRUE(w == 4 || w == 8 || w == 12 || w == 14 || w == 16) << w;
    } else {
      EXPECT_EQ(w, 0);
    }
    // Words wider than 8 bits take two bytes in the image, even when they have 12 or 14 bits, so
    // an odd size would end in half a word.
    if (w > 8) {
      EXPECT_EQ(d.imageSize % 2, 0u) << "word devices hold whole words";
    }
  }
}

TEST(DeviceTable, NamesAreUniqueEvenWithoutCase) {
  std::set<std::string> seen;
  for (const DeviceRecord& d : deviceTable()) {
    // Device lookup ignores Latin case, so two names that differ only in case could not both be
    // reached by name. Folding them before the insert makes such a pair collide in the set.
    std::string folded = d.name;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(seen.insert(folded).second) << d.name;
  }
}

TEST(DeviceTable, FirstRowAndNamesWithBlanks) {
  // Row 0 is pinned because the filter tests below use index 0 directly as a Russian PROM and
  // expect the lookup of "155re3" to return 0.
  EXPECT_STREQ(deviceTable()[0].name, "155RE3");
  for (const char* name : {"8048  (RO)", "8048H (RO)", "8049  (RO)", "8050  (RO)",
                           "ATmega603 (S)", "ATmega103L(S)", "87C251SB A", "87C251SB C"}) {
    auto i = findDeviceByName(name);
    ASSERT_TRUE(i) << name;
    EXPECT_STREQ(deviceTable()[static_cast<std::size_t>(*i)].name, name);
  }
  EXPECT_FALSE(findDeviceByName("8048 (RO)"));  // one blank is another name
}

// ------------------------------------------------------------------ attribute rules

TEST(DeviceTable, LogicDeviceAttributeRules) {
  // These sets state by name which rows should carry a flag, and the loop compares in both
  // directions: a listed row without the flag fails, and so does a flagged row that is not listed.
  const std::set<std::string> arrayPals = {"1556HL8", "1556HP4", "1556HP6", "1556HP8",
                                           "PAL16L8", "PAL16R4", "PAL16R6", "PAL16R8"};
  // PLD types whose macrocell data the PLD editor has.
  const std::set<std::string> macrocellPlds = {"85C220", "85C060", "85C090", "85C224", "85C22V10",
                                               "5AC312", "EP300",  "EP600",  "EP610",  "EP910"};
  const std::set<std::string> signatureReaders = {"EP600", "EP610", "EP910", "EPM7064LC44",
                                                  "EPM7064LC68", "EPM7064LC84"};
  // The totals cover what the row checks cannot see: a listed device that has no row in the table
  // is not visited by the loop, but it leaves the count of arrays or signatures too low.
  int jedec24 = 0, jedec20 = 0, jedecPld = 0, arrays = 0, signatures = 0;
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    const bool isArray = arrayPals.count(d.name) != 0;
    EXPECT_EQ(d.arrayPal(), isArray);
    arrays += d.arrayPal();
    EXPECT_EQ(d.readsSignature(), signatureReaders.count(d.name) != 0);
    signatures += d.readsSignature();
    switch (d.kind) {
      case kPal24:
        EXPECT_TRUE(d.jedecOnly());
        jedec24 += d.jedecOnly();
        break;
      case kPal20:
        // Comparing two bools with EXPECT_NE demands that exactly one is true: a kPal20 device
        // either has its fuse array described or is handled through JEDEC alone. PAL16L8 is on the
        // array side.
        EXPECT_NE(d.jedecOnly(), isArray);
        jedec20 += d.jedecOnly();
        break;
      case kPld:
        // The same either-or rule holds for kPld: a device has macrocell data or is JEDEC-only.
        // Giving a PLD macrocell data means adding it to macrocellPlds and lowering the expected
        // jedecPld total.
        EXPECT_NE(d.jedecOnly(), macrocellPlds.count(d.name) != 0);
        jedecPld += d.jedecOnly();
        break;
      default:
        EXPECT_FALSE(d.jedecOnly());
    }
    if (d.kind == kPal20 || d.kind == kPal24) {
      EXPECT_EQ(d.category, kCatPal);
      // The image size of a PAL follows from its kind: PAL16L8 is a kPal20 row with 256 bytes,
      // PAL20L8 a kPal24 row with 1024.
      EXPECT_EQ(d.imageSize, d.kind == kPal20 ? 256u : 1024u);
    }
    // Fuse maps are JEDEC files, except the EPM7064 ones, saved as POF.
    if (!isMemoryKind(d.kind)) {
      EXPECT_STREQ(d.defaultExtension, startsWith(d.name, "EPM7064") ? "pof" : "jed");
    }
  }
  EXPECT_EQ(jedec24, 14);
  EXPECT_EQ(jedec20, 11);
  EXPECT_EQ(jedecPld, 12);
  EXPECT_EQ(arrays, 8);
  EXPECT_EQ(signatures, 6);
}

TEST(DeviceTable, ConfigurationPairsAndFamilies) {
  // The configuration-bit family of each row that has configuration bytes.
  const struct { const char* prefix; int family; } families[] = {
      {"87C251SB A", 0}, {"87C251", 1}, {"87C151", 2}, {"AT90S2323", 3}, {"AT90S1200", 3},
      {"AT89", 4},       {"AT17C", 5},  {"AT90S2313", 6}, {"AT90S4414", 6}, {"AT90S8515", 6},
      {"ATmega", 9},     {"AT90S2333", 10}, {"AT90LS2333", 10}, {"AT90S4433", 10},
      {"AT90LS4433", 10}, {"573RF3", 0}, {"1801RR1", 0}};
  int rows = 0, micros = 0;
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    if (d.configPairs() == 0) continue;
    ++rows;
    EXPECT_EQ(d.configPairs(), 1);
    int family = -1;
    for (auto [prefix, f] : families) {
      // The first matching prefix wins, so longer prefixes must stand before shorter ones they
      // begin with. "87C251SB A" also starts with "87C251" and would be given family 1 instead of
      // 0 if the two entries changed places.
      if (startsWith(d.name, prefix)) { family = f; break; }
    }
    ASSERT_NE(family, -1) << "unexpected configuration pairs";
    // In rows with configuration pairs the high byte of features holds the family number.
    // AT90S8515 has 0x0612, and 0x0612 >> 8 is 6. In other rows the same bits have other uses,
    // which is why those rows are skipped above.
    EXPECT_EQ(d.features >> 8, family);
    if (d.kind == kMcu8751) ++micros;
  }
  EXPECT_EQ(rows, 33);
  EXPECT_EQ(micros, 31);
  // Families 4 is exactly the AT89S parts: the SPI bit.
  for (const DeviceRecord& d : deviceTable()) {
    // AT89C51 has no configuration pairs and is passed over here; AT89S8252 has one pair and meets
    // the rule through the S in its name.
    if (startsWith(d.name, "AT89") && d.configPairs() != 0) {
      EXPECT_TRUE(contains(d.name, "S")) << d.name;
    }
  }
}

TEST(DeviceTable, KindRules) {
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    const std::string_view name = d.name;
    switch (d.kind) {
      case kBipolarProm:
        EXPECT_EQ(d.category, kCatProm);
        EXPECT_EQ(d.features, 0);
        EXPECT_EQ(d.identBytes(), 0);
        break;
      case kEprom:
        EXPECT_EQ(d.category, kCatEprom);
        EXPECT_TRUE(d.blankOnes());
        EXPECT_EQ(d.eraseMode(), 0) << "UV and OTP EPROMs have no erase";
        break;
      case kEeprom:
        EXPECT_TRUE(d.blankOnes());
        EXPECT_EQ(d.eraseMode(), 0x10) << "EEPROM kind erases the whole device";
        break;
      case kFlash:
        EXPECT_TRUE(d.blankOnes());
        EXPECT_NE(d.eraseMode(), 0);
        break;
      case kMcu8748:
        EXPECT_FALSE(d.blankOnes());
        EXPECT_EQ(d.features, 0);
        break;
      case kMcu87C196:
        EXPECT_EQ(d.dataWidth(), 16);
        // The image of these parts starts at 8192, and that part is not counted as words. A size
        // of 8192 or less would leave no program words; 87C196KB has 16384 bytes, which leaves
        // 8192 bytes or 4096 words.
        EXPECT_GT(d.imageSize, 8192u);
        EXPECT_TRUE(startsWith(name, "87C196"));
        break;
      case kMcuZ86:
        EXPECT_TRUE(startsWith(name, "Z86E"));
        // Bits 8 to 11 hold the options, and at least one must be set. Z86E30 has 0x1300, which
        // leaves 0x300 under this mask, and its low byte is 0 as the next check demands.
        EXPECT_NE(d.features & 0xF00, 0) << "Z86 rows offer configuration options";
        EXPECT_EQ(d.features & 0xFF, 0);
        break;
      case kPic:
        EXPECT_TRUE(startsWith(name, "PIC"));
        EXPECT_EQ(d.manufacturer, kMicrochip);
        break;
      case kRam:
        EXPECT_EQ(d.category, kCatRam);
        EXPECT_EQ(d.eraseMode(), 0) << "Power OFF needs eraseMode 0";
        break;
      case kPlm:
        EXPECT_EQ(d.category, kCatPlm);
        break;
      case kPld:
        EXPECT_TRUE(d.category == kCatPal || d.category == kCatEpld);
        break;
      default:
        break;
    }
    if (d.category == kCatMicro) {
      // Kinds are compared as numbers, so this depends on the controller kinds lying between
      // kMcu8748 and kPic in the enumeration. kConfigEprom has to be excluded by name because it
      // falls inside that range.
      EXPECT_TRUE(d.kind >= kMcu8748 && d.kind <= kPic && d.kind != kConfigEprom);
    }
    // Program Protection: sector-erase FLASH only.
    if (d.features & kProtect && d.kind == kFlash) {
      EXPECT_EQ(d.eraseMode(), 0x40);
    }
    // Above bit 8 only Z86 options, FLASH protection and configuration families.
    if (d.configPairs() == 0 && d.kind != kMcuZ86) {
      // The mask 0x1E00 covers bits 9 to 12, while 0x1C00 leaves bit 9 free for FLASH. Am29F400B
      // with 0x0340 passes as FLASH because bits 10 to 12 are clear. Bit 8 is outside both masks.
      EXPECT_EQ(d.features & (d.kind == kFlash ? 0x1C00 : 0x1E00), 0);
    }
  }
}

// Sector-erase FLASH must find a sector layout by the fragments of its name.
TEST(DeviceTable, SectorEraseRowsHaveASectorLayout) {
  // The fragments are in lower case because the names are folded before the search. "Am29F400B"
  // becomes "am29f400b" and is found by "9f400". A new sector-erase device whose name holds none
  // of them fails here.
  const char* fragments[] = {"c64b", "010", "040", "9f100", "9f200", "9f400",
                             "001",  "002", "8f200", "004", "8f400", "8f800"};
  for (const DeviceRecord& d : deviceTable()) {
    if (d.eraseMode() != 0x40) continue;
    SCOPED_TRACE(d.name);
    std::string lower = d.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Names with 28f008 or 28f016 contain none of the fragments above and are accepted on their
    // own, as devices that use the range dialog in place of a sector layout.
    const bool rangeDialog = contains(lower, "28f008") || contains(lower, "28f016");
    bool found = false;
    for (const char* f : fragments) found = found || contains(lower, f);
    EXPECT_TRUE(rangeDialog || found);
  }
}

// ------------------------------------------------------------------ sizes

TEST(DeviceTable, PicImagesAreWordsPlusIdLocations) {
  int pics = 0;
  for (const DeviceRecord& d : deviceTable()) {
    if (d.kind != kPic) continue;
    ++pics;
    SCOPED_TRACE(d.name);
    const int entry = findPicConfig(d.name);
    // findPicConfig returns -1 for an unknown name, and the cast on the next line would turn that
    // into a huge index, so the test has to stop here.
    ASSERT_GE(entry, 0) << "every PIC row has a configuration entry";
    const PicConfigEntry& c = picConfigTable()[static_cast<std::size_t>(entry)];
    // Program memory is a multiple of 16 bytes, so the remainder is the ID locations at the end of
    // the image. PIC16F84 has 2056 bytes: 8 for the ID and 2048 for the program, which is 1024
    // words.
    const uint32_t idBytes = d.imageSize % 16;
    const uint32_t programBytes = d.imageSize - idBytes;
    const bool pic17 = c.configLayout == 1;
    // The word width is derived from the configuration entry: layout 1 means 16 bits, otherwise a
    // configuration address of 0x400E means 14 bits and other addresses mean 12.
    EXPECT_EQ(d.dataWidth(), pic17 ? 16 : (c.configAddress == 0x400E ? 14 : 12));
    EXPECT_EQ(idBytes, pic17 ? 0u : 8u);
    // A power-of-two number of program words.
    const uint32_t words = programBytes / 2;
    // A power of two shares no bits with the number just below it: 1024 & 1023 is 0, while 1536 &
    // 1535 is 1024.
    EXPECT_EQ(words & (words - 1), 0u) << words;
    EXPECT_EQ(d.imageSize, 2 * words + idBytes);
    // The 12-bit parts keep their ID words right after the program memory.
    if (c.configAddress != 0x400E && !pic17) {
      // idArea counts in units of 256 bytes. PIC16C54 has idArea 0x04, so its ID starts at byte
      // 1024, which is its image size of 1032 less the 8 ID bytes.
      EXPECT_EQ(c.idArea * 256u, programBytes);
    }
    // Parts with data EEPROM are the electrically erasable ones.
    EXPECT_EQ(c.eepromSize != 0, d.eraseMode() == 0x10);
  }
  EXPECT_EQ(pics, 55);
  EXPECT_EQ(byName("PIC16F84").imageSize, 2056u);
  EXPECT_EQ(byName("PIC16C54").imageSize, 1032u);
}

TEST(DeviceTable, SizeTextsOfTheDeviceList) {
  const struct { const char* name; const char* text; } cases[] = {
      {"27C256", "  32k*8"},   {"556RT4", "  256*4"}, {"27C1024", "  64k*16"},
      {"87C196KB", "   4k*16"}, {"PAL16L8", ""},      {"556RT1", ""},
      {"PIC16F84", "   1k*14"}, {"155RE3", "   32*8"},
  };
  for (auto [name, text] : cases) EXPECT_EQ(sizeText(byName(name)), text) << name;
  // 1024 words still print whole, 2048 in k.
  for (const DeviceRecord& d : deviceTable()) {
    if (wordCount(d) == 1024 && d.dataWidth() == 8) {
      EXPECT_EQ(sizeText(d), " 1024*8") << d.name;
    }
    if (wordCount(d) == 2048 && d.dataWidth() == 8) {
      EXPECT_EQ(sizeText(d), "   2k*8") << d.name;
    }
  }
}

// The 87C196KB values depend on each other: 16384 bytes less the start at 8192 leave 8192, and at
// two bytes a word that makes 4096 words. Words of 4 bits, as in 556RT4, still take a whole byte.
TEST(DeviceTable, DerivedValues) {
  const DeviceRecord& kb = byName("87C196KB");
  EXPECT_EQ(kb.imageSize, 16384u);
  EXPECT_EQ(imageStart(kb), 8192u);
  EXPECT_EQ(wordCount(kb), 4096u);
  EXPECT_EQ(bytesPerWord(kb), 2);
  const DeviceRecord& rt4 = byName("556RT4");
  EXPECT_EQ(bytesPerWord(rt4), 1);
  EXPECT_EQ(wordCount(rt4), 256u);
  EXPECT_EQ(blankByte(rt4), 0x00);
  EXPECT_EQ(blankByte(byName("27C256")), 0xFF);
  EXPECT_EQ(bytesPerWord(byName("PIC16F84")), 2);
  EXPECT_EQ(bytesPerWord(byName("PAL16L8")), 0);
  // PAL16L8 has a 256-byte image but zero bytes per word, so the word count must come out as 0
  // without a division by the word size.
  EXPECT_EQ(wordCount(byName("PAL16L8")), 0u);
  EXPECT_EQ(imageStart(byName("27C256")), 0u);
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(imageStart(d) != 0, d.kind == kMcu87C196);
    if (d.kind == kMcu87C196) {
      EXPECT_EQ(d.imageSize % 2, 0u);
    }
  }
}

// ------------------------------------------------------------------ telling rows

TEST(DeviceTable, TellingRows) {
  // Maker, kind and category are plain numbers here, not the named constants, so renumbering an
  // enumeration makes these rows fail even though tests that use the names would still pass.
  const struct {
    const char* name; uint32_t size; const char* ext; int width; bool sig; uint8_t attr;
    uint16_t features; const char* key; int maker; int kind; int category;
  } rows[] = {
      {"155RE3", 32, "re3", 8, false, 0x00, 0x0000, "155re3", 0, 0, 1},
      {"573RF3", 8192, "rf3", 16, false, 0x88, 0x0000, "573rf3", 0, 1, 2},
      {"556RT1", 1024, "jed", 0, false, 0x00, 0x0000, "556rt1", 0, 11, 8},
      {"EPC1064", 8192, "pof", 8, false, 0x81, 0x0000, "epc1064", 1, 8, 10},
      {"EP610", 2048, "jed", 0, true, 0x01, 0x0001, "ep610-15", 1, 14, 10},
      {"EPM7064LC44", 9280, "pof", 0, true, 0xC3, 0x0011, "epm7064a", 1, 14, 10},
      {"Am29F400B", 524288, "400", 16, false, 0x82, 0x0340, "29f400b", 2, 3, 5},
      {"AT24C16", 2048, "016", 8, false, 0x80, 0x0010, "24c16", 3, 2, 4},
      {"AT89C51", 4096, "051", 8, false, 0x83, 0x0013, "89c51", 3, 5, 6},
      {"AT90S8515", 8704, "hex", 8, false, 0x8B, 0x0612, "90s8515", 3, 5, 6},
      {"62256", 32768, "256", 8, false, 0x80, 0x0000, "62256", 4, 10, 7},
      {"27C256", 32768, "256", 8, false, 0x82, 0x0000, "27256", 5, 1, 2},
      {"28F008SA", 1048576, "f08", 8, false, 0x82, 0x0140, "28f008sa", 5, 3, 5},
      {"87C51FA", 8192, "51a", 8, false, 0x83, 0x000B, "87c52", 5, 5, 6},
      {"87C251SA", 8192, "51s", 8, false, 0x8C, 0x010F, "87c251sa", 5, 5, 6},
      {"87C196KB", 16384, "196", 16, false, 0x83, 0x0003, "87c196kb", 5, 6, 6},
      {"PIC16F84", 2056, "hex", 14, false, 0x80, 0x0010, "picf84", 8, 9, 6},
      {"PAL16L8", 256, "jed", 0, false, 0x20, 0x0001, "pal16", 13, 12, 9},
      {"PAL20L8", 1024, "jed", 0, false, 0x40, 0x0001, "pal20", 13, 13, 9},
      {"Z86E30", 4096, "z30", 8, false, 0x80, 0x1300, "z86e30", 17, 7, 6},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const DeviceRecord& d = byName(r.name);
    EXPECT_EQ(d.imageSize, r.size);
    EXPECT_STREQ(d.defaultExtension, r.ext);
    EXPECT_EQ(d.dataWidth(), r.width);
    EXPECT_EQ(d.readsSignature(), r.sig);
    EXPECT_EQ(d.attributes, r.attr);
    EXPECT_EQ(d.features, r.features);
    EXPECT_STREQ(d.parameterKey, r.key);
    EXPECT_EQ(d.manufacturer, r.maker);
    EXPECT_EQ(d.kind, r.kind);
    EXPECT_EQ(d.category, r.category);
  }
  // Shared algorithm keys and the ident layouts other parts rely on.
  EXPECT_STREQ(byName("573RF2").parameterKey, "2716");
  EXPECT_STREQ(byName("573RF5").parameterKey, "2716");
  EXPECT_STREQ(byName("2716").parameterKey, "2716");
  EXPECT_STREQ(byName("ATmega103").parameterKey, "atmega103p");
  EXPECT_EQ(byName("AT89S8252").identBytes(), 2);
  EXPECT_EQ(byName("AT89S8252").lockBitCount(), 3);
  EXPECT_EQ(byName("AT89S8252").configPairs(), 1);
  EXPECT_EQ(byName("AT89C51").configPairs(), 0);
  EXPECT_EQ(byName("27C256").identBytes(), 2);
  // Per-item range operations: Am29F400T sends one command per sector, Am29F040 a mask.
  EXPECT_NE(byName("Am29F400T").features & 0x100, 0);
  EXPECT_EQ(byName("Am29F040").features & 0x100, 0);
  EXPECT_EQ(byName("Am29F040").eraseMode(), 0x40);
}

// ------------------------------------------------------------------ filters and look-up

TEST(DeviceFilters, MatchRules) {
  // Manufacturer filter j is maker j - 1.
  for (std::size_t i = 0; i < deviceTable().size(); ++i) {
    const int index = static_cast<int>(i);
    const DeviceRecord& d = deviceTable()[i];
    for (int j = 1; j <= kMakerCount; ++j) {
      // Comparing the result with the maker test checks matches and refusals together, so a row
      // answers to exactly one filter from 1 to kMakerCount.
      EXPECT_EQ(deviceMatches(index, 0, j), d.manufacturer == j - 1);
    }
    EXPECT_TRUE(deviceMatches(index, 0, 0));
    EXPECT_TRUE(deviceMatches(index, d.category, 0));
    EXPECT_FALSE(deviceMatches(index, kCatFpga, 0));
  }
  EXPECT_TRUE(deviceMatches(0, kCatProm, kRussia + 1));
  EXPECT_FALSE(deviceMatches(0, kCatEprom, 0));
  // Indexes just outside the table, -1 and 466, must be refused even when both filters are 0 and
  // would let any row through.
  EXPECT_FALSE(deviceMatches(-1, 0, 0));
  EXPECT_FALSE(deviceMatches(466, 0, 0));
  // The sum starts at filter 1, as filter 0 would count the whole table once more. Reaching 466
  // shows that the maker filters divide the rows without gaps or overlap.
  int total = 0;
  for (int m = 1; m <= kMakerCount; ++m) total += countDevices(0, m);
  EXPECT_EQ(total, 466);
  EXPECT_EQ(countDevices(kCatPal, kDallas + 1), 0);
}

TEST(DeviceFilters, FindByNameFoldsLatinCaseOnly) {
  const auto at89c51 = findDeviceByName("AT89C51");
  // Without this check the comparisons below could pass on two empty results, since empty
  // optionals compare equal.
  ASSERT_TRUE(at89c51);
  EXPECT_EQ(findDeviceByName("at89c51"), at89c51);
  EXPECT_EQ(findDeviceByName("At89C51"), at89c51);
  // The whole name must match: one character less or one more finds nothing, and neither do an
  // empty or a null name.
  EXPECT_FALSE(findDeviceByName("AT89C5"));
  EXPECT_FALSE(findDeviceByName("AT89C511"));
  EXPECT_FALSE(findDeviceByName(""));
  EXPECT_FALSE(findDeviceByName(nullptr));
  EXPECT_EQ(findDeviceByName("155re3"), 0);
  EXPECT_EQ(findDeviceByName("8048  (ro)"), findDeviceByName("8048  (RO)"));
}

// ------------------------------------------------------------------ PIC configuration table

TEST(PicConfigTable, SearchOrderAndEndEntry) {
  const char* order[] = {
      "PIC12C508", "PIC12C509", "PIC12C508A", "PIC12C509A", "PIC12CE518", "PIC12CE519",
      "PIC12C671", "PIC12C672", "PIC12CE673", "PIC12CE674", "PIC14000", "PIC16C505",
      "PIC16C54", "PIC16C54A", "PIC16C554", "PIC16C556", "PIC16C558", "PIC16C55", "PIC16C56",
      "PIC16C57", "PIC16C58", "PIC16C61", "PIC16C62", "PIC16C62A", "PIC16C620", "PIC16C621",
      "PIC16C622", "PIC16C63", "PIC16C64", "PIC16C64A", "PIC16C642", "PIC16C65", "PIC16C65A",
      "PIC16C66", "PIC16C662", "PIC16C67", "PIC16C71", "PIC16C710", "PIC16C711", "PIC16C715",
      "PIC16C72", "PIC16C73", "PIC16C73A", "PIC16C74", "PIC16C74A", "PIC16C76", "PIC16C77",
      "PIC16C84", "PIC16F83", "PIC16F84", "PIC16F873", "PIC16F874", "PIC16F876", "PIC16F877",
      "PIC16CE623", "PIC16CE624", "PIC16CE625", "PIC17C42", "PIC17C43", "PIC17C44",
      "PIC17C752", "PIC17C756", "PIC17C756A", "PIC17C762", "PIC17C766"};
  const auto table = picConfigTable();
  // The table has one entry more than the 65 names, for the end entry with its null name. Checking
  // the size first keeps the indexing in the loop inside the table.
  ASSERT_EQ(table.size(), std::size(order) + 1);
  for (std::size_t i = 0; i < std::size(order); ++i) {
    ASSERT_NE(table[i].name, nullptr);
    EXPECT_STREQ(table[i].name, order[i]);
    // A lookup must return the entry's own index, which also shows that a name is not taken for a
    // longer one it begins: PIC16C54 is at 12 and PIC16C54A at 13.
    EXPECT_EQ(findPicConfig(order[i]), static_cast<int>(i));
  }
  const PicConfigEntry& end = table.back();
  EXPECT_EQ(end.name, nullptr);
  EXPECT_EQ(end.configAddress, 0x400E);
  EXPECT_EQ(end.eepromSize, 0);
  EXPECT_EQ(end.idArea, 0x40);
  EXPECT_EQ(end.configLayout, 0);
  EXPECT_EQ(findPicConfig("pic16f84"), findPicConfig("PIC16F84"));
  // An unknown name gives -1 and not the index of the end entry, although that entry holds usable
  // values. A null name gives -1 as well, even though the end entry's own name is null.
  EXPECT_EQ(findPicConfig("PIC16F85"), -1);
  EXPECT_EQ(findPicConfig(nullptr), -1);
}

TEST(PicConfigTable, GroupsOfEqualValues) {
  // A group holds the parts that share the same values in all the fields compared below. A part
  // that differs in one field needs a group of its own, as PIC16C662 does for its first extra
  // byte.
  struct Group {
    std::vector<const char*> parts; uint16_t address; uint8_t eeprom, id, layout;
    uint16_t mask; uint8_t extra0, extra1;
  };
  const Group groups[] = {
      {{"PIC12C508", "PIC12C508A", "PIC12CE518"}, 0x1FFE, 0, 0x04, 2, 0x003F, 0x30, 0},
      {{"PIC12C509", "PIC12C509A", "PIC12CE519"}, 0x1FFE, 0, 0x08, 2, 0x003F, 0x30, 0},
      {{"PIC12C671", "PIC12C672", "PIC12CE673", "PIC12CE674"}, 0x400E, 0, 0x40, 3, 0x00FF, 0x60, 0},
      {{"PIC14000"}, 0x400E, 0, 0x40, 5, 0x003F, 0x30, 0},
      {{"PIC16C505"}, 0x0FFF, 0, 0x08, 8, 0x00FF, 0x60, 0},
      {{"PIC16C54", "PIC16C54A", "PIC16C55"}, 0x1FFE, 0, 0x04, 4, 0x000F, 0x08, 0},
      {{"PIC16C554", "PIC16C556", "PIC16C558", "PIC16C62", "PIC16C64", "PIC16C65", "PIC16C73",
        "PIC16C74"}, 0x400E, 0, 0x40, 0, 0x003F, 0x30, 0},
      {{"PIC16C56"}, 0x1FFE, 0, 0x08, 4, 0x000F, 0x08, 0},
      {{"PIC16C57", "PIC16C58"}, 0x1FFE, 0, 0x10, 4, 0x000F, 0x08, 0},
      {{"PIC16C61", "PIC16C71"}, 0x400E, 0, 0x40, 0, 0x001F, 0x10, 0},
      {{"PIC16C62A", "PIC16C620", "PIC16C621", "PIC16C622", "PIC16C63", "PIC16C64A", "PIC16C65A",
        "PIC16C66", "PIC16C67", "PIC16C72", "PIC16C73A", "PIC16C74A", "PIC16C76", "PIC16C77"},
       0x400E, 0, 0x40, 6, 0x007F, 0x30, 0},
      {{"PIC16C642", "PIC16C715"}, 0x400E, 0, 0x40, 6, 0x00FF, 0x30, 0},
      {{"PIC16C662"}, 0x400E, 0, 0x40, 6, 0x00FF, 0x00, 0},
      {{"PIC16C710", "PIC16C711"}, 0x400E, 0, 0x40, 6, 0x005F, 0x30, 0},
      {{"PIC16C84", "PIC16F83", "PIC16F84"}, 0x400E, 4, 0x40, 0, 0x001F, 0x10, 0},
      {{"PIC16F873", "PIC16F874"}, 0x400E, 8, 0x40, 7, 0x0FFF, 0x30, 0},
      {{"PIC16F876", "PIC16F877"}, 0x400E, 16, 0x40, 7, 0x0FFF, 0x30, 0},
      {{"PIC16CE623", "PIC16CE624", "PIC16CE625"}, 0x400E, 0, 0x40, 0, 0x007F, 0x30, 0},
      {{"PIC17C42"}, 0xFE00, 0, 0x10, 1, 0x005F, 0x50, 0x80},
      {{"PIC17C43", "PIC17C44"}, 0xFE00, 0, 0x10, 1, 0x805F, 0x50, 0x80},
      {{"PIC17C752", "PIC17C756", "PIC17C756A", "PIC17C762", "PIC17C766"}, 0xFE00, 0, 0x10, 1,
       0xC05F, 0x50, 0x80},
  };
  std::size_t covered = 0;
  for (const Group& g : groups) {
    for (const char* part : g.parts) {
      SCOPED_TRACE(part);
      const int i = findPicConfig(part);
      ASSERT_GE(i, 0);
      const PicConfigEntry& e = picConfigTable()[static_cast<std::size_t>(i)];
      EXPECT_EQ(e.configAddress, g.address);
      EXPECT_EQ(e.eepromSize, g.eeprom);
      EXPECT_EQ(e.idArea, g.id);
      EXPECT_EQ(e.configLayout, g.layout);
      EXPECT_EQ(e.configMask, g.mask);
      EXPECT_EQ(e.extra[0], g.extra0);
      EXPECT_EQ(e.extra[1], g.extra1);
      ++covered;
    }
  }
  // The groups must cover as many parts as the table has named entries, so a new PIC entry has to
  // be added to a group here as well as to the search order above.
  EXPECT_EQ(covered, 65u);
}

}  // namespace
}  // namespace rz
