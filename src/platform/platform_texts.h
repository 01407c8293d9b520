// Texts of the terminal layer: shown on a terminal that is too small, or
// printed when there is no terminal at all. Stored in the edition's code page.
#pragma once

namespace rz {

struct PlatformTexts {
  // Shown as "<terminalTooSmall> (<terminalNow> <cols> x <rows>). <terminalQuit>".
  const char* terminalTooSmall;
  const char* terminalNow;
  // While the terminal is too small no key acts but Alt-X, which ends the
  // program at once, as Exit does after Yes (its question could not be seen).
  const char* terminalQuit;
  const char* notATerminal;
};

extern const PlatformTexts kPlatformTextsEn;
extern const PlatformTexts kPlatformTextsRu;

}  // namespace rz
