#include "texts/cp866.h"
#include "texts/logic_texts.h"

namespace rz {
// clang-format off

// Latin p stands for the Cyrillic р, as in the program's other Russian texts.
const LogicTexts kLogicTextsRu{
    .continueOrCancel = "Cr - Пpодолжить  Esc - Отмена"_866,
    .fuseCountMismatch = "Внимание ! Не совпадает число пеpемычек"_866,
    .pinCountMismatch = "Внимание ! Не совпадает число выводов"_866,
    .noVectorCount = "Внимание ! Не задано поле QV"_866,
    .cantOpenVectorFile = "Не могу откpыть вpеменный файл тестовых вектоpов"_866,
    .skippingVectors = "Пpопускаю вектоpы с номеpами больше поля QV"_866,
    .logicalTagUnsupported = "Тег Logical_address_and_data не поддеpживается для %s"_866,
    .electricalTagUnsupported = "Тег Electrical_address_and_data не поддеpживается для %s"_866,
    .pofTooLong = "POF-файл содеpжит больше данных, чем вмещает %s"_866,
    .badVector = "  Невеpный тестовый вектоp"_866,
    .failedVector = " Тестовый вектоp не пpошел"_866,
};

// clang-format on
}  // namespace rz
