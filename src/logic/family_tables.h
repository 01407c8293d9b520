// Constant tables of the logic-device families: the record each device name
// selects, the PAL fuse counts and row thresholds, the PLD types with their
// segment, secret-bit and ident lists, and the constants of the fuse-address
// functions. The fuse-address functions define the programmer's byte layout
// of a fuse map, so these tables are wire format.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace rz {

// One run of fuses placed by segmentAddress or smallPldAddress: fuses from
// `first` up to the next record's first.
struct SegmentRecord {
  uint16_t first;
  uint8_t base;
  uint8_t lo;
  uint8_t hi;
  int8_t code;
};
inline constexpr SegmentRecord kSegmentsEnd{65535, 0, 0, 0, 0};

// Bytes written to the secret-bit area; a list ends with address 0.
struct SecretBitRecord {
  uint16_t address;
  uint8_t count;
  std::array<uint8_t, 4> data;
};

// One identification byte and the bits of it that count; a list ends with
// address 0.
struct IdentRecord {
  uint16_t address;
  uint8_t mask;
};

enum class FuseAddressing : uint8_t { Pal16, Pal20, Segment, SmallPld, Epm7064, Plm };

// A PAL16 (thresholds T0..T8) or PAL20 (T0..T10) record.
struct PalRecord {
  uint16_t fuseCount;
  uint8_t halfRowLength;
  std::array<uint8_t, 11> thresholds;
};

struct PldRecord {
  const char* name;
  uint16_t fuseCount;
  uint16_t pinCount;
  uint8_t halfRowLength;
  uint8_t macrocells;
  uint16_t rowShift;
  const SegmentRecord* segments;  // null for the EPM7064 types
  const uint8_t* pinData;         // one byte per input row; null without macrocell data
  uint8_t linesPerMacrocell;
  uint8_t resourcesPerMacrocell;
  uint16_t firstResourceFuse;
  uint8_t turboFuses;
  uint8_t pairInterleave;
  FuseAddressing addressing;
  const SecretBitRecord* secretBits;  // null: the type has no list
  const IdentRecord* ident;           // null: the type has no list
};

inline constexpr int kPldTypeCount = 22;
// PLD types the code treats apart.
inline constexpr int kPld85c22v10 = 4;
inline constexpr int kPld5ac324 = 6;
inline constexpr int kPldEp910 = 11;
inline constexpr int kPldEpm7064First = 13;
inline constexpr int kPldEpm7064Last = 15;
inline constexpr int kPld85c508 = 16;
inline constexpr int kPld85c960 = 17;

// Device names per family, in record order.
std::span<const char* const> pal16Names();  // kind 12
std::span<const char* const> pal20Names();  // kind 13
std::span<const char* const> pldNames();    // kind 14, index = PLD type
// Position of `name` in a family list, letters a-z compared without case;
// 0 when it is not there.
int familyIndex(std::span<const char* const> names, const char* name);

std::span<const PalRecord> pal16Table();  // 15 records
std::span<const PalRecord> pal20Table();  // 14 records
std::span<const PldRecord> pldTable();    // 22 types

// The two layouts of the PLD types whose chip comes in two variants; null for
// the other types.
struct LayoutVariants {
  uint16_t startFuse;  // the first fuse whose place differs
  std::array<const SegmentRecord*, 2> segments;
  std::array<const SecretBitRecord*, 2> secretBits;
};
const LayoutVariants* layoutVariants(int pldType);

// Every distinct segment table of the normal layouts, and the second-variant
// tables, for checks over all of them.
std::span<const SegmentRecord* const> normalSegmentTables();
std::span<const SegmentRecord* const> variantSegmentTables();

// Records of a segment table up to and including its end record.
int segmentTableLength(const SegmentRecord* table, uint16_t fuseCount);

// Constants of the address functions.
inline constexpr std::array<uint8_t, 16> kBitMasks{1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
inline constexpr std::array<uint8_t, 44> kLinePermutation22v10{
    1,  0,  43, 42, 3,  2,  41, 40, 5,  4,  39, 38, 7,  6,  37, 36, 9,  8,  35, 34, 11, 10,
    33, 32, 13, 12, 31, 30, 15, 14, 29, 28, 17, 16, 27, 26, 19, 18, 25, 24, 21, 20, 23, 22};
inline constexpr std::array<uint8_t, 16> kPal16Interleave{0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
inline constexpr std::array<uint8_t, 20> kPal20Interleave{0, 10, 1, 11, 2, 12, 3, 13, 4, 14,
                                                          5, 15, 6, 16, 7, 17, 8, 18, 9, 19};
inline constexpr std::array<uint8_t, 32> kColumns85c960{17, 16, 15, 14, 19, 18, 13, 12, 21, 20, 11, 10, 23, 22, 9, 8,
                                                        25, 24, 7,  6,  27, 26, 5,  4,  29, 28, 3,  2,  31, 30, 1, 0};
inline constexpr std::array<uint8_t, 12> kEpm7064E12{98, 91, 88, 89, 90, 96, 93, 92, 95, 99, 94, 97};
inline constexpr std::array<uint8_t, 9> kEpm7064E9{15, 14, 12, 10, 8, 6, 4, 2, 0};
// The I/O cells of one logic array block per package: 44, 68 and 84 pins.
std::span<const uint8_t> epm7064IoCells(int pins);

// ---- The macrocell editor's data of the PLD types that have it ------------------
// Where the resource bits of a macrocell lie (first resource fuse F, resource
// count N, macrocell count T, bit k of macrocell m):
//   Pair        the fuses F + 2(mN + k) and the one after it, set alike;
//   Spread22v10 with a = T - m: F + (k > 1 ? kT + a - 1 : k + 2(a - 1));
//   Plain       F + mN + k.
enum class ResourceRule : uint8_t { Pair, Spread22v10, Plain };

struct PldMacrocellData {
  const char* lineLabels;                   // one character per product line
  std::span<const uint8_t> resourceLabels;  // label indexes, listed from the top
  ResourceRule resourceRule;
  // 85C22V10: the lines of each macrocell and the array row of its line 2;
  // its lines 0 and 1 are the rows `sharedRows` of every macrocell. Empty for
  // the types whose macrocells all have the record's line count.
  std::span<const uint8_t> lineCounts;
  std::span<const uint8_t> rowBase;
  std::array<uint8_t, 2> sharedRows;
  bool inputsPage;  // 5AC312: a page of input macrocells after the last one
};
// Texts of the resource labels, by index.
inline constexpr int kResourceLabelCount = 12;
// The inputs page: its product lines and the two rows of eight bits.
inline constexpr int kInputsPageLines = 8;
inline constexpr int kInputsPageRows = 2;
inline constexpr int kInputsPageBits = 8;
inline constexpr const char* kInputsPageLineLabels = "01234567";
// Null for the types without macrocell data.
const PldMacrocellData* pldMacrocellData(int pldType);

// ---- The PAL editor's view of the 20-pin PALs with the arrayPal attribute:
// 64 terms of 16 input columns in 8 groups of 8, one group per output.
struct PalVariant {
  const char* pinLine;      // " 02 03 ...": the pin of each display column
  const char* columnNames;  // " A0 A1 ...": the 16 column names, three characters each
  const char* outputNames;  // "B0B1...": two characters per group
};
// The variant of a PAL16 family member: its position in pal16Names() modulo
// 4 (L8 0, R4 1, R6 2, R8 3).
int palVariantIndex(const char* name);
const PalVariant& palVariant(int variant);
// Display column k shows the fuse pair 2 x kPalColumnOrder[k] of a term's row.
inline constexpr std::array<uint8_t, 16> kPalColumnOrder{0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};
// The output pin of each group, two characters a group.
inline constexpr const char* kPalOutputPins = "1918171615141312";

}  // namespace rz
