#include "texts/cp866.h"
#include "texts/params_texts.h"

namespace rz {
// clang-format off

const ParamsTexts kParamsTextsRu{
    .checkAllBits = "Все биты        "_866,
    .checkWritedBits = "Записанные биты "_866,
    .checkNone = "Без проверки    "_866,
    .checkTwoPowers = "При двух питан. "_866,
    .algorithmNormal = "Обычн."_866,
    .algorithmIntel = "Intel ",
    .algorithmQuick = "Быстр."_866,
    .autoId = "Авто   "_866,
    .unknown = "Неизв. "_866,
    .unitMa = " мА"_866,
    .unitMksLong = " мкс "_866,
    .unitMsLong = " мс   "_866,
    .unitMks = " мкс"_866,
    .unitMs = " мс"_866,
    .unitVolt = " В"_866,
    .noParamTable = "Нет таблицы параметров для %s"_866,
    .badVersion = "Неверная версия файла параметров"_866,
    .editorTitle = " Параметры программирования %s "_866,
    .helpIncrease = " PgUp - Увеличить "_866,
    .helpDecrease = " PgDn - Уменьшить "_866,
    .helpEdit = " CR - Изменить "_866,
    .helpExit = " ESC - Выход"_866,
};

// clang-format on
}  // namespace rz
