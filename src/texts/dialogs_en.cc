#include "texts/dialogs_texts.h"

namespace rz {
// clang-format off

const DialogTexts kDialogTextsEn{
    .mcs196Items = {{"Write CCB lock bits", kNoHotLetter},
                    {"Write PCCB LOC0", kNoHotLetter},
                    {"Write PCCB LOC1", kNoHotLetter},
                    {"Write PCCB LOC0&LOC1", kNoHotLetter},
                    {"Write UPROM DED", kNoHotLetter},
                    {"Write UPROM DEI", kNoHotLetter},
                    {"Write UPROM DED&DEI", kNoHotLetter}},
    .lockBitItems = {{"First  lock bit", 0}, {"Second lock bit", 0}, {"Third  lock bit", 0}},
    .eraseRangeItems = {{"Erase from", kNoHotLetter}, {"Erase   to", kNoHotLetter}},
    .eraseRangeStatus = {" PgUp-Decrease address ", "HOME/END-Min/Max adr. ", "CR-Execute"},
    .allSectors = "All sectors",
    .sectorLine = "%2d sector",
    .allBlocks = "All blocks",
    .blockNames = {"BOOT block", "First  Parameter block", "Second Parameter block"},
    .mainBlock = "Main block %d",
    .unprotectAll = "Unprotect all",
    .sectorRange = "%05lX-%05lX %ldkb",
    .z86Items = {{"EPROM Protect", 0},
                 {"RAM Protect", 0},
                 {"RC Oscilator select", 1},
                 {"4k ROM select", 0},
                 {"Low noise select", 0}},
    .deviceCodeItems = {{"Read Device Code", 0}, {"Edit Device Code", 0}, {"Program Device Code", 0}},
    .configItems = {{"Read Configuration", 0}, {"Edit Configuration", 0}, {"Program Configuration", 0}},
    .bitListStatus = {" SPACE,CR - Change value ", "ESC - Exit "},
    .on = "On",
    .off = "Off",
    .source = "Source",
    .binary = "Binary",
    .noPage = "NoPage",
    .page = "Page",
    .lowOe = "LOW OE",
    .highOe = "HIGH OE",
};

// clang-format on
}  // namespace rz
