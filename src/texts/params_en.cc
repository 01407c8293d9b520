#include "texts/params_texts.h"

namespace rz {
// clang-format off

const ParamsTexts kParamsTextsEn{
    .checkAllBits = "Check all bits  ",
    .checkWritedBits = "Writed bits only",
    .checkNone = "Without check   ",
    .checkTwoPowers = "Two powers check",
    .algorithmNormal = "Normal",
    .algorithmIntel = "Intel ",
    .algorithmQuick = "Quick ",
    .autoId = "AutoId ",
    .unknown = "Unknown",
    .unitMa = " ma",
    .unitMksLong = " mks ",
    .unitMsLong = " ms   ",
    .unitMks = " mks",
    .unitMs = " ms",
    .unitVolt = " v",
    .noParamTable = "No parameter table for %s",
    .badVersion = "Bad version of parameter file",
    .editorTitle = " Programming parameters for %s ",
    .helpIncrease = " PgUp - Increase value ",
    .helpDecrease = " PgDn - Decrease value ",
    .helpEdit = " CR - Edit value ",
    .helpExit = " ESC - Exit",
};

// clang-format on
}  // namespace rz
