// What a device kind does differently, in one table: which transfers move
// its data, which editor shows it, which files it loads and saves, and the
// peculiarities of its link and operations. Device set-up resolves the entry
// once; everything else asks it instead of comparing kind numbers.
#pragma once
#include <cstdint>

#include "core/device_table.h"

namespace rz {

// How the device's data moves between the programmer and the program.
enum class Transfer : uint8_t {
  MemoryImage,  // bytes or words through the buffer store
  PlmWords,     // the PLM word areas, held in the work area
  FuseMap,      // the fuse-map store of the logic subsystem
};

enum class EditorKind : uint8_t { Rom, Plm, Pal, Pld, Jedec };

// Layout of the identification box.
enum class IdentLayout : uint8_t {
  Codes,    // maker and device code
  Mcu8751,  // codes, lock bits and configuration bytes
  Mcs196,   // signature word, programming voltages
  FuseMap,  // the logic subsystem's record
  Pld,      // as FuseMap, or the ATF and PALCE layouts chosen by name
};

// The table of the logic subsystem that lays out the device's fuses.
enum class FuseFamily : uint8_t { None, Pal16, Pal20, Pld };

// Which listing "Print buffer" can make.
enum class Printing : uint8_t { Image, ArrayPalOnly, None };

struct DeviceFamily {
  DeviceKind kind;
  Transfer transfer;
  EditorKind ownEditor;  // used unless the device or the options ask for the JEDEC editor
  IdentLayout ident;
  FuseFamily fuses;
  Printing printing;
  uint8_t parameterLoadAttempts;  // a RAM needs time to power up
  uint32_t imageBase;             // first buffer address of the image
  bool startsWithHex;             // the file dialog proposes Intel HEX
  bool picAreas;                  // ID locations, configuration words, data EEPROM
  bool securityKey;               // the 87C196's security key and its files
  bool z86Options;                // configuration options from feature bits 0xF00
  bool sectorProtection;          // protection with feature bit 0x200
  bool writesEveryBlock;          // a blank block is written too (RAM)
  bool powerOff;                  // "Power OFF for RAM"
  bool rewritable;                // cells can be written again without an erase
  bool pofImage;                  // POF files carry its memory image (configuration EPROM)

  bool memoryImage() const { return transfer == Transfer::MemoryImage; }
  bool fuseMap() const { return transfer == Transfer::FuseMap; }
  bool plm() const { return transfer == Transfer::PlmWords; }
  // Image files with the binary/HEX choice; the others load JEDEC or POF.
  bool imageFiles() const { return memoryImage(); }
};

const DeviceFamily& deviceFamily(DeviceKind kind);
inline const DeviceFamily& deviceFamily(const DeviceRecord& row) {
  return deviceFamily(static_cast<DeviceKind>(row.kind));
}

// The editor the main loop runs for a device: the kind's own editor for memory
// devices, and for logic devices unless the device is JEDEC-only or the option
// "Use only JeDec editor" is on (`nativeEditors` 0).
EditorKind chooseEditor(const DeviceFamily& family, bool jedecOnly, uint16_t nativeEditors);

// Behaviour chosen by a fragment of a device's name (letters without case).
enum class NameTrait : uint8_t {
  Atmel,        // starts "AT": the ATF PLD ident layout; four configuration-pair lines
  Palce,        // starts "palce": the PALCE PLD ident layout
  Ep600,        // starts "ep6": EPLD signature record of three lines
  Ep900,        // starts "ep9"
  Epm7064,      // starts "epm7064"
  EraseRange,   // "28f008", "28f016": erased in 64 KiB blocks chosen as an address range
  Am29Sectors,  // "m29f": sectors labelled by number, protection by sector
  TopBoot,      // "t": the sector layout runs from the top of the device down
  Mcs196Kb,     // "87c196kb": CCB and PCCB lock bits only, no UPROM bits
  DeviceCode,   // "573rf3", "1801rr1": a device-code byte in place of configuration bits
  // Sector layouts of flash devices, in the order they are looked for.
  Sectors8k,      // "c64b"
  Sectors16x8,    // "010"
  Sectors64x8,    // "040"
  Sectors29f100,  // "9f100"
  Sectors29f200,  // "9f200"
  Sectors29f400,  // "9f400"
  Sectors28f001,  // "001"
  Sectors28f002,  // "002", "8f200"
  Sectors28f004,  // "004", "8f400"
  Sectors28f800,  // "8f800"
};
bool hasNameTrait(const char* name, NameTrait trait);

}  // namespace rz
