// The built-in device database: constant rows, the category and manufacturer
// lists, and the PIC configuration table.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/device_table_bits.h"

namespace rz {

enum DeviceKind : uint8_t {
  kBipolarProm = 0,
  kEprom = 1,
  kEeprom = 2,
  kFlash = 3,
  kMcu8748 = 4,
  kMcu8751 = 5,
  kMcu87C196 = 6,
  kMcuZ86 = 7,
  kConfigEprom = 8,
  kPic = 9,
  kRam = 10,
  kPlm = 11,
  kPal20 = 12,
  kPal24 = 13,
  kPld = 14,
  kOtherFuseMap = 15,
};

struct DeviceRecord {
  const char* name;
  uint32_t imageSize;
  const char* defaultExtension;
  uint8_t widthCode;   // bits 0-4 dataWidth, bit 7 readsSignature
  uint8_t attributes;  // bit 7 blankOnes, 6 jedecOnly, 5 arrayPal, 3-4 configPairs, 0-2 identBytes
  uint16_t features;   // bits 0-1 lockBitCount, 2-3 keyBlockCode, 4-6 eraseMode, 8-12 option bits
  const char* parameterKey;
  uint8_t manufacturer;  // 0 Russia ... 17 Zilog
  DeviceKind kind;
  uint8_t category;  // 1 PROM ... 11 FPGA

  int dataWidth() const { return widthCode & devbits::kDataWidthMask; }
  bool readsSignature() const { return (widthCode & devbits::kReadsSignature) != 0; }
  bool blankOnes() const { return (attributes & devbits::kBlankOnes) != 0; }
  bool jedecOnly() const { return (attributes & devbits::kJedecOnly) != 0; }
  bool arrayPal() const { return (attributes & devbits::kArrayPal) != 0; }
  int configPairs() const { return (attributes >> devbits::kConfigPairsShift) & 3; }
  int identBytes() const { return attributes & devbits::kIdentBytesMask; }
  int lockBitCount() const { return features & devbits::kLockBitsMask; }
  int keyBlockCode() const { return (features >> devbits::kKeyBlocksShift) & 3; }
  int eraseMode() const { return features & devbits::kEraseModeMask; }
  // Range operations send one command per item rather than one bit mask.
  bool perItem() const { return (features & devbits::kPerItem) != 0; }
  // FLASH: Program Protection.
  bool sectorProtect() const { return (features & devbits::kProtect) != 0; }
  // Z86: one of the kZ86 option bits.
  bool hasOption(uint16_t bit) const { return (features & bit) != 0; }
  // Z86: any of the options that enable Configuration.
  bool hasConfigOptions() const { return hasOption(devbits::kZ86ConfigOptions); }
  // Devices with configuration pairs: the family of their configuration bits.
  unsigned configFamily() const { return features >> devbits::kConfigFamilyShift; }
};

std::span<const DeviceRecord> deviceTable();  // 466 rows

struct ListEntry {
  const char* label;
  uint8_t hotIndex;  // index of the hot letter in label
};
std::span<const ListEntry> categoryList();      // 12 entries, 0 = ALL
std::span<const ListEntry> manufacturerList();  // 19 entries, 0 = ALL

bool deviceMatches(int index, int categoryFilter, int manufacturerFilter);
int countDevices(int categoryFilter, int manufacturerFilter);
std::optional<int> findDeviceByName(const char* text);

// Derived values of a row.
int bytesPerWord(const DeviceRecord& d);     // 0 when dataWidth is 0
uint32_t imageStart(const DeviceRecord& d);  // 8192 for the 87C196 kind
uint32_t wordCount(const DeviceRecord& d);   // words shown in the device list
uint8_t blankByte(const DeviceRecord& d);
// The size as the device list shows it: "%5d*%d" (words, bits) up to 1024
// words, else "%4dk*%d"; empty for the PLM and fuse-map devices.
std::string deviceSizeText(const DeviceRecord& d);

struct PicConfigEntry {
  const char* name;  // nullptr for the end entry
  uint16_t configAddress;
  uint8_t eepromSize;    // units of 32 buffer bytes
  uint8_t idArea;        // high byte of the ID locations' device address
  uint8_t configLayout;  // 0-8; 1 marks PIC17
  uint16_t configMask;
  uint8_t extra[2];
};
// The rows in search order, followed by the end entry (name nullptr).
std::span<const PicConfigEntry> picConfigTable();
// Index of the row for a device name (case of a-z ignored), or -1; the end
// entry is picConfigTable().back().
int findPicConfig(const char* name);

}  // namespace rz
