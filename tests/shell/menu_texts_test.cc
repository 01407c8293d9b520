// The hot letters of every pull-down and list, in both editions: each is a
// letter of its item, and a letter typed in a menu chooses the item that
// carries it (the Russian edition also by the Latin key of the same place).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.h"
#include "shell/menu_table.h"
#include "texts/edition.h"
#include "texts/shell_texts.h"

namespace rz {
namespace {

struct Menu {
  const char* name;
  std::vector<ItemText> items;
  std::set<size_t> sharing;  // items whose letter an earlier item takes first, as the tables give them
};

// The shown items of a menu, in their order.
std::vector<ItemText> itemsOf(const ShellTexts& t, MenuHeader App::*menu) {
  std::vector<ItemText> items;
  for (const MenuRecord& r : menuRecords())
    if (r.menu == menu && !(r.itemFlags & kItemHidden)) items.push_back(t.items.*r.text);
  return items;
}

std::vector<Menu> menusOf(const ShellTexts& t, bool english) {
  std::vector<Menu> menus;
  // The English tables share a few letters: a/A, t/T and the three P items.
  menus.push_back({"File", itemsOf(t, &App::fileMenu), english ? std::set<size_t>{8} : std::set<size_t>{}});
  menus.push_back(
      {"Commands", itemsOf(t, &App::commandsMenu), english ? std::set<size_t>{6, 8, 10} : std::set<size_t>{}});
  menus.push_back({"Option", itemsOf(t, &App::optionMenu), {}});
  menus.push_back({"Configuration", itemsOf(t, &App::optionList), {8}});
  menus.push_back({"Communication", itemsOf(t, &App::communicationList), {}});
  std::vector<ItemText> ports, bauds;
  for (int i = 0; i < 6; ++i) ports.push_back({t.portNames[i], t.portHot[i]});
  for (int i = 0; i < 4; ++i) bauds.push_back({t.baudNames[i], t.baudHot[i]});
  menus.push_back({"Port", ports, {}});
  menus.push_back({"Baud", bauds, {}});
  return menus;
}

void check(const Edition& e) {
  for (const Menu& m : menusOf(*e.shell, std::string(e.id) == "en")) {
    for (size_t i = 0; i < m.items.size(); ++i) {
      const ItemText& it = m.items[i];
      ASSERT_LT(it.hot, std::strlen(it.text)) << e.id << " " << m.name << " " << i;
      const uint8_t hot = static_cast<uint8_t>(it.text[it.hot]);
      EXPECT_NE(hot, ' ') << e.id << " " << m.name << " " << i;
      if (m.sharing.count(i)) continue;
      // Every key that selects this hot letter must reach this item first.
      for (uint16_t k = 33; k < 256; ++k) {
        if (!e.sameLetter(k, hot)) continue;
        for (size_t j = 0; j < i; ++j) {
          const uint8_t other = static_cast<uint8_t>(m.items[j].text[m.items[j].hot]);
          EXPECT_FALSE(e.sameLetter(k, other))
              << e.id << " " << m.name << ": key " << k << " meant for item " << i << " chooses item " << j;
        }
      }
    }
  }
}

TEST(MenuTexts, EnglishHotLettersChooseTheirItems) { check(englishEdition()); }
TEST(MenuTexts, RussianHotLettersChooseTheirItems) { check(russianEdition()); }

TEST(MenuTexts, EnglishHotLettersAreTheTabulatedOnes) {
  const ShellTexts& t = *englishEdition().shell;
  const std::pair<MenuHeader App::*, std::string> menus[] = {
      {&App::fileMenu, "SLavcuFPAOQ"}, {&App::commandsMenu, "RPChTmtEPfPVxI"}, {&App::optionMenu, "oBPSRCft"}};
  for (const auto& [menu, letters] : menus) {
    const std::vector<ItemText> items = itemsOf(t, menu);
    ASSERT_EQ(items.size(), letters.size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].text[items[i].hot], letters[i]) << letters << " " << i;
  }
  const char* baud = "9152";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.baudNames[i][t.baudHot[i]], baud[i]) << i;
  const char* port = "1234om";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.portNames[i][t.portHot[i]], port[i]) << i;
}

}  // namespace
}  // namespace rz
