// Texts of the terminal layer: shown on a terminal that is too small, or
// printed when there is no terminal at all. Stored in the edition's code page.
#pragma once

namespace rz {

struct PlatformTexts {
  // Followed by " (<now> <cols> x <rows>)".
  const char* terminalTooSmall;
  const char* terminalNow;
  const char* notATerminal;
};

extern const PlatformTexts kPlatformTextsEn;
extern const PlatformTexts kPlatformTextsRu;

}  // namespace rz
