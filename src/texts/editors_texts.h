// User texts of the logic-device editors. Columns are those of a text's first
// character on row 1.
#pragma once

namespace rz {

struct EditorsTexts {
  // ---- PAL and PLM editors ------------------------------------------------------
  const char* palTitle;  // " PAL Editor "
  int palTitleColumn;    // 27
  const char* plmTitle;  // " PLM Editor "
  int plmTitleColumn;    // 23
  // The status line of both editors.
  const char* palStatus[6];  // " Alt: F4-Insert  ", "F5-Delete  ", ... "X-Exit"
  const char* palPins;       // "Pins": four characters, before the pin line
  const char* palNumber;     // "NO": two characters, over the term numbers
  // The panel beside the terms tells what the cursor stands on; labels of
  // at most 9 characters.
  const char* palTermLabel;    // "Term"
  const char* palInputLabel;   // "Input"
  const char* palPinLabel;     // "Pin"
  const char* palFusesLabel;   // "Fuses"
  const char* plmOutputLabel;  // "Output"
  const char* plmLevelLabel;   // "Level"
  // The difference boxes of the compare and of the writability test.
  const char* palDifferences;  // "%d difference's found"
  const char* palBuffer;       // "Buf.:", five characters, before the map's term
  const char* palChip;         // "PAL :", before the chip's term
  const char* plmChip;         // "PLM :"
  // Heads of the PLM listing, each centred in its field.
  const char* plmProductTerm;     // "Product term" (at most 36 characters)
  const char* plmActiveLevel;     // "Active level" (at most 17)
  const char* plmInputVariable;   // "Input variable" (at most 32)
  const char* plmOutputFunction;  // "OUTPUT FUNCTION" (at most 17)
};

extern const EditorsTexts kEditorsTextsEn;
extern const EditorsTexts kEditorsTextsRu;

}  // namespace rz
