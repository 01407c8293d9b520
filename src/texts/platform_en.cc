#include "platform/platform_texts.h"

namespace rz {
// clang-format off

extern const PlatformTexts kPlatformTextsEn = {
    .terminalTooSmall = "REZOZ needs a terminal of at least 80 x 25",
    .terminalNow = "now",
    .terminalQuit = "Make it larger to go on; Alt-X quits REZOZ.",
    .notATerminal = "REZOZ must be started in a terminal",
};

// clang-format on
}  // namespace rz
