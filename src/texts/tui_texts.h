#pragma once

namespace rz {

struct TuiTexts {
  const char* confirmTitle;     // " Confirmation "
  const char* yes;              // " Yes "
  const char* no;               // " No "
  const char* configLine;       // "Config%01d:"
  const char* configWriteKey;   // " CR-Write data  "
  const char* configExitKey;    // "ESC-Exit without writing"
};

extern const TuiTexts kTuiTextsEn;
extern const TuiTexts kTuiTextsRu;

}  // namespace rz
