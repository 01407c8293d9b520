// Self-check of the device database: rules that every row must obey, counted
// over the whole table, so that a wrong row shows up as a failed rule.
#include "core/device_table.h"
#include "core/device_family.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_table_bits.h"

namespace rz {
namespace {

using namespace devbits;

// Returns a reference into the device table. A miss records a non-fatal failure and yields a
// zeroed record, so the caller goes on and its own checks fail instead of an empty optional being
// dereferenced. The record is static because the reference must outlive the call.
const DeviceRecord& byName(const char* name) {
  auto i = findDeviceByName(name);
  if (!i) {
    ADD_FAILURE() << "no row " << name;
    static const DeviceRecord none{};
    return none;
  }
  return deviceTable()[static_cast<std::size_t>(*i)];
}

// The substr call clamps at the end of the text, so a name shorter than the prefix compares
// unequal and nothing is read past its end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The size text of the device list.
std::string sizeText(const DeviceRecord& d) {
  // Fuse devices have a data width of 0 and show no size at all; the check also keeps them from
  // being printed as "0*0".
  if (d.dataWidth() == 0) return "";
  char text[32];
  const uint32_t words = wordCount(d);
  // The limit includes 1024, so 1024 words print in full while 2048 print as 2k. Both formats put
  // the number in five columns, the k taking the fifth: 32768 words of 8 bits give "  32k*8". The
  // division drops a remainder, so the 1028 words of a PIC16F84, ID words included, show as 1k.
  if (words <= 1024)
    std::snprintf(text, sizeof text, "%5d*%d", static_cast<int>(words), d.dataWidth());
  else
    std::snprintf(text, sizeof text, "%4dk*%d", static_cast<int>(words / 1024), d.dataWidth());
  return text;
}

// ------------------------------------------------------------------ lists

TEST(DeviceLists, CategoryAndManufacturerLabelsWithHotLetters) {
  // The letter is the character found at the entry's hot index, in the case the label has it.
  // Letters need not differ within a list: Intel and ITT both use I.
  struct Hot {
    const char* label;
    char letter;
  };
  const Hot categories[] = {{"ALL", 'A'},     {"PROM", 'P'},  {"EPROM", 'E'}, {"EEPROM", 'O'},
                            {"SEEPROM", 'S'}, {"FLASH", 'F'}, {"MICRO", 'I'}, {"RAM", 'R'},
                            {"PLM", 'M'},     {"PAL", 'L'},   {"EPLD", 'D'},  {"FPGA", 'G'}};
  const Hot makers[] = {{"ALL", 'A'},     {"Russia", 'R'},      {"Altera", 't'},  {"AMD", 'D'},      {"Atmel", 'm'},
                        {"Dallas", 'l'},  {"Intel", 'I'},       {"ITT", 'I'},     {"Macronix", 'n'}, {"Microchip", 'c'},
                        {"Philips", 'P'}, {"SGS-Thomson", 'G'}, {"Siemens", 'e'}, {"SST", 'S'},      {"Texas", 'x'},
                        {"Toshiba", 's'}, {"Winbond", 'W'},     {"Xicor", 'o'},   {"Zilog", 'Z'}};
  // Shared by both lists. An ASSERT inside a lambda leaves just the lambda, so a failure in the
  // categories still lets the manufacturers be checked; it also requires that the lambda returns
  // nothing.
  auto check = [](std::span<const ListEntry> list, std::span<const Hot> want) {
    // The sizes must agree before the loop, which indexes the program's list by the length of the
    // expected one.
    ASSERT_EQ(list.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].label);
      EXPECT_STREQ(list[i].label, want[i].label);
      // The index has to lie inside the label before the next line reads the character there. A
      // hot index equal to the length would pick the terminating zero.
      ASSERT_LT(list[i].hotIndex, std::strlen(list[i].label));
      EXPECT_EQ(list[i].label[list[i].hotIndex], want[i].letter);
    }
  };
  check(categoryList(), categories);
  check(manufacturerList(), makers);
}

// ------------------------------------------------------------------ counts and order

TEST(DeviceTable, CountsPerCategory) {
  // The counts of the single categories add up to the whole table: 26+99+26+62+45+145+4+2+37+20+0
  // = 466. A row added to the table therefore changes two numbers here, its category's and the
  // total.
  const struct {
    int category;
    int count;
  } counts[] = {{kCatAll, 466},   {kCatProm, 26}, {kCatEprom, 99}, {kCatEeprom, 26}, {kCatSeeprom, 62}, {kCatFlash, 45},
                {kCatMicro, 145}, {kCatRam, 4},   {kCatPlm, 2},    {kCatPal, 37},    {kCatEpld, 20},    {kCatFpga, 0}};
  ASSERT_EQ(deviceTable().size(), 466u);
  for (auto [category, count] : counts) {
    EXPECT_EQ(countDevices(category, 0), count) << "category " << category;
  }
  // The second argument is a filter position, not a maker number: 0 lets all makers through and
  // maker m is asked for as m + 1. The 55 agrees with the number of PIC rows that the image size
  // test counts by kind.
  EXPECT_EQ(countDevices(kCatMicro, kMicrochip + 1), 55);
  EXPECT_EQ(countDevices(kCatPal, 0), 37);
  // The FPGA category is offered in the list but has no rows, so it stays empty for the "all
  // makers" filter 0 as well as for each maker.
  for (int m = 0; m <= kMakerCount; ++m) EXPECT_EQ(countDevices(kCatFpga, m), 0);
  // Siemens likewise has a label and no rows. A filter that finds nothing must give a count of 0.
  EXPECT_EQ(countDevices(0, kSiemens + 1), 0);
}

// Checks each row alone, plus the order between neighbours. The null checks on the three strings
// are ASSERTs because the strlen calls and the trace would read through the pointer.
TEST(DeviceTable, FieldsInRangeAndRowsGroupedByMaker) {
  int previousMaker = 0;
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    ASSERT_NE(d.name, nullptr);
    EXPECT_LT(d.manufacturer, kMakerCount);
    // Equal makers may follow each other, a lower one may not. Starting from 0 lets the first row
    // belong to any maker, so a new row has to go inside its maker's block and not at the end of
    // the table.
    EXPECT_GE(d.manufacturer, previousMaker) << "rows out of maker order";
    previousMaker = d.manufacturer;
    EXPECT_LE(d.kind, 15);
    // A row's category runs from PROM to EPLD. Category 0 is the "ALL" filter and belongs to no
    // row, and the FPGA category above EPLD is empty.
    EXPECT_GE(d.category, kCatProm);
    EXPECT_LE(d.category, kCatEpld);
    EXPECT_EQ(d.widthCode & 0x60, 0) << "widthCode bits 5-6";
    EXPECT_EQ(d.features & 0xE080, 0) << "features bits 7, 13-15";
    // Three erase modes exist in the table: 0 for no electrical erase, 0x10, and 0x40 for the
    // devices erased by sectors, whose layouts are checked further down.
    EXPECT_TRUE(d.eraseMode() == 0 || d.eraseMode() == 0x10 || d.eraseMode() == 0x40);
    EXPECT_LE(d.identBytes(), 4);
    EXPECT_GT(d.imageSize, 0u);
    ASSERT_NE(d.defaultExtension, nullptr);
    EXPECT_GE(std::strlen(d.defaultExtension), 1u);
    EXPECT_LE(std::strlen(d.defaultExtension), 3u);
    ASSERT_NE(d.parameterKey, nullptr);
    EXPECT_GE(std::strlen(d.parameterKey), 1u);
    EXPECT_LE(std::strlen(d.parameterKey), 10u);
    const int w = d.dataWidth();
    if (deviceFamily(d).memoryImage()) {
      // A width of 4, 12 or 14 bits is stored in whole bytes, so the width says how many bits of
      // each stored word count, not how many bytes it takes.
      EXPECT_TRUE(w == 4 || w == 8 || w == 12 || w == 14 || w == 16) << w;
    } else {
      EXPECT_EQ(w, 0);
    }
    // Words wider than 8 bits take two bytes each, so an odd image size would end in half a word.
    if (w > 8) {
      EXPECT_EQ(d.imageSize % 2, 0u) << "word devices hold whole words";
    }
  }
}

// The look-up by name ignores the case of Latin letters, so two names that differ in case alone
// would make one of the rows impossible to find.
TEST(DeviceTable, NamesAreUniqueEvenWithoutCase) {
  std::set<std::string> seen;
  for (const DeviceRecord& d : deviceTable()) {
    std::string folded = d.name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The insert reports false in its second member when the folded name is already in the set, so
    // the row named in the message is the later of the two.
    EXPECT_TRUE(seen.insert(folded).second) << d.name;
  }
}

// The names of each category, in table order.
TEST(DeviceTable, NamesInTableOrderPerCategory) {
  // The position in the outer list is the category number, which is why it opens with an empty
  // entry for ALL. The order inside each list matters too, since the comparison is of whole
  // sequences; a new row has to be entered here at the place it takes in the table.
  const std::vector<std::vector<const char*>> lists = {
      {},  // ALL
      {"155RE3",   "556RT4",   "556RT4A", "556RT5",  "556RT6",  "556RT7",  "556RT7A", "556RT9A", "556RT9B",
       "556RT10A", "556RT10B", "556RT11", "556RT12", "556RT13", "556RT14", "556RT15", "556RT16", "556RT161",
       "556RT17",  "556RT18",  "556RT20", "541RT1",  "541RT2",  "1608RT1", "1623RT1", "1623RT2"},
      {"573RF2",    "573RF3",    "573RF5",    "573RF4",     "573RF6",     "573RF7",     "573RF8",     "Am27C64",
       "Am27C128",  "Am27C256",  "Am27C512",  "Am27C010",   "Am27C020",   "Am27C040",   "Am27C080",   "Am27C1024",
       "Am27C2048", "Am27C4096", "Am27C400",  "Am27LV010",  "Am27LV020",  "Am27LV010B", "Am27LV020B", "AT27C256R",
       "AT27C512R", "AT27C516",  "AT27C010",  "AT27C010L",  "AT27C020",   "AT27C040",   "AT27C080",   "AT27C1024",
       "AT27C2048", "AT27C4096", "AT27C8192", "AT27LV256A", "AT27LV512A", "AT27LV010A", "AT27LV020A", "AT27LV040A",
       "AT27BV256", "AT27BV512", "AT27BV010", "AT27BV020",  "AT27BV040",  "AT27BV1024", "AT27BV4096", "2716",
       "2732",      "2764",      "27128",     "27256",      "27512",      "27C64",      "27C128",     "27C256",
       "27C512",    "27C010",    "27C020",    "27C040",     "27C080",     "27C100",     "27C1024",    "27C2048",
       "27C4096",   "M2716",     "M2732A",    "M2764A",     "M27128A",    "M27256",     "M27512",     "M27C64A",
       "M27C256B",  "M27C512",   "M27C101",   "M27C1001",   "M27C2001",   "M27C4001",   "M27C405",    "M27C801",
       "M27C516",   "M27C1024",  "M27C202",   "M27C4002",   "M27C800",    "M27C160",    "M27V512",    "M27V101",
       "M27V201",   "M27V401",   "M27V405",   "M27V402",    "M27V800",    "M27W512",    "M27W101",    "M27W201",
       "M27W401",   "M27W402",   "M87C257"},
      {"1801RR1",  "558RR2",    "573RR2",    "558RR3",  "558RR4",  "573RR3",  "1609RR2", "AT28C64", "AT28C64B",
       "AT28C256", "AT28C1024", "28C16A",    "28C17A",  "2864",    "28C64",   "28C256",  "28C010",  "28C020",
       "28C040",   "PH29EE010", "PH29EE020", "W27E257", "W27E512", "W27C512", "W27C010", "W29EE011"},
      {"AT17C65", "AT17C128", "AT17C256", "AT24C01", "AT24C01A", "AT24C04",  "AT24C08", "AT24C16", "AT24C32",
       "AT24C64", "AT24C256", "AT24C512", "AT25010", "AT25020",  "AT25040",  "AT25080", "AT25160", "AT25320",
       "AT25640", "AT25128",  "AT25256",  "AT93C06", "AT93C46",  "AT93C46A", "AT93C56", "AT93C57", "AT93C66",
       "NVM3060", "24C01A",   "24LC01B",  "24AA01",  "24C02A",   "24LC02B",  "24AA02",  "24C04A",  "24LC04B",
       "24AA04",  "24C08B",   "24LC08B",  "24AA08",  "24C16B",   "24LC16B",  "24AA16",  "24C32",   "24LC32",
       "24C65",   "24LC65",   "24AA65",   "85C72",   "85C82",    "85C92",    "93C06",   "93C46",   "93C56",
       "93LCS56", "93C66",    "93LCS66",  "M93CS46", "TC89101P", "TC89102P", "X24C44",  "X25C02"},
      {"Am28F256A",   "Am28F512A",    "Am28F010A",   "Am28F020A",  "Am29F010",   "Am29F040",   "Am29F100T",
       "Am29F100B",   "Am29F200T",    "Am29F200B",   "Am29F400T",  "Am29F400B",  "Am29F400AT", "Am29F400AB",
       "Am28F1024",   "AT29C256",     "AT29C512",    "AT29C010",   "AT29C020",   "AT29C040A",  "AT29C1024",
       "AT49F010",    "AT49F020",     "AT49F040",    "28F256",     "28F512",     "28F010",     "28F020",
       "28F008SA",    "28F016SA",     "28F001BX/T",  "28F001BX/B", "28F002BX/T", "28F002BX/B", "28F200BX/T",
       "28F200BX/B",  "28F004BX/T",   "28F004BX/B",  "28F400BX/T", "28F400BX/B", "28F800BX/T", "28F800BX/B",
       "MX28F1000PL", "MX28F1000PPC", "MX28F2000PPC"},
      {"1816WE48",      "573RF10",    "1816WE51",   "AT89C1051",     "AT89C2051",     "AT89C4051",  "AT89C51",
       "AT89LV51",      "AT89C52",    "AT89LV52",   "AT89S53",       "AT89LS53",      "AT89C55",    "AT89C55WD",
       "AT89S8252",     "AT89LS8252", "AT90S2323",  "AT90S1200",     "AT90S2313",     "AT90S2333",  "AT90LS2333",
       "AT90S4433",     "AT90LS4433", "AT90S4414",  "AT90S8515",     "ATmega603",     "ATmega603L", "ATmega603 (S)",
       "ATmega603L(S)", "ATmega103",  "ATmega103L", "ATmega103 (S)", "ATmega103L(S)", "8741",       "8748",
       "8741A",         "8742",       "8748H",      "8749H",         "8048  (RO)",    "8048H (RO)", "8049  (RO)",
       "8050  (RO)",    "8755",       "8744H",      "8751H",         "8751BH",        "8752BH",     "87C51",
       "87C52",         "87C54",      "87C58",      "87C51FA",       "87C51FB",       "87C51FC",    "87C51RA",
       "87C51RB",       "87C51RC",    "87C51GB",    "87C151SA",      "87C151SB",      "87C251SA",   "87C251SB A",
       "87C251SB C",    "87C251SP",   "87C251SQ",   "87C196KB",      "87C196KC",      "87C196KD",   "87C196JQ",
       "87C196JR",      "87C196KQ",   "87C196KR",   "87C196KT",      "87C196MC",      "87C196MD",   "87C196NQ",
       "87C196NT",      "PIC12C508",  "PIC12C509",  "PIC12C671",     "PIC12C672",     "PIC12CE673", "PIC12CE674",
       "PIC14000",      "PIC16C505",  "PIC16C54",   "PIC16C554",     "PIC16C556",     "PIC16C558",  "PIC16C55",
       "PIC16C56",      "PIC16C57",   "PIC16C58",   "PIC16C61",      "PIC16C62",      "PIC16C62A",  "PIC16C620",
       "PIC16C621",     "PIC16C622",  "PIC16C63",   "PIC16C64",      "PIC16C64A",     "PIC16C642",  "PIC16C65",
       "PIC16C65A",     "PIC16C662",  "PIC16C71",   "PIC16C710",     "PIC16C711",     "PIC16C715",  "PIC16C72",
       "PIC16C73",      "PIC16C73A",  "PIC16C74",   "PIC16C74A",     "PIC16C76",      "PIC16C77",   "PIC16C84",
       "PIC16F83",      "PIC16F84",   "PIC16F873",  "PIC16F874",     "PIC16F876",     "PIC16F877",  "PIC17C42",
       "PIC17C43",      "PIC17C44",   "PIC17C752",  "PIC17C756",     "PIC17C756A",    "PIC17C762",  "PIC17C766",
       "87C550",        "Z86E03",     "Z86E04",     "Z86E06",        "Z86E07",        "Z86E08",     "Z86E21",
       "Z86E22",        "Z86E23",     "Z86E30",     "Z86E31",        "Z86E40"},
      {"537RU10", "537RU17", "62256", "DS1230"},
      {"556RT1", "556RT2"},
      {"1556HL8", "1556HP4",  "1556HP6", "1556HP8", "PALCE16V8H", "PALCE16V8Q", "ATF16V8", "ATF20V8",
       "PAL16L8", "PAL16R4",  "PAL16R6", "PAL16R8", "PAL10H8",    "PAL12H6",    "PAL14H4", "PAL16H2",
       "PAL16C1", "PAL10L8",  "PAL12L6", "PAL14L4", "PAL16L2",    "PAL16X4",    "PAL16A4", "PAL12L10",
       "PAL14L8", "PAL16L6",  "PAL18L4", "PAL20L2", "PAL20L8",    "PAL20L10",   "PAL20C1", "PAL20X4",
       "PAL20X8", "PAL20X10", "PAL20R4", "PAL20R6", "PAL20R8"},
      {"EPC1064",     "EPC1213",     "EP300",       "EP600",  "EP610",  "EP910",  "EP1800",
       "EPM7064LC44", "EPM7064LC68", "EPM7064LC84", "85C220", "85C224", "85C060", "85C090",
       "85C22V10",    "5AC312",      "5C180",       "5AC324", "85C508", "85C960"},
  };
  // Both sides become strings before they are compared, because comparing const char pointers
  // would compare addresses and not the text.
  for (int category = kCatProm; category <= kCatEpld; ++category) {
    SCOPED_TRACE(categoryList()[static_cast<std::size_t>(category)].label);
    std::vector<std::string> got,
        want(lists[static_cast<std::size_t>(category)].begin(), lists[static_cast<std::size_t>(category)].end());
    for (const DeviceRecord& d : deviceTable()) {
      if (d.category == category) got.emplace_back(d.name);
    }
    EXPECT_EQ(got, want);
  }
  // Fixes row 0, which the filter and look-up tests rely on when they pass index 0 and expect a
  // PROM of the first maker.
  EXPECT_STREQ(deviceTable()[0].name, "155RE3");
}

// ------------------------------------------------------------------ kinds and attributes

// Kind membership by name, as the kinds are described; the first prefix that
// fits decides. Rows no prefix names follow their category.
TEST(DeviceTable, KindsByName) {
  // These names are matched whole and ahead of the prefixes. Otherwise 8755 would fall to the
  // prefix "875" and be expected as an 8751 type. The double blanks in some names are part of the
  // name.
  const std::set<std::string> mcs48 = {"1816WE48",   "573RF10",    "8741",  "8748",       "8741A",
                                       "8742",       "8748H",      "8749H", "8048  (RO)", "8048H (RO)",
                                       "8049  (RO)", "8050  (RO)", "8755"};
  // The order counts, since the first prefix that fits decides: "EPC" has to stand before "EP", or
  // EPC1064 would be expected as a PLD instead of a configuration EPROM. A new prefix that begins
  // like an existing one must go above the shorter one.
  const struct {
    const char* prefix;
    int kind;
  } kinds[] = {
      {"155RE", kBipolarProm},
      {"556RT", kBipolarProm},
      {"541RT", kBipolarProm},
      {"1608RT", kBipolarProm},
      {"1623RT", kBipolarProm},
      {"AT29C", kEeprom},
      {"W29EE", kEeprom},
      {"NVM3060", kEeprom},
      {"DS1230", kEeprom},
      {"AT28C64B", kFlash},
      {"MX28F", kFlash},
      {"Am28F", kFlash},
      {"Am29F", kFlash},
      {"28F", kFlash},
      {"AT49F", kFlash},
      {"1816WE51", kMcu8751},
      {"AT89", kMcu8751},
      {"AT90S", kMcu8751},
      {"AT90LS", kMcu8751},
      {"ATmega", kMcu8751},
      {"AT17C", kMcu8751},
      {"8744H", kMcu8751},
      {"875", kMcu8751},
      {"87C151", kMcu8751},
      {"87C251", kMcu8751},
      {"87C5", kMcu8751},
      {"87C196", kMcu87C196},
      {"Z86E", kMcuZ86},
      {"EPC", kConfigEprom},
      {"PIC", kPic},
      {"537RU", kRam},
      {"62256", kRam},
      {"1556", kPal20},
      {"PALCE", kPld},
      {"ATF", kPld},
      {"EP", kPld},
      {"85C", kPld},
      {"5AC", kPld},
      {"5C", kPld},
  };
  // Indexed by category number. The -1 entries are the categories that do not settle the kind,
  // such as MICRO, RAM and EPLD. A row there with no matching name or prefix keeps -1 and fails
  // the comparison, so a new family needs a prefix above.
  const int byCategory[] = {-1, kBipolarProm, kEprom, kEeprom, kEeprom, kFlash, -1, -1, -1, -1, -1, -1};
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    const std::string_view name = d.name;
    // Compared whole, because the prefix "556RT" covers these two as well as the PROMs 556RT10A to
    // 556RT20. Without this they would be expected as bipolar PROMs.
    const bool plm = name == "556RT1" || name == "556RT2";
    int want = mcs48.count(d.name) ? kMcu8748 : plm ? kPlm : -1;
    for (auto [prefix, kind] : kinds) {
      // The test for a negative value makes the first match stand and also keeps the loop from
      // overriding the whole-name matches made before it.
      if (want < 0 && startsWith(name, prefix)) want = kind;
    }
    // 85C72/82/92 are serial EEPROMs, not PLDs.
    if (d.category == kCatSeeprom && startsWith(name, "85C")) want = -1;
    if (want < 0) want = byCategory[d.category];
    // The Texas PALs are checked against the fuse-map name lists.
    if (want < 0 && d.category == kCatPal && startsWith(name, "PAL")) continue;
    // The braces turn the kind into an int without narrowing, so a mismatch is printed as a number
    // and can be compared with the signed -1.
    EXPECT_EQ(int{d.kind}, want);
  }
}

// The fuse-map families: the PAL16 and PAL20 name lists of the fuse transfer
// and the PLD types with their fuse counts, macrocell data and secret bits.
TEST(DeviceTable, LogicDevicesAgreeWithTheirFuseMapFamilies) {
  // These sets are compared with the kind in both directions: a listed row of another kind fails,
  // and so does an unlisted row of this kind. A listed PAL with no row at all shows in the totals
  // at the end, where the 19 names here have to appear as 8 array PALs and 11 JEDEC-only ones.
  const std::set<std::string> pal16 = {"1556HL8", "1556HP4", "1556HP6", "1556HP8", "PAL16L8", "PAL16R4", "PAL16R6",
                                       "PAL16R8", "PAL10H8", "PAL12H6", "PAL14H4", "PAL16H2", "PAL16C1", "PAL10L8",
                                       "PAL12L6", "PAL14L4", "PAL16L2", "PAL16X4", "PAL16A4"};
  const std::set<std::string> pal20 = {"PAL20L2", "PAL20L8", "PAL20L10", "PAL20C1",  "PAL20X4", "PAL20X8", "PAL20X10",
                                       "PAL20R4", "PAL20R6", "PAL20R8",  "PAL12L10", "PAL14L8", "PAL16L6", "PAL18L4"};
  const std::set<std::string> arrayPals = {"1556HL8", "1556HP4", "1556HP6", "1556HP8",
                                           "PAL16L8", "PAL16R4", "PAL16R6", "PAL16R8"};
  // What is expected of one PLD: the fuses its image must have room for, whether it has macrocell
  // data, which here decides that it is not limited to the JEDEC editor, and whether it has a lock
  // bit.
  struct Pld {
    uint32_t fuses;
    bool macrocells;
    bool secretBits;
  };
  const std::map<std::string, Pld> plds = {
      {"85C220", {2916, true, true}},        {"85C060", {6482, true, true}},
      {"85C090", {17402, true, true}},       {"85C224", {3204, true, true}},
      {"85C22V10", {5848, true, true}},      {"5AC312", {13713, true, true}},
      {"5AC324", {47493, false, false}},     {"5C180", {42490, false, true}},
      {"EP300", {2916, true, true}},         {"EP600", {6482, true, true}},
      {"EP610", {6482, true, true}},         {"EP910", {17402, true, true}},
      {"EP1800", {42490, false, true}},      {"EPM7064LC44", {29424, false, true}},
      {"EPM7064LC68", {29456, false, true}}, {"EPM7064LC84", {29488, false, true}},
      {"85C508", {256, false, false}},       {"85C960", {256, false, false}},
      {"ATF16V8", {2194, false, true}},      {"ATF20V8", {2706, false, true}},
      {"PALCE16V8H", {2194, false, true}},   {"PALCE16V8Q", {2194, false, true}},
  };
  const std::set<std::string> signatureReaders = {"EP600",       "EP610",       "EP910",
                                                  "EPM7064LC44", "EPM7064LC68", "EPM7064LC84"};
  // The totals guard against checks that pass because no row reached them; each is compared with a
  // fixed number after the loop.
  int jedec24 = 0, jedec20 = 0, jedecPld = 0, arrays = 0, signatures = 0;
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    const std::string name = d.name;
    // Comparing two truth values for equality means "if and only if", so one line covers both a
    // missing and a surplus member of the kind.
    EXPECT_EQ(d.kind == kPal20, pal16.count(name) != 0);
    EXPECT_EQ(d.kind == kPal24, pal20.count(name) != 0);
    EXPECT_EQ(d.kind == kPld, plds.count(name) != 0);
    EXPECT_EQ(d.arrayPal(), arrayPals.count(name) != 0);
    EXPECT_EQ(d.readsSignature(), signatureReaders.count(name) != 0);
    arrays += d.arrayPal();
    signatures += d.readsSignature();
    if (d.kind == kPal20) {
      // Array PALs go to the PAL editor; the others to the JEDEC editor only.
      EXPECT_NE(d.jedecOnly(), d.arrayPal());
      EXPECT_EQ(d.imageSize, 256u);
      EXPECT_EQ(d.lockBitCount(), 1);
      jedec20 += d.jedecOnly();
    } else if (d.kind == kPal24) {
      EXPECT_TRUE(d.jedecOnly());
      // The 24-pin kind gets 1024 bytes of image against 256 for the PAL20 kind, and all 14 of its
      // rows go to the JEDEC editor.
      EXPECT_EQ(d.imageSize, 1024u);
      EXPECT_EQ(d.lockBitCount(), 1);
      jedec24 += d.jedecOnly();
    } else if (d.kind == kPld) {
      // A PLD missing from the map makes at() throw, which ends the test with a failure; a new PLD
      // row needs its entry in the map first.
      const Pld& p = plds.at(name);
      // The two flags must differ: a PLD with macrocell data is not JEDEC-only and one without is.
      // Of the 22 listed types 10 have macrocell data, which leaves the 12 expected in the total
      // below.
      EXPECT_NE(d.jedecOnly(), p.macrocells);
      // The image may be larger than the fuse map but not smaller. EP610 has 2048 bytes, so 16384
      // bits for 6482 fuses.
      EXPECT_GE(d.imageSize * 8, p.fuses) << "the plane holds every fuse";
      EXPECT_EQ(d.lockBitCount(), p.secretBits ? 1 : 0);
      jedecPld += d.jedecOnly();
    } else {
      EXPECT_FALSE(d.jedecOnly());
    }
    if (!deviceFamily(d).memoryImage()) {
      EXPECT_EQ(d.dataWidth(), 0);
      EXPECT_EQ(d.keyBlockCode(), 0);
      // Fuse maps are JEDEC files, except the EPM7064 ones, saved as POF.
      EXPECT_STREQ(d.defaultExtension, startsWith(d.name, "EPM7064") ? "pof" : "jed");
    }
  }
  // With the 8 array PALs these add up to 14 + 11 + 12 + 8 = 45 of the 57 logic rows; the other 12
  // are the 10 PLDs with macrocell data and the two PLMs.
  EXPECT_EQ(jedec24, 14);
  EXPECT_EQ(jedec20, 11);
  EXPECT_EQ(jedecPld, 12);
  EXPECT_EQ(arrays, 8);
  EXPECT_EQ(signatures, 6);
}

// Each condition ties a group of feature or attribute bits to the kinds that may carry it. Most
// run one way only: an encryption array implies the 8751 type, yet an 8751 type need not have one.
TEST(DeviceTable, FeatureBitsFitTheKind) {
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    const int kind = d.kind;
    // Encryption arrays are an 8751-type feature; lock bits also of the
    // 87C196 and the logic devices' security fuses.
    if (d.keyBlockCode() != 0) {
      EXPECT_EQ(kind, kMcu8751);
    }
    if (d.lockBitCount() != 0) {
      // The range test relies on the kind numbers being consecutive: 12 for the PAL20 kind, 13 for
      // PAL24 and 14 for PLD. Renumbering the kinds or putting one between them changes what this
      // accepts.
      EXPECT_TRUE(kind == kMcu8751 || kind == kMcu87C196 || (kind >= kPal20 && kind <= kPld));
    }
    if (kind == kMcu87C196) {
      EXPECT_EQ(d.lockBitCount(), 3);
    }
    // Erase: never on UV/OTP EPROMs, PROMs, RAM, the 8748 type; always on the
    // EEPROM and FLASH kinds; by sectors only on FLASH.
    if (kind == kEprom || kind == kBipolarProm || kind == kRam || kind == kMcu8748 || kind == kPlm || kind == kPal20 ||
        kind == kPal24) {
      EXPECT_EQ(d.eraseMode(), 0);
    }
    if (kind == kEeprom) {
      EXPECT_EQ(d.eraseMode(), 0x10);
    }
    // A FLASH device may use either erase mode. The next check goes the other way and keeps the
    // sector mode 0x40 to this kind.
    if (kind == kFlash) {
      EXPECT_NE(d.eraseMode(), 0);
    }
    if (d.eraseMode() == 0x40) {
      EXPECT_EQ(kind, kFlash);
    }
    // Option bits above bit 7: Z86 options, configuration families, and the
    // FLASH range and protection bits, which only make sense with sector lists.
    if (kind == kMcuZ86) {
      // Z86 rows use the upper feature bits for their options and have the low byte clear, so they
      // carry no lock bits, key array or erase mode. Z86E30 with 0x1300 gives 0x300 under the
      // first mask and 0 under the second.
      EXPECT_NE(d.features & 0xF00, 0);
      EXPECT_EQ(d.features & 0xFF, 0);
    } else if (d.configPairs() == 0) {
      // Rows with a configuration pair are left out because their high byte holds a family number,
      // so the same bits have another meaning there: 0x0612 of AT90S8515 is family 6, not a set of
      // FLASH options.
      EXPECT_EQ(d.features & 0x1C00, 0);
      if (d.features & (kPerItem | kProtect)) {
        EXPECT_EQ(kind, kFlash);
        EXPECT_EQ(d.eraseMode(), 0x40);
      }
    }
    // Erased cells read as ones on every erasable memory; the 8748 type and
    // the bipolar fuse devices read zeros.
    if (kind == kEprom || kind == kEeprom || kind == kFlash || kind == kMcu8751 || kind == kMcu87C196 ||
        kind == kMcuZ86 || kind == kPic || kind == kRam || kind == kConfigEprom) {
      // Bipolar PROMs and PLDs appear neither in this list nor in the next, so this test does not
      // hold them to a blank value.
      EXPECT_TRUE(d.blankOnes());
    }
    if (kind == kMcu8748 || kind == kPlm || kind == kPal20 || kind == kPal24) {
      EXPECT_FALSE(d.blankOnes());
    }
    // No identification on these kinds.
    if (kind == kBipolarProm || kind == kMcu8748 || kind == kPic || kind == kRam || kind == kPlm || kind == kPal20 ||
        kind == kPal24 || kind == kMcuZ86) {
      EXPECT_EQ(d.identBytes(), 0);
    }
    if (kind == kMcu87C196) {
      EXPECT_EQ(d.identBytes(), 3);
    }
  }
}

// Memory parts named by the usual convention carry their capacity in the part
// number: 27C256 is 256 Kbit, 27C010 1 Mbit, AT24C16 and AT25160 16 Kbit; some
// codes also mean a word-wide part (27C1024, Am29F400, 28F800BX).
struct Capacity {
  // The total number of bits, whatever the word width: a 27C010 and a 27C1024 both have 1 Mbit,
  // one in bytes and the other in 16-bit words.
  uint32_t bits;
  bool wide;
};

// Takes the digits that stand for the capacity out of a part name. 27C256 gives "256". In 2764 the
// digits form a lone group, "2764", which loses its "27" and gives "64"; AT25010 gives "010" the
// same way. Letters after the digits, as in AT27C010L, are ignored.
std::string capacityCode(std::string_view name) {
  // The last group of digits; a lone group drops its family prefix (2764, AT25010).
  const std::size_t end = name.find_last_of("0123456789") + 1;
  // Searches backwards from the last digit for the character before the group. When the name
  // starts with the group, as 2764 does, the search returns npos, and adding 1 wraps it round to
  // 0, the start of the name.
  const std::size_t begin = name.find_last_not_of("0123456789", end - 1) + 1;
  std::string code(name.substr(begin, end - begin));
  // A digit ahead of the group means that the family is already split off, as the "27" in 27C256
  // is, and nothing may be dropped from the code.
  const bool lone = name.substr(0, begin).find_first_of("0123456789") == std::string_view::npos;
  // The length test leaves short lone groups whole; removing two digits from a group of two would
  // leave an empty code.
  if (lone && code.size() >= 4 && (startsWith(code, "27") || startsWith(code, "28") || startsWith(code, "25"))) {
    code.erase(0, 2);
  }
  return code;
}

// Looks the code up in the map for the device's category and adds the word width. An unknown code
// gives an empty result, which the caller reports as a failure, so a new numbering style has to be
// added to the maps or to the exempt list.
std::optional<Capacity> nominalCapacity(const DeviceRecord& d) {
  constexpr uint32_t Kb = 1024, Mb = 1024 * 1024;
  // Serial parts need a map of their own because the same digits mean other sizes there: "010" is
  // 1 Kbit in AT25010 but 1 Mbit in 27C010.
  static const std::map<std::string, uint32_t> serialCodes = {
      {"01", 1 * Kb},  {"02", 2 * Kb},  {"04", 4 * Kb},    {"08", 8 * Kb},    {"16", 16 * Kb},   {"32", 32 * Kb},
      {"64", 64 * Kb}, {"65", 64 * Kb}, {"128", 128 * Kb}, {"256", 256 * Kb}, {"512", 512 * Kb}, {"010", 1 * Kb},
      {"020", 2 * Kb}, {"040", 4 * Kb}, {"080", 8 * Kb},   {"160", 16 * Kb},  {"320", 32 * Kb},  {"640", 64 * Kb},
      {"06", 256},     {"46", 1 * Kb},  {"56", 2 * Kb},    {"57", 2 * Kb},    {"66", 4 * Kb}};
  static const std::map<std::string, uint32_t> parallelCodes = {
      {"16", 16 * Kb},   {"17", 16 * Kb},   {"32", 32 * Kb},   {"64", 64 * Kb},  {"128", 128 * Kb}, {"256", 256 * Kb},
      {"257", 256 * Kb}, {"512", 512 * Kb}, {"516", 512 * Kb}, {"001", Mb},      {"010", Mb},       {"011", Mb},
      {"100", Mb},       {"101", Mb},       {"1000", Mb},      {"1001", Mb},     {"1024", Mb},      {"002", 2 * Mb},
      {"020", 2 * Mb},   {"200", 2 * Mb},   {"201", 2 * Mb},   {"202", 2 * Mb},  {"2000", 2 * Mb},  {"2001", 2 * Mb},
      {"2048", 2 * Mb},  {"004", 4 * Mb},   {"040", 4 * Mb},   {"400", 4 * Mb},  {"401", 4 * Mb},   {"402", 4 * Mb},
      {"405", 4 * Mb},   {"4001", 4 * Mb},  {"4002", 4 * Mb},  {"4096", 4 * Mb}, {"008", 8 * Mb},   {"080", 8 * Mb},
      {"800", 8 * Mb},   {"801", 8 * Mb},   {"8192", 8 * Mb},  {"016", 16 * Mb}, {"160", 16 * Mb}};
  // Width cannot be told from the capacity, since codes of equal size differ: M27C202 is word-wide
  // and M27C2001 byte-wide, both with 2 Mbit. Hence the lists by code, one for EPROM and one for
  // FLASH.
  static const std::set<std::string> wideEprom = {"516",  "1024", "202", "2048", "400", "402",
                                                  "4002", "4096", "800", "8192", "160"};
  static const std::set<std::string> wideFlash = {"1024", "100", "200", "400", "800"};
  const bool serial = d.category == kCatSeeprom;
  const std::string code = capacityCode(d.name);
  const auto& codes = serial ? serialCodes : parallelCodes;
  const auto it = codes.find(code);
  if (it == codes.end()) return std::nullopt;
  // Outside EPROM and FLASH the code 1024 alone marks a word-wide part, as in AT28C1024. For
  // serial parts the flag is worked out too, but the test below does not use it.
  const bool wide = d.category == kCatEprom   ? wideEprom.count(code) != 0
                    : d.category == kCatFlash ? wideFlash.count(code) != 0
                                              : code == "1024";
  return Capacity{it->second, wide};
}

TEST(DeviceTable, CapacityFollowsThePartNumber) {
  // Parts whose numbers do not spell their capacity.
  const std::map<std::string, uint32_t> exempt = {
      {"NVM3060", 512}, {"TC89101P", 128}, {"TC89102P", 256}, {"X24C44", 32},   {"85C72", 128},
      {"85C82", 256},   {"85C92", 512},    {"2864", 8192},    {"28C16A", 2048}, {"28C17A", 2048}};
  int checked = 0;
  for (const DeviceRecord& d : deviceTable()) {
    const bool memory =
        d.category == kCatEprom || d.category == kCatEeprom || d.category == kCatFlash || d.category == kCatSeeprom;
    // Russian rows are skipped because their numbers are not capacity codes: 573RF5 has nothing in
    // it to look up.
    if (!memory || d.manufacturer == kRussia) continue;
    SCOPED_TRACE(d.name);
    // Exempt rows still have their size checked, against a number of bytes given directly, and are
    // not included in the count of checked rows.
    if (auto e = exempt.find(d.name); e != exempt.end()) {
      EXPECT_EQ(d.imageSize, e->second);
      continue;
    }
    const auto capacity = nominalCapacity(d);
    // Has to stop the test here, because the next checks read through the optional.
    ASSERT_TRUE(capacity) << "no capacity code in the name";
    // The size is widened before the multiplication, so a far too large value cannot wrap round in
    // 32 bits and match by chance. For 27C256 it is 32768 * 8 = 262144 = 256 * 1024.
    EXPECT_EQ(uint64_t{d.imageSize} * 8, capacity->bits);
    if (d.category != kCatSeeprom) {
      EXPECT_EQ(d.dataWidth(), capacity->wide ? 16 : 8);
    }
    ++checked;
  }
  // The four categories hold 99 + 26 + 45 + 62 = 232 rows; taking away 14 Russian and 10 exempt
  // ones leaves 208. A new memory row changes this number.
  EXPECT_EQ(checked, 208);  // every such row but the Russian and the exempt ones
}

// One configuration pair, with the family of the Configuration bit list in
// the high byte of the features; 573RF3 and 1801RR1 have their device code.
TEST(DeviceTable, ConfigurationPairsAndFamilies) {
  const std::map<std::string, int> families = {
      {"87C251SB A", 0},    {"87C251SA", 1},      {"87C251SB C", 1},    {"87C251SP", 1},    {"87C251SQ", 1},
      {"87C151SA", 2},      {"87C151SB", 2},      {"AT90S2323", 3},     {"AT90S1200", 3},   {"AT89S53", 4},
      {"AT89LS53", 4},      {"AT89S8252", 4},     {"AT89LS8252", 4},    {"AT17C65", 5},     {"AT17C128", 5},
      {"AT17C256", 5},      {"AT90S2313", 6},     {"AT90S4414", 6},     {"AT90S8515", 6},   {"ATmega603", 9},
      {"ATmega603L", 9},    {"ATmega603 (S)", 9}, {"ATmega603L(S)", 9}, {"ATmega103", 9},   {"ATmega103L", 9},
      {"ATmega103 (S)", 9}, {"ATmega103L(S)", 9}, {"AT90S2333", 10},    {"AT90LS2333", 10}, {"AT90S4433", 10},
      {"AT90LS4433", 10},   {"573RF3", 0},        {"1801RR1", 0}};
  // A name entered twice would be dropped by the map without a word, so the size is checked before
  // the entries are relied on.
  ASSERT_EQ(families.size(), 33u);
  int micros = 0;
  for (const DeviceRecord& d : deviceTable()) {
    SCOPED_TRACE(d.name);
    const auto f = families.find(d.name);
    if (f == families.end()) {
      EXPECT_EQ(d.configPairs(), 0);
      continue;
    }
    EXPECT_EQ(d.configPairs(), 1);
    // The family is the whole high byte of the features: 0x010F of 87C251SA gives 1. Family 0 is a
    // valid number, so a row has to be recognised by its pair count and not by a non-zero family.
    EXPECT_EQ(d.features >> 8, f->second);
    micros += d.kind == kMcu8751;
  }
  // All listed names except 573RF3 and 1801RR1 are of the 8751 type: 33 - 2 = 31. The total also
  // shows if a listed microcontroller has no row.
  EXPECT_EQ(micros, 31);
}

// Erase by sectors: the sector layout chosen by the name's fragments must
// cover the device exactly (28F008SA/28F016SA use the erase-range dialog).
TEST(DeviceTable, SectorLayoutsCoverTheDevice) {
  // Fragments are in lower case and may stand anywhere in the name. The digit before the "f"
  // separates families with the same number: "9f400" is Am29F400 with 32 KiB as its fourth sector,
  // "8f400" is 28F400 with 96 KiB there. Sizes are in KiB.
  const struct {
    const char* fragment;
    std::vector<int> kib;
  } layouts[] = {
      {"c64b", {8}},
      {"010", {16, 16, 16, 16, 16, 16, 16, 16}},
      {"040", {64, 64, 64, 64, 64, 64, 64, 64}},
      {"9f100", {16, 8, 8, 32, 64}},
      {"9f200", {16, 8, 8, 32, 64, 64, 64}},
      {"9f400", {16, 8, 8, 32, 64, 64, 64, 64, 64, 64, 64}},
      {"001", {8, 4, 4, 112}},
      {"002", {16, 8, 8, 96, 128}},
      {"8f200", {16, 8, 8, 96, 128}},
      {"004", {16, 8, 8, 96, 128, 128, 128}},
      {"8f400", {16, 8, 8, 96, 128, 128, 128}},
      {"8f800", {16, 8, 8, 96, 128, 128, 128, 128, 128, 128, 128}},
  };
  int lists = 0;
  for (const DeviceRecord& d : deviceTable()) {
    if (d.eraseMode() != 0x40) continue;
    SCOPED_TRACE(d.name);
    std::string lower = d.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (contains(lower, "28f008") || contains(lower, "28f016")) {
      // A 28F008SA has 1048576 bytes, which makes 16 whole blocks. A size that is no multiple of
      // 64 KiB would leave a tail the block erase could not address.
      EXPECT_EQ(d.imageSize % 0x10000, 0u) << "the range dialog erases 64 KiB blocks";
      continue;
    }
    const std::vector<int>* kib = nullptr;
    for (const auto& layout : layouts) {
      // The null test keeps the first layout that fits, so the order of the list decides if a name
      // should ever contain two fragments.
      if (kib == nullptr && contains(lower, layout.fragment)) kib = &layout.kib;
    }
    ASSERT_NE(kib, nullptr) << "no sector layout";
    int total = 0;
    for (int k : *kib) total += k;
    // The sectors must add up to the device. For Am29F400B: 16 + 8 + 8 + 32 + 7 * 64 = 512 KiB,
    // the 524288 bytes of its row.
    EXPECT_EQ(uint32_t(total) * 1024, d.imageSize);
    ++lists;
  }
  // Ten Am29F rows, twelve 28F boot-block rows and AT28C64B. The two devices erased by range left
  // the loop before the count.
  EXPECT_EQ(lists, 23);
}

// ------------------------------------------------------------------ sizes

TEST(DeviceTable, PicImagesAreWordsPlusIdLocations) {
  int pics = 0;
  for (const DeviceRecord& d : deviceTable()) {
    if (d.kind != kPic) continue;
    ++pics;
    SCOPED_TRACE(d.name);
    const int entry = findPicConfig(d.name);
    ASSERT_GE(entry, 0) << "every PIC row has a configuration entry";
    const PicConfigEntry& c = picConfigTable()[static_cast<std::size_t>(entry)];
    // Program memory is a multiple of 16 bytes, so the remainder is the ID area. PIC16F84: 2056 %
    // 16 = 8 ID bytes, which leaves 2048 program bytes or 1024 words.
    const uint32_t idBytes = d.imageSize % 16;
    const uint32_t programBytes = d.imageSize - idBytes;
    const bool pic17 = c.configLayout == 1;
    // The word width follows from the configuration table, which ties the two tables together:
    // layout 1 means 16 bits, a configuration word at 0x400E means 14, and what is left has 12.
    EXPECT_EQ(d.dataWidth(), pic17 ? 16 : (c.configAddress == 0x400E ? 14 : 12));
    EXPECT_EQ(idBytes, pic17 ? 0u : 8u);
    // A power-of-two number of program words.
    const uint32_t words = programBytes / 2;
    // A power of two has a single bit set, and taking 1 away turns that bit off and the lower ones
    // on, so the two have no bit in common: 1024 & 1023 = 0.
    EXPECT_EQ(words & (words - 1), 0u) << words;
    EXPECT_EQ(d.imageSize, 2 * words + idBytes);
    // The 12-bit parts keep their ID words right after the program memory.
    if (c.configAddress != 0x400E && !pic17) {
      // The ID area is kept in units of 256 bytes. PIC16C54: 4 * 256 = 1024, the 1032 bytes of its
      // image less the 8 ID bytes.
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
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"27C256", "  32k*8"}, {"556RT4", "  256*4"}, {"27C1024", "  64k*16"},  {"87C196KB", "   4k*16"},
      {"PAL16L8", ""},       {"556RT1", ""},        {"PIC16F84", "   1k*14"}, {"155RE3", "   32*8"},
  };
  for (auto [name, text] : cases) EXPECT_EQ(sizeText(byName(name)), text) << name;
  // 1024 words still print whole, 2048 in k.
  for (const DeviceRecord& d : deviceTable()) {
    // These loops check the two sides of the switch to "k" on real rows; the byte width is fixed
    // so that one expected text fits each row found.
    if (wordCount(d) == 1024 && d.dataWidth() == 8) {
      EXPECT_EQ(sizeText(d), " 1024*8") << d.name;
    }
    if (wordCount(d) == 2048 && d.dataWidth() == 8) {
      EXPECT_EQ(sizeText(d), "   2k*8") << d.name;
    }
  }
}

// The image size of an 87C196KB counts from address 0 and includes the 8192 bytes below its start,
// so the words are (16384 - 8192) / 2 = 4096. Taking the image size alone would give twice as
// many.
TEST(DeviceTable, DerivedValues) {
  const DeviceRecord& kb = byName("87C196KB");
  EXPECT_EQ(kb.imageSize, 16384u);
  EXPECT_EQ(imageStart(kb), 8192u);
  EXPECT_EQ(wordCount(kb), 4096u);
  EXPECT_EQ(bytesPerWord(kb), 2);
  const DeviceRecord& rt4 = byName("556RT4");
  // A 4-bit word occupies a whole byte, so the 556RT4 has as many bytes as words.
  EXPECT_EQ(bytesPerWord(rt4), 1);
  EXPECT_EQ(wordCount(rt4), 256u);
  EXPECT_EQ(blankByte(rt4), 0x00);
  EXPECT_EQ(blankByte(byName("27C256")), 0xFF);
  EXPECT_EQ(bytesPerWord(byName("PIC16F84")), 2);
  // A fuse device has no words, so both values are 0. Code that divides by the bytes per word has
  // to test for this first.
  EXPECT_EQ(bytesPerWord(byName("PAL16L8")), 0);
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
  // One or more rows of each kind written out in full. The attribute and feature values are
  // compared raw, so a changed bit shows up even if no accessor reads it.
  const struct {
    const char* name;
    uint32_t size;
    const char* ext;
    int width;
    bool sig;
    uint8_t attr;
    uint16_t features;
    const char* key;
    int maker;
    int kind;
    int category;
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
    // The filter takes a signed index, since it must also accept -1 and answer false; the checks
    // after the loop rely on that.
    const int index = static_cast<int>(i);
    const DeviceRecord& d = deviceTable()[i];
    for (int j = 1; j <= kMakerCount; ++j) {
      EXPECT_EQ(deviceMatches(index, 0, j), d.manufacturer == j - 1);
    }
    EXPECT_TRUE(deviceMatches(index, 0, 0));
    EXPECT_TRUE(deviceMatches(index, d.category, 0));
    EXPECT_FALSE(deviceMatches(index, kCatFpga, 0));
  }
  // Row 0 is 155RE3, a Russian PROM, so it passes when both filters name it and fails when the
  // category alone is another.
  EXPECT_TRUE(deviceMatches(0, kCatProm, kRussia + 1));
  EXPECT_FALSE(deviceMatches(0, kCatEprom, 0));
  // Valid indexes run from 0 to 465. One step outside at either end must give false even with both
  // filters open.
  EXPECT_FALSE(deviceMatches(-1, 0, 0));
  EXPECT_FALSE(deviceMatches(466, 0, 0));
  int total = 0;
  // Each row has one maker, so the counts over all makers must add up to the table with no row
  // missed or counted twice.
  for (int m = 1; m <= kMakerCount; ++m) total += countDevices(0, m);
  EXPECT_EQ(total, 466);
  EXPECT_EQ(countDevices(kCatPal, kDallas + 1), 0);
}

TEST(DeviceFilters, FindByNameFoldsLatinCaseOnly) {
  const auto at89c51 = findDeviceByName("AT89C51");
  // Stops here on a miss, because two empty results compare equal and the checks that follow would
  // then pass without having found anything.
  ASSERT_TRUE(at89c51);
  EXPECT_EQ(findDeviceByName("at89c51"), at89c51);
  EXPECT_EQ(findDeviceByName("At89C51"), at89c51);
  // The whole name has to match: neither a shortened name nor one with an extra character finds
  // the row.
  EXPECT_FALSE(findDeviceByName("AT89C5"));
  EXPECT_FALSE(findDeviceByName("AT89C511"));
  EXPECT_FALSE(findDeviceByName(""));
  EXPECT_FALSE(findDeviceByName(nullptr));
  // An optional compared with 0 must hold a value, so this tells "found at row 0" from "not
  // found".
  EXPECT_EQ(findDeviceByName("155re3"), 0);
  EXPECT_EQ(findDeviceByName("8048  (ro)"), findDeviceByName("8048  (RO)"));
}

// ------------------------------------------------------------------ PIC configuration table

TEST(PicConfigTable, SearchOrderAndEndEntry) {
  const char* order[] = {
      "PIC12C508",  "PIC12C509",  "PIC12C508A", "PIC12C509A", "PIC12CE518", "PIC12CE519", "PIC12C671",  "PIC12C672",
      "PIC12CE673", "PIC12CE674", "PIC14000",   "PIC16C505",  "PIC16C54",   "PIC16C54A",  "PIC16C554",  "PIC16C556",
      "PIC16C558",  "PIC16C55",   "PIC16C56",   "PIC16C57",   "PIC16C58",   "PIC16C61",   "PIC16C62",   "PIC16C62A",
      "PIC16C620",  "PIC16C621",  "PIC16C622",  "PIC16C63",   "PIC16C64",   "PIC16C64A",  "PIC16C642",  "PIC16C65",
      "PIC16C65A",  "PIC16C66",   "PIC16C662",  "PIC16C67",   "PIC16C71",   "PIC16C710",  "PIC16C711",  "PIC16C715",
      "PIC16C72",   "PIC16C73",   "PIC16C73A",  "PIC16C74",   "PIC16C74A",  "PIC16C76",   "PIC16C77",   "PIC16C84",
      "PIC16F83",   "PIC16F84",   "PIC16F873",  "PIC16F874",  "PIC16F876",  "PIC16F877",  "PIC16CE623", "PIC16CE624",
      "PIC16CE625", "PIC17C42",   "PIC17C43",   "PIC17C44",   "PIC17C752",  "PIC17C756",  "PIC17C756A", "PIC17C762",
      "PIC17C766"};
  const auto table = picConfigTable();
  // The table has one entry more than it has names: the last one has a null name and holds default
  // values.
  ASSERT_EQ(table.size(), std::size(order) + 1);
  for (std::size_t i = 0; i < std::size(order); ++i) {
    ASSERT_NE(table[i].name, nullptr);
    EXPECT_STREQ(table[i].name, order[i]);
    // Each name must lead to its own entry and not to one that merely begins alike, such as
    // PIC16C62 for PIC16C62A or PIC16C620.
    EXPECT_EQ(findPicConfig(order[i]), static_cast<int>(i));
  }
  // The entry behind the last name carries usable values, 0x400E and an ID area of 0x40, which are
  // also the commonest in the table. The search does not lead to it: an unknown name gives -1, so
  // a caller that wants these defaults has to pick the entry itself.
  const PicConfigEntry& end = table.back();
  EXPECT_EQ(end.name, nullptr);
  EXPECT_EQ(end.configAddress, 0x400E);
  EXPECT_EQ(end.eepromSize, 0);
  EXPECT_EQ(end.idArea, 0x40);
  EXPECT_EQ(end.configLayout, 0);
  EXPECT_EQ(findPicConfig("pic16f84"), findPicConfig("PIC16F84"));
  EXPECT_EQ(findPicConfig("PIC16F85"), -1);
  EXPECT_EQ(findPicConfig(nullptr), -1);
}

TEST(PicConfigTable, GroupsOfEqualValues) {
  // Parts that share all of their configuration values. The fields follow the table entry, so a
  // part that differs in even one value needs a group of its own.
  struct Group {
    std::vector<const char*> parts;
    uint16_t address;
    uint8_t eeprom, id, layout;
    uint16_t mask;
    uint8_t extra0, extra1;
  };
  const Group groups[] = {
      {{"PIC12C508", "PIC12C508A", "PIC12CE518"}, 0x1FFE, 0, 0x04, 2, 0x003F, 0x30, 0},
      {{"PIC12C509", "PIC12C509A", "PIC12CE519"}, 0x1FFE, 0, 0x08, 2, 0x003F, 0x30, 0},
      {{"PIC12C671", "PIC12C672", "PIC12CE673", "PIC12CE674"}, 0x400E, 0, 0x40, 3, 0x00FF, 0x60, 0},
      {{"PIC14000"}, 0x400E, 0, 0x40, 5, 0x003F, 0x30, 0},
      {{"PIC16C505"}, 0x0FFF, 0, 0x08, 8, 0x00FF, 0x60, 0},
      {{"PIC16C54", "PIC16C54A", "PIC16C55"}, 0x1FFE, 0, 0x04, 4, 0x000F, 0x08, 0},
      {{"PIC16C554", "PIC16C556", "PIC16C558", "PIC16C62", "PIC16C64", "PIC16C65", "PIC16C73", "PIC16C74"},
       0x400E,
       0,
       0x40,
       0,
       0x003F,
       0x30,
       0},
      {{"PIC16C56"}, 0x1FFE, 0, 0x08, 4, 0x000F, 0x08, 0},
      {{"PIC16C57", "PIC16C58"}, 0x1FFE, 0, 0x10, 4, 0x000F, 0x08, 0},
      {{"PIC16C61", "PIC16C71"}, 0x400E, 0, 0x40, 0, 0x001F, 0x10, 0},
      {{"PIC16C62A", "PIC16C620", "PIC16C621", "PIC16C622", "PIC16C63", "PIC16C64A", "PIC16C65A", "PIC16C66",
        "PIC16C67", "PIC16C72", "PIC16C73A", "PIC16C74A", "PIC16C76", "PIC16C77"},
       0x400E,
       0,
       0x40,
       6,
       0x007F,
       0x30,
       0},
      {{"PIC16C642", "PIC16C715"}, 0x400E, 0, 0x40, 6, 0x00FF, 0x30, 0},
      {{"PIC16C662"}, 0x400E, 0, 0x40, 6, 0x00FF, 0x00, 0},
      {{"PIC16C710", "PIC16C711"}, 0x400E, 0, 0x40, 6, 0x005F, 0x30, 0},
      {{"PIC16C84", "PIC16F83", "PIC16F84"}, 0x400E, 4, 0x40, 0, 0x001F, 0x10, 0},
      {{"PIC16F873", "PIC16F874"}, 0x400E, 8, 0x40, 7, 0x0FFF, 0x30, 0},
      {{"PIC16F876", "PIC16F877"}, 0x400E, 16, 0x40, 7, 0x0FFF, 0x30, 0},
      {{"PIC16CE623", "PIC16CE624", "PIC16CE625"}, 0x400E, 0, 0x40, 0, 0x007F, 0x30, 0},
      {{"PIC17C42"}, 0xFE00, 0, 0x10, 1, 0x005F, 0x50, 0x80},
      {{"PIC17C43", "PIC17C44"}, 0xFE00, 0, 0x10, 1, 0x805F, 0x50, 0x80},
      {{"PIC17C752", "PIC17C756", "PIC17C756A", "PIC17C762", "PIC17C766"}, 0xFE00, 0, 0x10, 1, 0xC05F, 0x50, 0x80},
  };
  std::size_t covered = 0;
  for (const Group& g : groups) {
    for (const char* part : g.parts) {
      SCOPED_TRACE(part);
      const int i = findPicConfig(part);
      // A part that is not found gives -1, which would turn into a huge index in the next line.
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
  // Equals the number of named entries in the table, so a part added there but not to a group is
  // not yet covered. It is more than the 55 PIC rows, because the table also has parts the device
  // list does not offer, such as PIC12C508A.
  EXPECT_EQ(covered, 65u);
}

}  // namespace
}  // namespace rz
