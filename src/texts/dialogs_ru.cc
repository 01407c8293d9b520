#include "texts/cp866.h"
#include "texts/dialogs_texts.h"

namespace rz {
// clang-format off

const DialogTexts kDialogTextsRu{
    .mcs196Items = {{"Биты защиты CCB"_866, kNoHotLetter},
                    {"PCCB: бит LOC0"_866, kNoHotLetter},
                    {"PCCB: бит LOC1"_866, kNoHotLetter},
                    {"PCCB: биты LOC0,LOC1"_866, kNoHotLetter},
                    {"UPROM: бит DED"_866, kNoHotLetter},
                    {"UPROM: бит DEI"_866, kNoHotLetter},
                    {"UPROM: биты DED,DEI"_866, kNoHotLetter}},
    .lockBitItems = {{"Первый бит"_866, 0}, {"Второй бит"_866, 0}, {"Третий бит"_866, 0}},
    .eraseRangeItems = {{"Стереть от"_866, kNoHotLetter}, {"Стереть до"_866, kNoHotLetter}},
    .eraseRangeStatus = {" PgUp-Уменьшить адрес "_866, "HOME/END-Мин/Макс адр. "_866, "CR-Выполнить"_866},
    .allSectors = "Все секторы"_866,
    .sectorLine = "%2d сектор"_866,
    .allBlocks = "Все блоки"_866,
    .blockNames = {"BOOT блок"_866, "Первый блок параметров"_866, "Второй блок параметров"_866},
    .mainBlock = "Основной блок %d"_866,
    .unprotectAll = "Снять защиту"_866,
    .sectorRange = "%05lX-%05lX %ldКб"_866,
    .z86Items = {{"Защита EPROM"_866, 7},
                 {"Защита ОЗУ"_866, 7},
                 {"RC генератор"_866, 0},
                 {"ПЗУ 4K"_866, 0},
                 {"Малый шум"_866, 0}},
    .deviceCodeItems = {{"Чтение кода"_866, 0}, {"Редактирование кода"_866, 0}, {"Запись кода"_866, 0}},
    .configItems = {{"Чтение конфигурации"_866, 0},
                    {"Редакт. конфигурации"_866, 0},
                    {"Запись конфигурации"_866, 0}},
    .bitListStatus = {" ПРОБЕЛ,CR - Изменить "_866, "ESC - Выход "_866},
    .on = "Вкл"_866,
    .off = "Выкл"_866,
    .source = "Source",
    .binary = "Binary",
    .noPage = "NoPage",
    .page = "Page",
    .lowOe = "LOW OE",
    .highOe = "HIGH OE",
};

// clang-format on
}  // namespace rz
