/*
 * Supplies the English message for a device without a configuration table.
 */
#include "texts/ops_texts.h"

namespace rz {

const OpsTexts kOpsTextsEn{
    .noConfigTable = "Can't find configuration table for %s",
};

}  // namespace rz
