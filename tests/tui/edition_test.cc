#include <gtest/gtest.h>

#include "texts/cp866.h"
#include "texts/edition.h"

namespace rz {
namespace {

TEST(Cp866, ConvertsCyrillicAndKeepsAscii) {
  const char* s = "Файл p"_866;  // the Latin p stays Latin
  EXPECT_EQ(std::string(s), std::string("\x94\xA0\xA9\xAB p"));
  EXPECT_EQ(std::string("Ёё№"_866), std::string("\xF0\xF1\xFC"));
  EXPECT_EQ(std::string("рся"_866), std::string("\xE0\xE1\xEF"));
}

TEST(LetterRules, EnglishFoldsOnlyLatin) {
  const Edition& en = englishEdition();
  EXPECT_EQ(en.foldCase('Q'), 'q');
  EXPECT_EQ(en.foldCase(0x8F), 0x8F);
  EXPECT_EQ(en.foldCase(0x22D), 0x22D);
  EXPECT_TRUE(en.sameLetter('i', 'I'));
  EXPECT_FALSE(en.sameLetter('g', 0x8F));
  EXPECT_TRUE(en.isYesKey('y'));
  EXPECT_FALSE(en.isYesKey(0x84));
}

TEST(LetterRules, RussianFoldsCyrillicAndMatchesLatinKeys) {
  const Edition& ru = russianEdition();
  EXPECT_EQ(ru.foldCase(0x80), 0xA0);  // А -> а
  EXPECT_EQ(ru.foldCase(0x9F), 0xEF);  // Я -> я
  EXPECT_EQ(ru.foldCase(0x90), 0xE0);  // Р -> р
  EXPECT_EQ(ru.foldCase(0xA5), 0xA5);
  // П (0x8F) is chosen by П, п and by the Latin key g that carries it.
  EXPECT_TRUE(ru.sameLetter(0x8F, 0x8F));
  EXPECT_TRUE(ru.sameLetter(0xAF, 0x8F));
  EXPECT_TRUE(ru.sameLetter('g', 0x8F));
  EXPECT_TRUE(ru.sameLetter('G', 0x8F));
  EXPECT_FALSE(ru.sameLetter('h', 0x8F));
  // The last Latin keys: ',' is б and '.' is ю.
  EXPECT_TRUE(ru.sameLetter(',', 0x81));
  EXPECT_TRUE(ru.sameLetter('.', 0x9E));
  for (uint16_t k : {uint16_t{0x84}, uint16_t{0xA4}, uint16_t{'L'}, uint16_t{'l'}}) EXPECT_TRUE(ru.isYesKey(k));
  EXPECT_FALSE(ru.isYesKey('n'));
}

}  // namespace
}  // namespace rz

#include "ports/ui_port.h"

namespace rz {
namespace {

TEST(TextWithName, InsertsWithoutPrintfAndKeepsTheEndOfTheText) {
  EXPECT_EQ(textWithName("Overwrite %s ?", "rom.bin"), "Overwrite rom.bin ?");
  EXPECT_EQ(textWithName("Overwrite %s ?", "%n%s"), "Overwrite %n%s ?");
  const std::string longName = "/home/user/" + std::string(100, 'd') + "/image.bin";
  std::string q = textWithName("Overwrite %s ?", longName);
  EXPECT_EQ(q.size(), kMessageLength);
  EXPECT_EQ(q.substr(0, 13), "Overwrite ...");
  EXPECT_EQ(q.substr(q.size() - 11), "image.bin ?");
  EXPECT_EQ(textWithName("No name here", "x"), "No name here");
}

}  // namespace
}  // namespace rz
