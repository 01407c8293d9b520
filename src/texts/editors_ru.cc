#include "texts/cp866.h"
#include "texts/editors_texts.h"

namespace rz {

const EditorsTexts kEditorsTextsRu{
    // ---- PAL and PLM editors
    .palTitle = " Редактор PAL "_866,
    .palTitleColumn = 26,
    .plmTitle = " Редактор PLM "_866,
    .plmTitleColumn = 22,
    .palStatus = {" Alt: F4-Вставить  "_866, "F5-Удалить  "_866, "F8-Запомнить  "_866, "F9-Вернуть  "_866,
                  "F10-Очистить  "_866, "X-Выход"_866},
    .palPins = "Выв."_866,
    .palNumber = " №"_866,
    .palTermLabel = "Терм"_866,
    .palInputLabel = "Вход"_866,
    .palPinLabel = "Вывод"_866,
    .palFusesLabel = "Перемычки"_866,
    .plmOutputLabel = "Выход"_866,
    .plmLevelLabel = "Уровень"_866,
    .palDifferences = "Найдено отличий: %d"_866,
    .palBuffer = "Буф.:"_866,
    .palChip = "PAL :",
    .plmChip = "PLM :",
    .plmProductTerm = "Термы"_866,
    .plmActiveLevel = "Активный уровень"_866,
    .plmInputVariable = "Входные переменные"_866,
    .plmOutputFunction = "ВЫХОДНЫЕ ФУНКЦИИ"_866,
};

}  // namespace rz
