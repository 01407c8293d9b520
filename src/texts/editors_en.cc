#include "texts/editors_texts.h"

namespace rz {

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
};

}  // namespace rz
