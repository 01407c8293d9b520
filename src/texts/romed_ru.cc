#include "texts/cp866.h"
#include "texts/romed_texts.h"

namespace rz {
// clang-format off

const RomEditorTexts kRomEditorTextsRu{
    .title = " Редактор ПЗУ "_866,
    .titleColumn = 33,
    .status = {" Alt: W-Байт/Слово  "_866, "M-16/8  ", "G-Переход по адресу  "_866, "F10-Очистить буфер  "_866,
               "X-Выход"_866},
    .offset = "Адр:"_866,
    .addrHeaderHex = " АДРЕС"_866,
    .addrHeaderOct = "  АДРЕС "_866,
    .eepromTitle = " Редактор данных EEPROM "_866,
    .eepromTitleColumn = 28,
    .encryptTitle = " Редактор таблицы шифрования "_866,
    .encryptTitleColumn = 26,
    .keyTitle = " Редактор ключей защиты "_866,
    .keyTitleColumn = 28,
    .gotoPrompt = "Перейти по адресу : "_866,
    .checksum = "Контрольная сумма : "_866,
    .loadBlock = "Загрузить блок из файла"_866,
    .saveBlock = "Записать блок в файл"_866,
    .blockPrompt = "B",
};

// clang-format on
}  // namespace rz
