#pragma once

namespace rz {

struct TuiTexts {
  const char* confirmTitle;    // " Confirmation "
  const char* yes;             // " Yes "
  const char* no;              // " No "
  const char* configLine;      // "Config%01d:"
  const char* configWriteKey;  // " CR-Write data  "
  const char* configExitKey;   // "ESC-Exit without writing"
  // File chooser.
  const char* chooseFile;      // "Choose file:"
  const char* selectFormat;    // "TAB - Select file format"
  const char* fileFormat;      // "File format:"
  const char* formatBinary;    // "Binary"
  const char* formatHex;       // "HEX   "
  const char* directoryError;  // "Directory error !"
};

extern const TuiTexts kTuiTextsEn;
extern const TuiTexts kTuiTextsRu;

}  // namespace rz
