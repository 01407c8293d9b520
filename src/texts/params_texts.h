// User texts of the programming-parameter tables and their editor.
#pragma once

namespace rz {

struct ParamsTexts {
  // Kind 0: check after programming, by value & 3.
  const char* checkAllBits;     // "Check all bits  "
  const char* checkWritedBits;  // "Writed bits only"
  const char* checkNone;        // "Without check   "
  const char* checkTwoPowers;   // "Two powers check"
  // Kind 3: programming algorithm.
  const char* algorithmNormal;  // "Normal"
  const char* algorithmIntel;   // "Intel "
  const char* algorithmQuick;   // "Quick "
  const char* autoId;           // "AutoId " (7 columns)
  const char* unknown;          // "Unknown" (7 columns)
  // Unit suffixes printed after a number; each keeps the column width of its kind.
  const char* unitMa;       // " ma"     kinds 1, 2  ("%3d ma")
  const char* unitMksLong;  // " mks "   kind 4      ("%4d mks ")
  const char* unitMsLong;   // " ms   "  kind 5      ("%3d ms   ")
  const char* unitMks;      // " mks"    kind 6      ("%5d mks")
  const char* unitMs;       // " ms"     kinds 12, 13 ("%3d ms")
  const char* unitVolt;     // " v"      voltages   ("%s v")
  // Messages and the editor frame; "%s" stands for the device name.
  const char* noParamTable;  // "No parameter table for %s"
  const char* badVersion;    // "Bad version of parameter file"
  const char* editorTitle;   // " Programming parameters for %s "
  const char* helpIncrease;  // " PgUp - Increase value "
  const char* helpDecrease;  // " PgDn - Decrease value "
  const char* helpEdit;      // " CR - Edit value "
  const char* helpExit;      // " ESC - Exit"
};

extern const ParamsTexts kParamsTextsEn;
extern const ParamsTexts kParamsTextsRu;

}  // namespace rz
