// The texts of the device command dialogs: lock bits, erase, protection and
// configuration.
#pragma once
#include <cstdint>

#include "texts/shell_texts.h"

namespace rz {

// Hot index of a list line that has no hot letter.
inline constexpr uint8_t kNoHotLetter = 0xFF;

struct DialogTexts {
  // Program Secret bit(s).
  ItemText mcs196Items[7];   // CCB, PCCB LOC0, LOC1, both, UPROM DED, DEI, both
  ItemText lockBitItems[3];  // "First  lock bit" ...
  // Erase PROM: the range of 64 KiB blocks.
  ItemText eraseRangeItems[2];  // "Erase from", "Erase   to"
  const char* eraseRangeStatus[3];
  // Sector lists: lines of the flash parts numbered by sector, and of the others.
  const char* allSectors;     // "All sectors"
  const char* sectorLine;     // "%2d sector"
  const char* allBlocks;      // "All blocks"
  const char* blockNames[3];  // boot block and the two parameter blocks
  const char* mainBlock;      // "Main block %d"
  const char* unprotectAll;   // "Unprotect all"
  const char* sectorRange;    // "%05lX-%05lX %ldkb"
  // Configuration.
  ItemText z86Items[5];
  ItemText deviceCodeItems[3];   // Read, Edit, Program Device Code
  ItemText configItems[3];       // Read, Edit, Program Configuration
  const char* bitListStatus[2];  // " SPACE,CR - Change value ", "ESC - Exit "
  const char* on;                // "On"
  const char* off;               // "Off"
  const char* source;            // the 87C251 configuration: "Source" / "Binary"
  const char* binary;
  const char* noPage;  // "NoPage" / "Page"
  const char* page;
  const char* lowOe;  // AT17C reset polarity: "LOW OE" / "HIGH OE"
  const char* highOe;
};

extern const DialogTexts kDialogTextsEn;
extern const DialogTexts kDialogTextsRu;

}  // namespace rz
