// Named values of the device-record fields, for building and checking rows.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rz::devbits {

inline constexpr std::size_t kDeviceCount = 466;
inline constexpr std::size_t kPicConfigCount = 65;

// Positions in the manufacturer names (the manufacturer list shows them at +1).
enum Maker : uint8_t {
  kRussia,
  kAltera,
  kAmd,
  kAtmel,
  kDallas,
  kIntel,
  kItt,
  kMacronix,
  kMicrochip,
  kPhilips,
  kSgs,
  kSiemens,
  kSst,
  kTexas,
  kToshiba,
  kWinbond,
  kXicor,
  kZilog,
};
inline constexpr int kMakerCount = 18;

// Positions in the category list (0 is ALL).
enum Category : uint8_t {
  kCatAll,
  kCatProm,
  kCatEprom,
  kCatEeprom,
  kCatSeeprom,
  kCatFlash,
  kCatMicro,
  kCatRam,
  kCatPlm,
  kCatPal,
  kCatEpld,
  kCatFpga,
};
inline constexpr int kCategoryCount = 12;

// widthCode
inline constexpr uint8_t kDataWidthMask = 0x1F;
inline constexpr uint8_t kReadsSignature = 0x80;

// attributes
inline constexpr uint8_t kBlankOnes = 0x80;
inline constexpr uint8_t kJedecOnly = 0x40;
inline constexpr uint8_t kArrayPal = 0x20;
inline constexpr int kConfigPairsShift = 3;
constexpr uint8_t configPairs(int n) { return static_cast<uint8_t>((n & 3) << kConfigPairsShift); }
inline constexpr uint8_t kIdentBytesMask = 7;
// Maker and device code, the electronic signature of EPROMs and flash.
inline constexpr uint8_t kSignature = 2;

// features
inline constexpr uint16_t kLockBitsMask = 3;
constexpr uint16_t lockBits(int n) { return static_cast<uint16_t>(n & kLockBitsMask); }
inline constexpr int kKeyBlocksShift = 2;
constexpr uint16_t keyBlocks(int code) { return static_cast<uint16_t>((code & 3) << kKeyBlocksShift); }
inline constexpr uint16_t kEraseModeMask = 0x70;
inline constexpr uint16_t kEraseWhole = 0x10;
inline constexpr uint16_t kEraseSectors = 0x40;
inline constexpr uint16_t kPerItem = 0x100;  // range operations: one command per sector
inline constexpr uint16_t kProtect = 0x200;  // FLASH: sector protection
inline constexpr int kConfigFamilyShift = 8;
constexpr uint16_t configFamily(int family) { return static_cast<uint16_t>((family & 0xFF) << kConfigFamilyShift); }
inline constexpr uint16_t kZ86RamProtect = 0x100;
inline constexpr uint16_t kZ86RcOscillator = 0x200;
inline constexpr uint16_t kZ86Rom4k = 0x400;
inline constexpr uint16_t kZ86LowNoise = 0x800;
inline constexpr uint16_t kZ86EpromProtect = 0x1000;
// Any of these enables Configuration; EPROM Protect alone does not.
inline constexpr uint16_t kZ86ConfigOptions = kZ86RamProtect | kZ86RcOscillator | kZ86Rom4k | kZ86LowNoise;

// The 87C196 image begins with a gap below the on-chip memory at 0x2000.
inline constexpr uint32_t kMcs196Gap = 8192;
// EPC1213: 212,942 configuration bits, rounded up to whole bytes.
inline constexpr uint32_t kEpc1213Bytes = (212942 + 7) / 8;

}  // namespace rz::devbits
