#include "texts/cp866.h"
#include "texts/tui_texts.h"

namespace rz {
// clang-format off

const TuiTexts kTuiTextsRu{
    .confirmTitle = " Подтвеpждение "_866,
    .yes = " Да "_866,
    .no = " Нет "_866,
    .configLine = "Config%01d:",
    .configWriteKey = " CR-Запись  "_866,
    .configExitKey = "ESC-Выход без записи"_866,
    .chooseFile = "Выбор файла:"_866,
    .selectFormat = "TAB - Выбор формата файла"_866,
    .fileFormat = "Формат:"_866,
    .formatBinary = "Binary",
    .formatHex = "HEX   ",
    .directoryError = "Ошибка каталога !"_866,
};

// clang-format on
}  // namespace rz
