#include "texts/editors_texts.h"

namespace rz {

const EditorsTexts kEditorsTextsEn{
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

}  // namespace rz
