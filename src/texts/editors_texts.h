// User texts of the logic-device editors. Columns are those of a text's first
// character; the PLD editor's panel columns follow its grid and are not texts.
#pragma once

namespace rz {

struct EditorsTexts {
  // ---- PLD macrocell editor ----------------------------------------------------
  const char* pldTitle;               // " PLD Editor ", on row 1
  int pldTitleColumn;                 // 30
  const char* pldStatus[4];           // " Alt: F7-Copy down  ", ..., "X-Exit"
  const char* pldMacrocell;           // "MacroCell", at column 20 of row 3
  int pldMacrocellNumberColumn;       // 30: the 1-based number, "%-2d"
  const char* pldInputs;              // "Inputs": the header of the 5AC312 inputs page
  const char* pldResources;           // "Resources"
  const char* pldRowLabels[4];        // pin data bits 7/6: 0/0, 1/0, 0/1, 1/1; three characters each
  const char* pldPin;                 // " (pin %d) ", behind the row label
  const char* pldResourceLabels[12];  // by label index; at most 12 characters each
  const char* pldTurbo[2];            // "Turbo1", "Turbo2"
  const char* pldInputRows[2];        // "Letch/Reg", "Asyn/Sync"

  // ---- JEDEC editor ---------------------------------------------------------------
  const char* jedecTitle;      // " JeDec Editor ", on row 1
  int jedecTitleColumn;        // 26
  const char* jedecStatus[5];  // " Alt: F4-Zeroes line  ", ..., "X-Exit"
  const char* jedecAddress;    // "JAddr", at column 1 of row 2; five characters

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
