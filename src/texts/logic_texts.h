// User texts of the logic-device subsystem: the warnings of a fuse-file load
// and the test-vector boxes. "%s" stands for the device name.
#pragma once

namespace rz {

struct LogicTexts {
  // The second line of a load warning that may be passed over.
  const char* continueOrCancel;  // "Cr - Continue  Esc - Cancel"
  // JEDEC loads.
  const char* fuseCountMismatch;   // "Warning ! Fuse number mismatch"
  const char* pinCountMismatch;    // "Warning ! Pins number mismatch"
  const char* noVectorCount;       // "Warning ! QV field not specified"
  const char* cantOpenVectorFile;  // "Can't open TMP file for test vectors"
  const char* skippingVectors;     // "Skipping vectors which exceedes QV field"
  // POF loads.
  const char* logicalTagUnsupported;     // "Logical_address_and_data tag is not supported for %s"
  const char* electricalTagUnsupported;  // "Electrical_address_and_data tag is not supported for %s"
  const char* pofTooLong;                // "Pof file contain more data then the size of %s"
  // Titles of the test-vector boxes.
  const char* badVector;     // "  Bad test vector"
  const char* failedVector;  // " Test vector failed"
};

extern const LogicTexts kLogicTextsEn;
extern const LogicTexts kLogicTextsRu;

}  // namespace rz
