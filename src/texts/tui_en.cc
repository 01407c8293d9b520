#include "texts/tui_texts.h"

namespace rz {
// clang-format off

const TuiTexts kTuiTextsEn{
    .confirmTitle = " Confirmation ",
    .yes = " Yes ",
    .no = " No ",
    .configLine = "Config%01d:",
    .configWriteKey = " CR-Write data  ",
    .configExitKey = "ESC-Exit without writing",
    .chooseFile = "Choose file:",
    .selectFormat = "TAB - Select file format",
    .fileFormat = "File format:",
    .formatBinary = "Binary",
    .formatHex = "HEX   ",
    .directoryError = "Directory error !",
};

// clang-format on
}  // namespace rz
