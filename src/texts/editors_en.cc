#include "texts/editors_texts.h"

namespace rz {
// clang-format off

const EditorsTexts kEditorsTextsEn{
    // PLD macrocell editor
    .pldTitle = " PLD Editor ",
    .pldTitleColumn = 30,
    .pldStatus = {" Alt: F7-Copy down  ", "F9-Clear macrocell  ", "F10-Clear table  ", "X-Exit"},
    .pldMacrocell = "MacroCell",
    .pldMacrocellNumberColumn = 30,
    .pldInputs = "Inputs",
    .pldResources = "Resources",
    .pldRowLabels = {"I/O", "In ", "LI ", "PF "},
    .pldPin = " (pin %d) ",
    .pldResourceLabels = {"Comb. / Reg.", "BackFeed", "Type of Reg.", "Mux OE / Clk", "Inv /Dir", "Clk inv.",
                          "Clk Asyn/Syn", "Alloc prev", "Alloc 1", "Alloc next", "Alloc 2", "Unknown"},
    .pldTurbo = {"Turbo1", "Turbo2"},
    .pldInputRows = {"Letch/Reg", "Asyn/Sync"},
    // JEDEC editor
    .jedecTitle = " JeDec Editor ",
    .jedecTitleColumn = 26,
    .jedecStatus = {" Alt: F4-Zeroes line  ", "F8-Store line  ", "F9-Restore line  ", "F10-Clear table  ", "X-Exit"},
    .jedecAddress = "JAddr",
    // ---- PAL and PLM editors
    .palTitle = " PAL Editor ",
    .palTitleColumn = 27,
    .plmTitle = " PLM Editor ",
    .plmTitleColumn = 23,
    .palStatus = {" Alt: F4-Insert  ", "F5-Delete  ", "F8-Store  ", "F9-Restore  ", "F10-Clear table  ", "X-Exit"},
    .palPins = "Pins",
    .palNumber = "NO",
    .palTermLabel = "Term",
    .palInputLabel = "Input",
    .palPinLabel = "Pin",
    .palFusesLabel = "Fuses",
    .plmOutputLabel = "Output",
    .plmLevelLabel = "Level",
    .palDifferences = "%d difference's found",
    .palBuffer = "Buf.:",
    .palChip = "PAL :",
    .plmChip = "PLM :",
    .plmProductTerm = "Product term",
    .plmActiveLevel = "Active level",
    .plmInputVariable = "Input variable",
    .plmOutputFunction = "OUTPUT FUNCTION",
};

// clang-format on
}  // namespace rz
