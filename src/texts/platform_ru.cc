#include "platform/platform_texts.h"
#include "texts/cp866.h"

namespace rz {
// clang-format off

extern const PlatformTexts kPlatformTextsRu = {
    .terminalTooSmall = "Для REZOZ нужен терминал не меньше 80 x 25"_866,
    .terminalNow = "сейчас"_866,
    .terminalQuit = "Увеличьте его, чтобы продолжить; Alt-X - выход из REZOZ."_866,
    .notATerminal = "REZOZ нужно запускать в терминале"_866,
};

// clang-format on
}  // namespace rz
