// User texts of the device operations.
#pragma once

namespace rz {

struct OpsTexts {
  const char* noConfigTable;  // "Can't find configuration table for %s"
};

extern const OpsTexts kOpsTextsEn;
extern const OpsTexts kOpsTextsRu;

}  // namespace rz
