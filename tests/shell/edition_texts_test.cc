// The texts that tell the two editions apart, each in the place the program
// takes it from: English as it stands, Russian byte for byte in code page 866
// (with the Latin p where the Russian wording has one).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"
#include "ports/ui_port.h"
#include "texts/cp866.h"
#include "texts/edition.h"
#include "texts/link_texts.h"
#include "texts/ops_texts.h"
#include "texts/shell_texts.h"
#include "texts/tui_texts.h"

namespace rz {
namespace {

// One text that differs between the editions. `of` fetches it from whichever edition it is given,
// so a row reads the same member for both wordings. It is a plain function pointer, so the lambdas
// in the table must not capture anything.
struct Telling {
  const char* (*of)(const Edition&);
  const char* english;
  const char* russian;
};

// Padding spaces and %s are part of the expected text, because the stored strings are compared
// before any formatting. The letter in each Russian row matters too: "Программирование" has the
// Cyrillic р, while "Пpогpаммиpование микpосхемы" has the Latin p. The two look alike but are
// different bytes in code page 866, so retyping a row with the other letter makes the test fail.
const Telling kTelling[] = {
    {[](const Edition& e) { return e.shell->menuTitles[0]; }, "File    ", "Файл   "_866},
    {[](const Edition& e) { return e.shell->menuTitles[1]; }, "Edit    ", "Редактор   "_866},
    {[](const Edition& e) { return e.shell->menuTitles[2]; }, "Device    ", "Микросхема   "_866},
    {[](const Edition& e) { return e.shell->menuTitles[3]; }, "Commands    ", "Команда   "_866},
    {[](const Edition& e) { return e.shell->menuTitles[4]; }, "Option", "Опции"_866},
    {[](const Edition& e) { return e.shell->items.read.text; }, "Read", "Чтение"_866},
    {[](const Edition& e) { return e.shell->items.program.text; }, "Program", "Программирование"_866},
    {[](const Edition& e) { return e.shell->items.compare.text; }, "Compare", "Сравнение"_866},
    {[](const Edition& e) { return e.shell->items.check.text; }, "Check", "Проверка на чистоту"_866},
    {[](const Edition& e) { return e.shell->items.testOnWrite.text; }, "Test on Write", "Тест на запись"_866},
    {[](const Edition& e) { return e.shell->items.erase.text; }, "Erase PROM", "Стереть"_866},
    {[](const Edition& e) { return e.shell->items.identInformation.text; }, "Ident Information",
     "Идентификационная информация"_866},
    {[](const Edition& e) { return e.ops->reading; }, "Reading PROM", "Чтение микpосхемы"_866},
    {[](const Edition& e) { return e.ops->programQuestion; }, "Write to PROM; Are you sure ?",
     "Хотите запpогpаммиpовать ПЗУ ?"_866},
    {[](const Edition& e) { return e.ops->programming; }, "Programming PROM", "Пpогpаммиpование микpосхемы"_866},
    {[](const Edition& e) { return e.ops->comparing; }, "Comparing with PROM", "Сpавнение буфеpа с микpосхемой"_866},
    {[](const Edition& e) { return e.ops->noDifference; }, "No difference found", "Отличий не найдено"_866},
    {[](const Edition& e) { return e.link->noAnswer; }, "No answer from REZOZ programmer",
     "Нет ответа от пpогpамматоpа REZOZ"_866},
    {[](const Edition& e) { return e.link->notImplemented; }, "%s not implemented in this version of REZOZ",
     "%s не поддеpживается этой веpсией REZOZ"_866},
    {[](const Edition& e) { return e.link->wrongChip; }, "Wrong chip load for %s",
     "Не веpный тип пеpеходника для %s"_866},
    {[](const Edition& e) { return e.tui->confirmTitle; }, " Confirmation ", " Подтвеpждение "_866},
    {[](const Edition& e) { return e.tui->yes; }, " Yes ", " Да "_866},
    {[](const Edition& e) { return e.tui->no; }, " No ", " Нет "_866},
    {[](const Edition& e) { return e.shell->exitQuestion; }, "Exit programmer ?", "Выход из пpогpамматоpа ?"_866},
    {[](const Edition& e) { return e.shell->items.quit.text; }, "Quit", "Выход"_866},
    {[](const Edition& e) { return e.shell->items.about.text; }, "About", "Информация"_866},
    {[](const Edition& e) { return e.link->communicationError; }, "Communication error", "Ошибка связи"_866},
    {[](const Edition& e) { return e.link->cantWrite; }, "Can't write PROM", "Не могу пpожечь микpосхему"_866},
    {[](const Edition& e) { return e.link->notClear; }, "PROM is not clear", "Микpосхема не чистая"_866},
    {[](const Edition& e) { return e.link->overload; }, "Current overload", "Пеpегpузка по току"_866},
    {[](const Edition& e) { return e.link->fileErrors[kHexFormatError]; }, "HEX file format error",
     "Плохой формат HEX файла"_866},
    {[](const Edition& e) { return e.shell->deviceTitle; }, " Device %s ", " Микpосхема %s "_866},
    {[](const Edition& e) { return e.shell->shellMessage; }, "Type EXIT to return to programmer.",
     "Набеpи EXIT чтобы веpнутся в пpогpамматоp."_866},
};

// Wrapping the fetched text in std::string makes EXPECT_EQ compare characters; two const char*
// would be compared by address. A Russian mismatch is reported with its English counterpart, which
// stays readable where code page 866 bytes do not.
TEST(EditionTexts, EachEditionHasItsOwnWordingExactly) {
  for (const Telling& t : kTelling) {
    EXPECT_EQ(std::string(t.of(englishEdition())), t.english);
    EXPECT_EQ(std::string(t.of(russianEdition())), t.russian) << "counterpart of \"" << t.english << "\"";
  }
}

// The Russian help quotes these texts ({2:...}) as the program shows them: not
// with a Cyrillic р where the program has the Latin p (alike on screen).
TEST(EditionTexts, TheRussianHelpQuotesThemAsShown) {
  // The path starts from a directory fixed at build time, so the test does not depend on where it
  // is run.
  std::ifstream in(std::string(REZOZ_SOURCE_DIR) + "/data/help/ru.txt", std::ios::binary);
  const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that can't be opened also reads as an empty string. Without this stop every search
  // below would find nothing and the test would pass unchecked.
  ASSERT_FALSE(help.empty());
  for (const Telling& t : kTelling) {
    // The table holds code page 866 bytes, while the help is searched as UTF-8.
    std::string shown = toUtf8(866, t.russian);
    // Without a Latin p the lookalike would equal the text itself, and a correct quote would be
    // reported as wrong.
    if (shown.find('p') == std::string::npos) continue;
    std::string lookalike;
    // Going byte by byte is sound in UTF-8: every byte of a Cyrillic letter is above 0x7F, so only
    // a real Latin p matches. The replacement is a string because the Cyrillic р takes two bytes.
    for (char c : shown) lookalike += c == 'p' ? std::string("р") : std::string(1, c);
    // Both forms are brought to the shape of a quote in the help: " Микpосхема %s " loses its
    // outer spaces and becomes "Микpосхема имя". The lookalike is searched for, the shown form
    // only appears in the failure message.
    for (std::string* text : {&shown, &lookalike}) {
      while (!text->empty() && text->front() == ' ') text->erase(0, 1);
      while (!text->empty() && text->back() == ' ') text->pop_back();
      const size_t name = text->find("%s");
      if (name != std::string::npos) text->replace(name, 2, "имя");
    }
    // The pattern has no closing brace, so a quote that goes on after the text is found as well.
    EXPECT_EQ(help.find("{2:" + lookalike), std::string::npos)
        << "the help has \"" << lookalike << "\" for \"" << shown << "\"";
  }
}

}  // namespace
}  // namespace rz
