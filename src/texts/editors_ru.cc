#include "texts/cp866.h"
#include "texts/editors_texts.h"

namespace rz {
// clang-format off

const EditorsTexts kEditorsTextsRu{
    // PLD macrocell editor
    .pldTitle = " Редактор ПЛИС "_866,
    .pldTitleColumn = 29,
    .pldStatus = {" Alt: F7-Копировать вниз  "_866, "F9-Очистить макроячейку  "_866, "F10-Очистить всё  "_866,
                  "X-Выход"_866},
    .pldMacrocell = "Макроячейка"_866,
    .pldMacrocellNumberColumn = 32,
    .pldInputs = "Входы"_866,
    .pldResources = "Ресурсы"_866,
    .pldRowLabels = {"В/В"_866, "Вх "_866, "LI ", "PF "},
    .pldPin = " (выв %d) "_866,
    .pldResourceLabels = {"Комб./Рег."_866, "Обр. связь"_866, "Тип рег."_866, "Мульт.OE/Clk"_866,
                          "Инв./Прям."_866, "Инв. Clk"_866, "Clk Асин/Син"_866, "Распр. пред."_866,
                          "Распр. 1"_866, "Распр. след."_866, "Распр. 2"_866, "Неизвестно"_866},
    .pldTurbo = {"Турбо1"_866, "Турбо2"_866},
    .pldInputRows = {"Защ./Рег."_866, "Асин/Син"_866},
    // JEDEC editor
    .jedecTitle = " Редактор JeDec "_866,
    .jedecTitleColumn = 25,
    .jedecStatus = {" Alt: F4-Обнулить  "_866, "F8-Запомнить  "_866, "F9-Восстановить  "_866,
                    "F10-Очистить таблицу  "_866, "X-Выход"_866},
    .jedecAddress = "Адрес"_866,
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

// clang-format on
}  // namespace rz
