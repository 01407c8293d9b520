#include "texts/romed_texts.h"

namespace rz {
// clang-format off

const RomEditorTexts kRomEditorTextsEn{
    .title = " ROM Editor ",
    .titleColumn = 34,
    .status = {" Alt: W-Byte/Word  ", "M-Hex/Oct  ", "G-Goto to Address  ", "F10-Clear buffer  ", "X-Exit"},
    .offset = "Ofs:",
    .addrHeaderHex = " ADDR ",
    .addrHeaderOct = "  ADDR  ",
    .eepromTitle = " EEPROM data Editor ",
    .eepromTitleColumn = 30,
    .encryptTitle = " ENCRYPT Editor ",
    .encryptTitleColumn = 32,
    .keyTitle = " Security Key Editor ",
    .keyTitleColumn = 35,
    .gotoPrompt = "Go to address : ",
    .checksum = "Check summ : ",
    .loadBlock = "Load block from file",
    .saveBlock = "Save block to file",
    .blockPrompt = "B",
};

// clang-format on
}  // namespace rz
