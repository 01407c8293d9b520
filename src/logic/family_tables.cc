/*
 * Holds the constant tables that describe the PAL16, PAL20 and PLD device families and turns a
 * device name into an index into them. A caller looks a name up with familyIndex and uses the
 * resulting type number with the record table, layoutVariants and pldMacrocellData. That number
 * ties the tables together, so the order of the names, the records, the switch labels and the
 * macrocell list must agree. All data is constexpr with static storage, so the returned spans and
 * pointers stay valid, and no call has to come before another.
 */
#include "logic/family_tables.h"

#include <cstddef>

#include "logic/segment_tables.h"

namespace rz {
namespace {

// The first eight names must stay in two groups of four, each in the order of kPalVariants,
// because palVariantIndex takes the index modulo 4.
constexpr const char* kPal16Names[] = {
    "1556HL8", "1556HP4", "1556HP6", "1556HP8", "PAL16L8", "PAL16R4", "PAL16R6", "PAL16R8", "PAL10H8", "PAL12H6",
    "PAL14H4", "PAL16H2", "PAL16C1", "PAL10L8", "PAL12L6", "PAL14L4", "PAL16L2", "PAL16X4", "PAL16A4",
};
constexpr const char* kPal20Names[] = {
    "PAL20L2", "PAL20L8", "PAL20L10", "PAL20C1",  "PAL20X4", "PAL20X8", "PAL20X10",
    "PAL20R4", "PAL20R6", "PAL20R8",  "PAL12L10", "PAL14L8", "PAL16L6", "PAL18L4",
};
// The position in this list is the PLD type number. It must follow the rows of kPld, and
// layoutVariants and kMacrocellData rely on the same numbers.
constexpr const char* kPldNames[] = {
    "85C220", "85C060", "85C090",  "85C224",  "85C22V10",   "5AC312",      "5AC324",      "5C180",
    "EP300",  "EP600",  "EP610",   "EP910",   "EP1800",     "EPM7064LC44", "EPM7064LC68", "EPM7064LC84",
    "85C508", "85C960", "ATF16V8", "ATF20V8", "PALCE16V8H", "PALCE16V8Q",
};
static_assert(std::size(kPldNames) == kPldTypeCount);

// PAL16: half row length and the row thresholds T0..T8 (T9, T10 unused).
constexpr PalRecord kPal16Full{2048, 16, {0, 8, 16, 24, 32, 40, 48, 56, 64}};
// Neighbouring thresholds bound the rows of one output slot. Here each of the eight slots has 2
// rows, 16 in all, and a row is twice the half length: 16 x 20 = 320 fuses.
constexpr PalRecord kPal16Ten{320, 10, {0, 2, 4, 6, 8, 10, 12, 14, 16}};
// Equal neighbours leave a slot without rows: slots 0 and 7 are empty, slots 1 and 6 have 4 rows,
// and the four between have 2 each. That is 16 rows x 24 = 384 fuses.
constexpr PalRecord kPal16Twelve{384, 12, {0, 0, 4, 6, 8, 10, 12, 16, 16}};
constexpr PalRecord kPal16Fourteen{448, 14, {0, 0, 0, 4, 8, 12, 16, 16, 16}};
constexpr PalRecord kPal16Sixteen{512, 16, {0, 0, 0, 0, 8, 16, 16, 16, 16}};
// Has 15 records for 19 names: record i belongs to name i + 4, so PAL16L8 (name 4) is record 0 and
// PAL10H8 (name 8) is record 4, the ten-wide one. A result of familyIndex for this family is
// therefore not directly an index into this table.
constexpr PalRecord kPal16[] = {
    kPal16Full,    kPal16Full, kPal16Full,   kPal16Full,     kPal16Ten,     kPal16Twelve, kPal16Fourteen, kPal16Sixteen,
    kPal16Sixteen, kPal16Ten,  kPal16Twelve, kPal16Fourteen, kPal16Sixteen, kPal16Full,   kPal16Full,
};

// The 24-pin parts have ten slots and so use all eleven thresholds. The first and last slots are
// empty here, and 64 rows x 40 give 2560 fuses.
constexpr PalRecord kPal20L8{2560, 20, {0, 0, 8, 16, 24, 32, 40, 48, 56, 64, 64}};
constexpr PalRecord kPal20L10{1600, 20, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40}};
// Runs parallel to kPal20Names with no offset, unlike the PAL16 table: index 10 is PAL12L10 in
// both.
constexpr PalRecord kPal20[] = {
    {640, 20, {0, 0, 0, 0, 0, 8, 16, 16, 16, 16, 16}},
    kPal20L8,
    kPal20L10,
    {640, 20, {0, 0, 0, 0, 8, 16, 24, 24, 24, 24, 24}},
    kPal20L10,
    kPal20L10,
    kPal20L10,
    kPal20L8,
    kPal20L8,
    kPal20L8,
    {480, 12, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
    {560, 14, {0, 0, 4, 6, 8, 10, 12, 14, 16, 20, 20}},
    {640, 16, {0, 0, 0, 4, 8, 10, 12, 16, 20, 20, 20}},
    {720, 18, {0, 0, 0, 0, 6, 10, 14, 20, 20, 20, 20}},
};
// The literal 15 guards the shifted PAL16 table, whose length cannot be compared with its name
// list; PAL20 can be compared directly.
static_assert(std::size(kPal16) == 15 && std::size(kPal20) == std::size(kPal20Names));

// Pin data of the macrocell editor: bits 0-5 the pin, bits 7 and 6 the row
// label (0/0 I/O, 1/0 In, 0/1 LI, 1/1 PF).
constexpr uint8_t kIn = 0x80, kLi = 0x40, kPf = 0xC0;
// One byte carries both pin and label: kIn | 11 is 0x8B, whose low six bits give pin 11. A bare
// number is an I/O pin. Six bits reach pin 63, enough for the 40-pin parts listed here.
constexpr uint8_t kPins85c220[] = {kIn | 1,  kIn | 2, kIn | 3, kIn | 4, kIn | 5, kIn | 6, kIn | 7, kIn | 8, kIn | 9,
                                   kIn | 11, 19,      18,      17,      16,      15,      14,      13,      12};
constexpr uint8_t kPins85c060[] = {kIn | 2, kIn | 11, kIn | 14, kIn | 23, 3,  4,  5,  6,  7,  8,
                                   9,       10,       22,       21,       20, 19, 18, 17, 16, 15};
constexpr uint8_t kPins85c090[] = {kIn | 1,  kIn | 2,  kIn | 15, kIn | 16, kIn | 17, kIn | 18, kIn | 22, kIn | 23,
                                   kIn | 24, kIn | 25, kIn | 39, kIn | 40, 3,        4,        5,        6,
                                   7,        8,        9,        10,       11,       12,       13,       14,
                                   27,       28,       29,       30,       31,       32,       33,       34,
                                   35,       36,       37,       38};
constexpr uint8_t kPins85c224[] = {kIn | 1, kIn | 2,  kIn | 3,  kIn | 4,  kIn | 5,  kIn | 6,  kIn | 7, kIn | 8,
                                   kIn | 9, kIn | 10, kIn | 11, kIn | 13, kIn | 14, kIn | 23, 22,      21,
                                   20,      19,       18,       17,       16,       15};
constexpr uint8_t kPins85c22v10[] = {kIn | 1, kIn | 2,  kIn | 3,  kIn | 4,  kIn | 5, kIn | 6, kIn | 7, kIn | 8,
                                     kIn | 9, kIn | 10, kIn | 11, kIn | 13, 23,      22,      21,      20,
                                     19,      18,       17,       16,       15,      14};
// The twelve macrocell pins 3-8 and 17-22 appear twice, once as I/O and once as PF. With 6 In and
// 4 LI entries that makes 6 + 12 + 4 + 12 = 34.
constexpr uint8_t kPins5ac312[] = {kIn | 1, kIn | 2,  kIn | 11, kIn | 13, kIn | 14, kIn | 23, 3,       4,       5,
                                   6,       7,        8,        17,       18,       19,       20,      21,      22,
                                   kLi | 9, kLi | 10, kLi | 15, kLi | 16, kPf | 3,  kPf | 4,  kPf | 5, kPf | 6, kPf | 7,
                                   kPf | 8, kPf | 17, kPf | 18, kPf | 19, kPf | 20, kPf | 21, kPf | 22};
// These counts equal the half row length of the matching kPld rows. The record holds just a
// pointer to the pin data, so a short list would go unnoticed without the check.
static_assert(std::size(kPins85c220) == 18 && std::size(kPins85c060) == 20 && std::size(kPins85c090) == 36);
static_assert(std::size(kPins85c224) == 22 && std::size(kPins85c22v10) == 22 && std::size(kPins5ac312) == 34);

// An all-zero record closes each list, as kPld stores a pointer without a length. A new list needs
// that closing record too.
constexpr SecretBitRecord kSecret576[] = {{576, 4, {1, 1, 1, 1}}, {0, 0, {}}};
constexpr SecretBitRecord kSecret85c060[] = {{2024, 2, {0x80, 0x80}}, {1960, 2, {0x80, 0x80}}, {0, 0, {}}};
constexpr SecretBitRecord kSecret85c090[] = {{4040, 2, {0x80, 0x80}}, {3912, 2, {0x80, 0x80}}, {0, 0, {}}};
constexpr SecretBitRecord kSecret22v10[] = {{3672, 4, {0, 0, 2, 2}}, {0, 0, {}}};
constexpr SecretBitRecord kSecret5ac312[] = {{2066, 2, {0x10, 0x10}}, {0, 0, {}}};
constexpr SecretBitRecord kSecret5c180[] = {{12248, 2, {1, 1}}, {0, 0, {}}};
constexpr SecretBitRecord kSecretEpm7064[] = {{2, 2, {1, 1}}, {0, 0, {}}};
constexpr SecretBitRecord kSecretGal[] = {{1024, 2, {1, 1}}, {0, 0, {}}};
// The two layouts of the 6400- and 17280-fuse types.
constexpr SecretBitRecord kSecret6400[2][2] = {{{2024, 2, {0x80, 0x80}}, {0, 0, {}}},
                                               {{1069, 2, {0x80, 0x80}}, {0, 0, {}}}};
// The first index is the layout and must match the position of the segment table in
// LayoutVariants.
constexpr SecretBitRecord kSecret17280[2][2] = {{{4040, 2, {0x80, 0x80}}, {0, 0, {}}},
                                                {{2125, 2, {0x80, 0x80}}, {0, 0, {}}}};

// Closed by an all-zero record, like the secret bit lists.
constexpr IdentRecord kIdent85c220[] = {{0x26, 0xFF}, {0, 0}};
constexpr IdentRecord kIdent85c060[] = {{0x4A9, 0xFF}, {0, 0}};
constexpr IdentRecord kIdent85c090[] = {{0x849, 0xFF}, {0x8C9, 0xFF}, {0, 0}};
constexpr IdentRecord kIdent85c224[] = {{0x2E, 0xFF}, {0, 0}};
constexpr IdentRecord kIdent22v10[] = {{0x5A, 0xFF}, {0x5B, 0x03}, {0xDA, 0xFF}, {0xDB, 0x03}, {0, 0}};
constexpr IdentRecord kIdent5ac312[] = {{0x842, 0xF3}, {0, 0}};
constexpr IdentRecord kIdent5ac324[] = {{0x2040, 0xFF}, {0x2041, 0x0F}, {0x2044, 0xFF}, {0x2045, 0x0F}, {0, 0}};
constexpr IdentRecord kIdentSmall[] = {{0x80, 0xFF}, {0, 0}};

using A = FuseAddressing;
// name, fuses, pins, half row, macrocells, shift, segments, pin data, lines, resources, first resource,
// turbo, pair interleave, addressing, secret bits, ident
constexpr PldRecord kPld[] = {
    {"85C220", 2916, 20, 18, 8, 6, k85c220Segments, kPins85c220, 9, 2, 2592, 1, 0, A::Segment, kSecret576,
     kIdent85c220},
    {"85C060", 6482, 24, 20, 16, 7, k85c060Segments, kPins85c060, 10, 5, 6400, 2, 0, A::Segment, kSecret85c060,
     kIdent85c060},
    {"85C090", 17402, 40, 36, 24, 8, k85c090Segments, kPins85c090, 10, 5, 17280, 2, 0, A::Segment, kSecret85c090,
     kIdent85c090},
    {"85C224", 3204, 24, 22, 8, 6, k85c224Segments, kPins85c224, 9, 2, 3168, 1, 0, A::Segment, kSecret576,
     kIdent85c224},
    {"85C22V10", 5848, 24, 22, 10, 7, k85c22v10Segments, kPins85c22v10, 19, 4, 5808, 0, 1, A::Segment, kSecret22v10,
     kIdent22v10},
    {"5AC312", 13713, 24, 34, 12, 7, k5ac312Segments, kPins5ac312, 16, 8, 13600, 1, 0, A::Segment, kSecret5ac312,
     kIdent5ac312},
    {"5AC324", 47493, 40, 60, 24, 8, k5ac324Segments, nullptr, 16, 18, 47040, 1, 1, A::Segment, nullptr, kIdent5ac324},
    {"5C180", 42490, 68, 44, 48, 8, k5c180Segments, nullptr, 10, 5, 42240, 2, 0, A::Segment, kSecret5c180, nullptr},
    {"EP300", 2916, 20, 18, 8, 6, k85c220Segments, kPins85c220, 9, 2, 2592, 1, 0, A::Segment, kSecret576, kIdent85c220},
    {"EP600", 6482, 24, 20, 16, 7, k85c060Segments, kPins85c060, 10, 5, 6400, 2, 0, A::Segment, kSecret6400[0],
     nullptr},
    {"EP610", 6482, 24, 20, 16, 7, k85c060Segments, kPins85c060, 10, 5, 6400, 2, 0, A::Segment, kSecret6400[0],
     nullptr},
    {"EP910", 17402, 40, 36, 24, 8, k85c090Segments, kPins85c090, 10, 5, 17280, 2, 0, A::Segment, kSecret17280[0],
     nullptr},
    {"EP1800", 42490, 68, 44, 48, 8, k5c180Segments, nullptr, 10, 5, 42240, 2, 0, A::Segment, kSecret5c180, nullptr},
    {"EPM7064LC44", 29424, 44, 44, 64, 8, nullptr, nullptr, 5, 0, 0, 0, 0, A::Epm7064, kSecretEpm7064, nullptr},
    {"EPM7064LC68", 29456, 68, 44, 64, 8, nullptr, nullptr, 5, 0, 0, 0, 0, A::Epm7064, kSecretEpm7064, nullptr},
    {"EPM7064LC84", 29488, 84, 44, 64, 8, nullptr, nullptr, 5, 0, 0, 0, 0, A::Epm7064, kSecretEpm7064, nullptr},
    {"85C508", 256, 28, 16, 0, 0, k85c508Segments, nullptr, 0, 0, 0, 0, 0, A::SmallPld, nullptr, kIdentSmall},
    {"85C960", 256, 28, 16, 0, 0, k85c960Segments, nullptr, 0, 0, 0, 0, 0, A::SmallPld, nullptr, kIdentSmall},
    {"ATF16V8", 2194, 20, 16, 8, 5, kAtf16v8Segments, nullptr, 8, 0, 0, 0, 0, A::Segment, kSecretGal, nullptr},
    {"ATF20V8", 2706, 24, 20, 8, 6, kAtf20v8Segments, nullptr, 8, 0, 0, 0, 0, A::Segment, kSecretGal, nullptr},
    {"PALCE16V8H", 2194, 20, 16, 8, 5, kPalce16v8Segments, nullptr, 8, 0, 0, 0, 0, A::Segment, kSecretGal, nullptr},
    {"PALCE16V8Q", 2194, 20, 16, 8, 5, kPalce16v8Segments, nullptr, 8, 0, 0, 0, 0, A::Segment, kSecretGal, nullptr},
};
// Compares just the number of rows; two swapped rows would still compile and give a name the wrong
// record. The columns can be checked by hand: for 85C060, 16 macrocells x 10 lines x 40 fuses is
// 6400, the first resource, and 16 x 5 resources + 2 turbo fuses bring the total to 6482.
static_assert(std::size(kPld) == kPldTypeCount);

// The leading 6400 is the size of the array without resource and turbo fuses, not the 6482 of the
// device record. Index 0 of both lists is the layout kPld names; index 1 is the alternative one,
// and the two lists must be kept in step.
constexpr LayoutVariants kVariants6400{6400, {k85c060Segments, k85c060AltSegments}, {kSecret6400[0], kSecret6400[1]}};
constexpr LayoutVariants kVariants17280{
    17280, {k85c090Segments, k85c090AltSegments}, {kSecret17280[0], kSecret17280[1]}};

// Each segment table used in kPld appears once, though several types share one: EP600 and EP610
// use that of 85C060. Nothing checks this list against kPld, so a new table has to be added in
// both places.
constexpr const SegmentRecord* kNormalTables[] = {
    k85c220Segments,  k85c060Segments,  k85c090Segments,    k85c224Segments, k85c22v10Segments,
    k5ac312Segments,  k5ac324Segments,  k5c180Segments,     k85c508Segments, k85c960Segments,
    kAtf16v8Segments, kAtf20v8Segments, kPalce16v8Segments,
};
constexpr const SegmentRecord* kVariantTables[] = {k85c060AltSegments, k85c090AltSegments};

// Cell positions within a block of sixteen. The smaller the package, the fewer cells reach a pin:
// 8, 12 or all 16.
constexpr uint8_t kIoCells44[] = {0, 2, 3, 4, 7, 10, 13, 15};
constexpr uint8_t kIoCells68[] = {0, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 15};
constexpr uint8_t kIoCells84[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// ---- PAL editor variants: L8, R4, R6, R8.
constexpr PalVariant kPalVariants[] = {
    {" 02 03 04 05 06 07 08 09 01 18 17 16 15 14 13 11", " A0 A1 A2 A3 A4 A5 A6 A7 A8 B1 B2 B3 B4 B5 B6 A9",
     "B0B1B2B3B4B5B6B7"},
    {" 02 03 04 05 06 07 08 09 19 18 17 16 15 14 13 12", " A0 A1 A2 A3 A4 A5 A6 A7 B0 B1 T2 T3 T4 T5 B6 B7",
     "B0B1T2T3T4T5B6B7"},
    {" 02 03 04 05 06 07 08 09 19 18 17 16 15 14 13 12", " A0 A1 A2 A3 A4 A5 A6 A7 B0 T1 T2 T3 T4 T5 T6 B7",
     "B0T1T2T3T4T5T6B7"},
    {" 02 03 04 05 06 07 08 09 19 18 17 16 15 14 13 12", " A0 A1 A2 A3 A4 A5 A6 A7 T0 T1 T2 T3 T4 T5 T6 T7",
     "T0T1T2T3T4T5T6T7"},
};

}  // namespace

std::span<const char* const> pal16Names() { return kPal16Names; }
std::span<const char* const> pal20Names() { return kPal20Names; }
std::span<const char* const> pldNames() { return kPldNames; }

// Compares whole names without regard to ASCII case. `name` must be a terminated string, as it is
// read without a null check.
int familyIndex(std::span<const char* const> names, const char* name) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (size_t i = 0; i < names.size(); ++i) {
    const char* a = names[i];
    const char* b = name;
    // Testing the end of `a` alone is enough: if `name` ends first, its terminator differs from
    // the current character of `a` and stops the loop.
    while (*a != '\0' && fold(*a) == fold(*b)) {
      ++a;
      ++b;
    }
    // Both strings must have ended, so neither "PAL16L" nor "PAL16L8A" is taken for "PAL16L8".
    if (*a == '\0' && *b == '\0') return static_cast<int>(i);
  }
  // An unknown name gives the same result as the first entry, so a caller cannot tell the two
  // apart from the index.
  return 0;
}

std::span<const PalRecord> pal16Table() { return kPal16; }
std::span<const PalRecord> pal20Table() { return kPal20; }
std::span<const PldRecord> pldTable() { return kPld; }

// The result is null for a type with a single layout; callers must test it.
const LayoutVariants* layoutVariants(int pldType) {
  switch (pldType) {
    // Types 1, 9 and 10 are 85C060, EP600 and EP610; 2 and 11 below are 85C090 and EP910. The
    // labels are plain positions in kPldNames and must be changed along with it.
    case 1:
    case 9:
    case 10:
      return &kVariants6400;
    case 2:
    case 11:
      return &kVariants17280;
    default:
      return nullptr;
  }
}

std::span<const SegmentRecord* const> normalSegmentTables() { return kNormalTables; }
std::span<const SegmentRecord* const> variantSegmentTables() { return kVariantTables; }

// Counts the records that start below fuseCount, plus the one that stops the scan. With starts 0,
// 100, 300 and a fuse count of 250 the result is 3. The table must hold a start of 65535 or one
// not below fuseCount, or the scan runs past its end.
int segmentTableLength(const SegmentRecord* table, uint16_t fuseCount) {
  int n = 0;
  while (table[n].first != 65535 && table[n].first < fuseCount) ++n;
  // The stopping record is included, so the result is at least 1 even when the first record
  // already stops the scan.
  return n + 1;
}

// PAL16L8, R4, R6 and R8 are names 4 to 7 and give 0 to 3, as do the four 1556 names before them.
// An unknown name becomes 0, the L8 variant.
int palVariantIndex(const char* name) { return familyIndex(pal16Names(), name) % 4; }
// The mask keeps the index within the four entries for whatever number comes in; 5 selects entry
// 1.
const PalVariant& palVariant(int variant) { return kPalVariants[static_cast<size_t>(variant & 3)]; }

std::span<const uint8_t> epm7064IoCells(int pins) {
  // The limits are upper bounds, so a pin count between two packages gets the larger one's list:
  // 52 pins gives the 68-pin cells.
  if (pins <= 44) return kIoCells44;
  if (pins <= 68) return kIoCells68;
  return kIoCells84;
}

// ---- The macrocell editor's data ---------------------------------------------------

namespace {

// The lengths of these lists match the resources column of kPld: 2, 5, 4 and 8 per macrocell.
constexpr uint8_t kResourcesCombInv[] = {0, 4};
constexpr uint8_t kResourcesRegistered[] = {0, 1, 2, 3, 4};
constexpr uint8_t kResources22v10[] = {5, 1, 0, 4};
constexpr uint8_t kResources5ac312[] = {0, 6, 4, 7, 8, 9, 10, 11};
// The number of lines differs by macrocell, from 11 at both ends to 19 in the middle; 19 is also
// the line count in kPld.
constexpr uint8_t kLines22v10[] = {11, 13, 15, 17, 19, 19, 17, 15, 13, 11};
// First row of each macrocell, highest for macrocell 0. A macrocell owns two rows fewer than its
// line count, since two lines are shared by all: macrocell 9 starts at 1 and has 11 - 2 = 9 rows,
// so macrocell 8 starts at 10. Macrocell 0 ends at 122 + 9 - 1 = 130, which leaves rows 0 and 131
// for the shared lines.
constexpr uint8_t kRowBase22v10[] = {122, 111, 98, 83, 66, 49, 34, 21, 10, 1};

// The label string has one character per line of a macrocell, so its length must equal the lines
// column of kPld: 9 here, 10, 19 and 16 in the records below.
constexpr PldMacrocellData kMacrocells85c220{"01234567O", kResourcesCombInv, ResourceRule::Pair, {}, {}, {}, false};
constexpr PldMacrocellData kMacrocells85c060{"01234567RO", kResourcesRegistered, ResourceRule::Plain, {}, {}, {},
                                             false};
constexpr PldMacrocellData kMacrocells22v10{
    "RPO0123456789ABCDEF", kResources22v10, ResourceRule::Spread22v10, kLines22v10, kRowBase22v10, {0, 131}, false};
constexpr PldMacrocellData kMacrocells5ac312{
    "01234567OOPPCCRR", kResources5ac312, ResourceRule::Plain, {}, {}, {}, true};

// By PLD type: 85C220, 85C060, 85C090, 85C224, 85C22V10, 5AC312, 5AC324, 5C180,
// EP300, EP600, EP610, EP910; none from EP1800 on.
constexpr const PldMacrocellData* kMacrocellData[] = {
    &kMacrocells85c220,
    &kMacrocells85c060,
    &kMacrocells85c060,
    &kMacrocells85c220,
    &kMacrocells22v10,
    &kMacrocells5ac312,
    nullptr,
    nullptr,
    &kMacrocells85c220,
    &kMacrocells85c060,
    &kMacrocells85c060,
    &kMacrocells85c060,
};

}  // namespace

// Null means that the type has no macrocell data, either through an empty entry (5AC324, 5C180) or
// because the number lies outside the list, as from type 12 on.
const PldMacrocellData* pldMacrocellData(int pldType) {
  if (pldType < 0 || pldType >= static_cast<int>(std::size(kMacrocellData))) return nullptr;
  return kMacrocellData[pldType];
}

}  // namespace rz
