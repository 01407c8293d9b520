#include "texts/logic_texts.h"

namespace rz {
// clang-format off

const LogicTexts kLogicTextsEn{
    .continueOrCancel = "Cr - Continue  Esc - Cancel",
    .fuseCountMismatch = "Warning ! Fuse number mismatch",
    .pinCountMismatch = "Warning ! Pins number mismatch",
    .noVectorCount = "Warning ! QV field not specified",
    .cantOpenVectorFile = "Can't open TMP file for test vectors",
    .skippingVectors = "Skipping vectors which exceedes QV field",
    .logicalTagUnsupported = "Logical_address_and_data tag is not supported for %s",
    .electricalTagUnsupported = "Electrical_address_and_data tag is not supported for %s",
    .pofTooLong = "Pof file contain more data then the size of %s",
    .badVector = "  Bad test vector",
    .failedVector = " Test vector failed",
};

// clang-format on
}  // namespace rz
