// What the simulated programmer knows about the chip in its socket: the size
// and blank state of its array, how its cells may be written, and the bytes it
// answers at the special addresses.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_table.h"
#include "core/flash_sectors.h"

namespace rz {

struct PicConfigEntry;

enum class CellRule : uint8_t {
  OneWay,      // OTP, UV EPROM, flash, fuses: bits only move away from blank until erased
  Rewritable,  // EEPROM and RAM: any value at any time
};

struct ChipModel {
  std::string name;
  std::string key;  // the parameterKey the parameter block names
  DeviceKind kind = kEprom;
  uint32_t size = 0;  // device array, one buffer byte per address
  uint8_t blank = 0xFF;
  uint8_t evenMask = 0xFF;  // implemented bits of even and odd bytes
  uint8_t oddMask = 0xFF;
  CellRule rule = CellRule::OneWay;
  bool erasable = false;        // the erase command clears it
  bool sectorErase = false;     // erase takes sector numbers or a sector mask
  bool itemPerCommand = false;  // features bit 8: one item number per command
  int sectors = 8;              // equal parts of the array for sector erase and protection,
  FlashSectors sectorMap;       // unless the device's own sectors are known
  bool optionBits = false;      // a Z86: option bits written at 0x800000, bit 0 protects the EPROM
  bool fuseImage = false;       // a PIC17: its configuration fuses come as a 16-byte image
  bool fuseMap = false;         // writes carry (state, present) pairs at twice the address
  bool securityKey = false;     // the 87C196: security keys, CCB and PCCB lock bytes
  bool powerOff = false;        // a RAM: the power-off write clears it
  int lockBitCount = 0;
  int keyBytes = 0;     // encryption array, or security keys (16)
  int configBytes = 0;  // configuration bytes written at 0xE00000 (2 x configPairs)

  // The 20 bytes answered at 0x800000, before lock bits and configuration
  // bytes are laid over them.
  std::array<uint8_t, 20> signature{};
  int lockByteIndex = -1;    // signature byte whose bits 1-3 are LB1-LB3
  int configByteIndex = -1;  // first configuration byte in the signature

  // PLD identification bytes that the array area answers at their
  // addresses (the ident lists of the fuse transfer); cells beside the fuses.
  std::vector<std::pair<uint32_t, uint8_t>> arrayIdent;

  // PIC microcontrollers.
  uint16_t idAddress = 0;    // ID locations, 16 bytes from here
  uint16_t eepromBytes = 0;  // data EEPROM image at 0x4200
  uint32_t arrayTop = 0;     // the array proper ends here (ID bytes follow in the image)

  // A PLM answers its word areas only: the true words at 0, the complement
  // words at 256, the OR bytes at 512 (48 terms each) and the level byte at
  // 1024.
  bool plmWords = false;

  uint8_t maskAt(uint32_t address) const { return (address & 1) ? oddMask : evenMask; }
  bool inPlmArea(uint32_t address) const {
    return address < 96 || (address >= 256 && address < 352) || (address >= 512 && address < 560) || address == 1024;
  }
};

// Finds the chip for a parameter key (blanks at its end removed).
using ChipResolver = std::function<std::optional<ChipModel>(std::string_view key)>;

// The chip a device row describes; `pic` is its PIC configuration row for
// kind 9 (nullptr for other kinds, or to take the table's end values).
ChipModel chipModelFor(const DeviceRecord& device, const PicConfigEntry* pic);

// A resolver over a list of chip models, matched by key (the first wins).
ChipResolver resolverOver(std::span<const ChipModel> chips);

// The resolver over the program's own device table (device_table_chips.cc).
ChipResolver deviceTableResolver();

}  // namespace rz
