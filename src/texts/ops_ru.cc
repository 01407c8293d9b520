/*
 * Supplies the Russian message for a missing configuration table.
 */
#include "texts/cp866.h"
#include "texts/ops_texts.h"

namespace rz {

const OpsTexts kOpsTextsRu{
    .noConfigTable = "Не найдена таблица конфигуpации для %s"_866,
};

}  // namespace rz
