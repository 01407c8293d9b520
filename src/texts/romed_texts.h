// User texts of the ROM editor. Columns are those of the texts' first
// character on row 1 (the title) or on the separator row (the side titles).
#pragma once

namespace rz {

struct RomEditorTexts {
  const char* title;          // " ROM Editor "
  int titleColumn;            // 34
  const char* status[5];      // " Alt: W-Byte/Word  ", "M-Hex/Oct  ", "G-Goto to Address  ", ...
  const char* offset;         // "Ofs:" (four characters)
  const char* addrHeaderHex;  // " ADDR " (six characters, over "%06lX")
  const char* addrHeaderOct;  // "  ADDR  " (eight characters, over "%08lo")
  const char* eepromTitle;    // " EEPROM data Editor "
  int eepromTitleColumn;      // 30
  const char* encryptTitle;   // " ENCRYPT Editor "
  int encryptTitleColumn;     // 32
  const char* keyTitle;       // " Security Key Editor "
  int keyTitleColumn;         // 35
  const char* gotoPrompt;     // "Go to address : "
  const char* checksum;       // "Check summ : "
  const char* loadBlock;      // "Load block from file"
  const char* saveBlock;      // "Save block to file"
  const char* blockPrompt;    // "B", shown while F4 waits for its key
};

extern const RomEditorTexts kRomEditorTextsEn;
extern const RomEditorTexts kRomEditorTextsRu;

}  // namespace rz
