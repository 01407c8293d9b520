#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/device_table.h"
#include "headless/harness.h"

namespace rz::test {
namespace {

class DeviceSelectTest : public ::testing::Test {
 protected:
  DeviceSelectTest() { h.press(key::Esc); }
  Headless h;
  // Rows of the open device list, as shown.
  std::vector<std::string> listRows() {
    std::vector<std::string> rows;
    for (int r = 2; r <= 22; ++r) {
      std::string s = h.text(r, 43, 20);
      if (h.app->tui().cells().at(40, r).ch == 0xB3) rows.push_back(s);
    }
    return rows;
  }
  int positionOf(const char* name, int category) {
    int n = 0;
    for (int i = 0; i < static_cast<int>(deviceTable().size()); ++i) {
      if (!deviceMatches(i, category, 0)) continue;
      if (std::string(deviceTable()[static_cast<size_t>(i)].name) == name) return n;
      ++n;
    }
    return -1;
  }
};

TEST_F(DeviceSelectTest, CategoryCountsAndManufacturerCountsWithDisabledEntries) {
  Headless categories;
  categories.press(key::Esc).press(key::AltD);
  EXPECT_EQ(categories.run(), -1);
  EXPECT_EQ(categories.text(2, 22, 3), "ALL");
  EXPECT_EQ(categories.text(2, 29, 5), "(466)");
  EXPECT_EQ(categories.text(3, 29, 4), "(26)");
  EXPECT_EQ(categories.text(11, 29, 4), "(37)");
  EXPECT_EQ(categories.text(12, 22, 4), "EPLD");  // FPGA is not shown
  EXPECT_EQ(categories.app->tui().cells().at(22, 13).ch, 0xC4);
  h.press(key::AltD).press('l');  // PAL
  EXPECT_EQ(h.run(), -1);
  // The manufacturer list: ALL (37); Dallas has no PAL and is disabled.
  EXPECT_EQ(h.text(3, 31, 3), "ALL");
  EXPECT_EQ(h.text(3, 45, 4), "(37)");
  EXPECT_EQ(h.text(8, 31, 6), "Dallas");
  EXPECT_EQ(h.text(8, 45, 3), "(0)");
  EXPECT_EQ(h.attr(31, 8), 0x37);
}

TEST_F(DeviceSelectTest, DisabledManufacturersCannotBeChosen) {
  h.press(key::AltD).press('l').press('l');  // Dallas's hot letter: nothing happens
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->manufacturerMenu.current, 0);
  EXPECT_EQ(h.app->tui().openWindowCount(), 2);
}

TEST_F(DeviceSelectTest, PalListShowsAllThirtySevenAndScrollMarks) {
  h.press(key::AltD).press('l').press('a');
  EXPECT_EQ(h.run(), -1);
  // 37 devices do not fit: the frame spans rows 3-22 and shows 18 lines.
  auto rows = listRows();
  EXPECT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[0].substr(0, 12), "1556HL8     ");
  EXPECT_EQ(h.app->tui().cells().at(42, 3).ch, 0xC4);   // nothing hidden above
  EXPECT_EQ(h.app->tui().cells().at(42, 22).ch, 0x1F);  // more below
  Headless end;
  end.press(key::Esc).press(key::AltD).press('l').press('a').press(key::End);
  EXPECT_EQ(end.run(), -1);
  EXPECT_EQ(end.app->tui().cells().at(42, 3).ch, 0x1E);
  EXPECT_EQ(end.app->tui().cells().at(42, 22).ch, 0xC4);
  EXPECT_EQ(end.text(21, 43, 7), "PAL20R8");
  EXPECT_EQ(end.attr(45, 21), 0x0F);  // the bar on the last line
}

TEST_F(DeviceSelectTest, SizeTexts) {
  struct Case {
    const char* name;
    int category;
    const char* shown;
  } cases[] = {{"27C256", 2, "27C256        32k*8 "},
               {"556RT4", 1, "556RT4        256*4 "},
               {"27C1024", 2, "27C1024       64k*16"},
               {"87C196KB", 6, "87C196KB       4k*16"},
               {"PAL16L8", 9, "PAL16L8             "}};
  for (const auto& c : cases) {
    Headless t;
    t.press(key::Esc).press(key::AltD);
    for (int i = 0; i < c.category; ++i) t.press(key::Down);
    t.press(key::Enter).press('a');
    for (int i = 0; i < positionOf(c.name, c.category); ++i) t.press(key::Down);
    EXPECT_EQ(t.run(), -1);
    bool found = false;
    for (int r = 2; r <= 22; ++r) found |= t.text(r, 43, 20) == c.shown;
    EXPECT_TRUE(found) << c.name;
  }
}

TEST_F(DeviceSelectTest, ChoosingADeviceMakesItCurrent) {
  h.press(key::AltD).press('e').press('a');
  for (int i = 0; i < positionOf("27C256", 2); ++i) h.press(key::Down);
  h.press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(std::string(deviceTable()[static_cast<size_t>(h.app->currentDeviceIndex)].name), "27C256");
  EXPECT_EQ(h.app->tui().openWindowCount(), 0);  // the whole pull-down closed
  EXPECT_EQ(h.text(1, 60, 15), " Device 27C256 ");
  EXPECT_EQ(h.app->tui().cells().at(78, 1).ch, 0xC4);
  EXPECT_EQ(h.app->tui().cells().at(79, 1).ch, 0xBF);
}

TEST_F(DeviceSelectTest, TheBarStartsOnTheCurrentDeviceOrOnTheFirstMatch) {
  // 155RE3 is not an EPROM: the bar starts on the first EPROM.
  h.press(key::AltD).press('e').press('a');
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.attr(44, 4), 0x0F);
  EXPECT_EQ(h.text(4, 43, 6), "573RF2");
  // With 27C256 current, reopening the list puts the bar on its line.
  Headless again;
  again.app->currentDeviceIndex = *findDeviceByName("27C256");
  again.press(key::Esc).press(key::AltD).press('e').press('a');
  EXPECT_EQ(again.run(), -1);
  bool onIt = false;
  for (int r = 4; r <= 21; ++r) onIt |= again.text(r, 43, 6) == "27C256" && again.attr(44, r) == 0x0F;
  EXPECT_TRUE(onIt);
}

TEST_F(DeviceSelectTest, EscClosesTheListWithoutAChange) {
  h.press(key::AltD).press('e').press('a').press(key::Down).press(key::Esc);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->currentDeviceIndex, 0);
  EXPECT_EQ(h.app->tui().openWindowCount(), 2);  // back in the manufacturer list
}

TEST_F(DeviceSelectTest, ReopeningPutsTheBarOnTheCurrentDeviceAndShortListsSitAtTheirManufacturer) {
  // RAM devices of Dallas: two lines, placed at the Dallas row.
  h.press(key::AltD).press('r');
  for (int i = 0; i < 5; ++i) h.press(key::Down);  // ALL, Russia, Altera, AMD, Atmel, Dallas
  h.press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  auto rows = listRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 5), "62256");
  EXPECT_EQ(rows[1].substr(0, 6), "DS1230");
  EXPECT_EQ(h.app->tui().currentWindow().top, 2 + 5 + 1);
}

TEST_F(DeviceSelectTest, MouseDoubleClickChoosesAndAPressOutsideCloses) {
  h.press(key::AltD).press('e').press('a');
  h.click(45, 5).click(45, 5);  // the second line: 573RF3
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(std::string(deviceTable()[static_cast<size_t>(h.app->currentDeviceIndex)].name), "573RF3");
  Headless out;
  out.press(key::Esc).press(key::AltD).press('e').press('a').click(70, 20);
  EXPECT_EQ(out.run(), -1);
  EXPECT_EQ(out.app->currentDeviceIndex, 0);
}

// Quick find: typing the start of a name in the device list.
class QuickFindTest : public DeviceSelectTest {
 protected:
  // Opens the ALL/ALL list (both selections start at ALL).
  Headless& allAll(Headless& t) { return t.press(key::AltD).press(key::Enter).press(key::Enter); }
  const Tui::WindowRecord& list(Headless& t) { return t.app->tui().currentWindow(); }
  // The name under the bar, or "" when no line carries it.
  std::string barName(Headless& t) {
    const auto& w = list(t);
    for (int r = w.top + 1; r < w.bottom; ++r)
      if (t.attr(44, r) == 0x0F) {
        std::string s = t.text(r, 43, 13);
        return s.substr(0, s.find_last_not_of(' ') + 1);
      }
    return "";
  }
  // The inside of the bottom frame line.
  std::string bottomFrame(Headless& t) { return t.text(list(t).bottom, 41, 22); }
  static std::string frameWith(const std::string& typed, uint8_t mark = 0x1F) {
    std::string s(22, '\xC4');
    s[1] = static_cast<char>(mark);
    if (!typed.empty()) s.replace(3, typed.size() + 2, " " + typed + " ");
    return s;
  }
};

TEST_F(QuickFindTest, TypingTheStartOfANameInAllAllScrollsToItAndEnterChoosesIt) {
  allAll(h).type("27c5");
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(barName(h), "27C512");
  EXPECT_EQ(bottomFrame(h), frameWith("27c5"));
  EXPECT_EQ(h.app->tui().cells().at(42, list(h).top).ch, 0x1E);  // scrolled: lines hidden above
  Headless chosen;
  chosen.press(key::Esc);
  allAll(chosen).type("27C5").press(key::Enter);  // capitals find the same
  EXPECT_EQ(chosen.run(), -1);
  EXPECT_EQ(std::string(deviceTable()[static_cast<size_t>(chosen.app->currentDeviceIndex)].name), "27C512");
}

TEST_F(QuickFindTest, ANameAlreadyOnTheScreenIsReachedWithoutScrolling) {
  h.press(key::AltD).press('e').press('a').type("573rf3");
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(barName(h), "573RF3");
  EXPECT_EQ(listRows().at(0).substr(0, 6), "573RF2");
}

TEST_F(QuickFindTest, BackspaceTakesTheLastCharacterBackAndThenClosesAsBefore) {
  struct Case {
    int backspaces;
    const char* typed;  // what the frame shows after them
    const char* bar;
    int windows;  // the list and its two menus; 2 once the list closed
  } cases[] = {{1, "27c", "27C64", 3}, {2, "27", "2716", 3}, {4, "", "2716", 3}, {5, "", "", 2}};
  for (const auto& c : cases) {
    Headless t;
    t.press(key::Esc);
    allAll(t).type("27c5");
    for (int i = 0; i < c.backspaces; ++i) t.press(key::Backspace);
    EXPECT_EQ(t.run(), -1);
    EXPECT_EQ(t.app->tui().openWindowCount(), c.windows) << c.backspaces;
    if (c.windows == 2) continue;
    EXPECT_EQ(barName(t), c.bar) << c.backspaces;
    EXPECT_EQ(bottomFrame(t), frameWith(c.typed)) << c.backspaces;
  }
}

TEST_F(QuickFindTest, APauseOrAnotherKeyStartsAfresh) {
  struct Case {
    const char* name;
    std::function<void(Headless&)> between;  // after "27c", before "5"
    const char* typed;
    const char* bar;
  } cases[] = {
      {"a short pause keeps the text", [](Headless& t) { t.keys.pause(100); }, "27c5", "27C512"},  // 25 ticks
      {"two seconds forget it", [](Headless& t) { t.keys.pause(200); }, "5", "556RT4"},            // 50 ticks
      {"Down forgets it", [](Headless& t) { t.press(key::Down); }, "5", "556RT4"},
  };
  for (const auto& c : cases) {
    Headless t;
    t.press(key::Esc);
    allAll(t).type("27c");
    c.between(t);
    t.type("5");
    EXPECT_EQ(t.run(), -1);
    EXPECT_EQ(barName(t), c.bar) << c.name;
    EXPECT_EQ(bottomFrame(t), frameWith(c.typed, 0x1F)) << c.name;
  }
  // Down does its own work, and the pause alone gives the frame back.
  allAll(h).type("27c").press(key::Down);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(barName(h), "27C128");
  EXPECT_EQ(bottomFrame(h), frameWith(""));
  Headless paused;
  paused.press(key::Esc);
  allAll(paused).type("27c");
  paused.keys.pause(200);
  EXPECT_EQ(paused.run(), -1);
  EXPECT_EQ(barName(paused), "27C64");
  EXPECT_EQ(bottomFrame(paused), frameWith(""));
}

TEST_F(QuickFindTest, NothingFoundLeavesTheBarAndShowsTheTextWithABeep) {
  Headless found;
  found.press(key::Esc);
  allAll(found).type("27");
  EXPECT_EQ(found.run(), -1);
  allAll(h).type("27q");
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(barName(h), "2716");
  EXPECT_EQ(bottomFrame(h), frameWith("27q"));
  EXPECT_EQ(h.speaker.tones.size(), found.speaker.tones.size() + 1);
  // Typing on: the text stops where the frame ends, and the corner stays.
  Headless longer;
  longer.press(key::Esc);
  allAll(longer).type(std::string(20, 'q'));
  EXPECT_EQ(longer.run(), -1);
  EXPECT_EQ(bottomFrame(longer), frameWith(std::string(17, 'q')));
  EXPECT_EQ(longer.app->tui().cells().at(63, list(longer).bottom).ch, 0xD9);
}

// A whole name wins over a longer one that starts with it and comes first;
// blanks, slashes and brackets of names are typed as they stand.
TEST_F(QuickFindTest, WholeNamesAndTheOtherCharactersOfNames) {
  struct Case {
    const char* typed;
    const char* bar;
  } cases[] = {{"556rt1", "556RT1"},
               {"556rt10", "556RT10A"},
               {"556RT2", "556RT2"},
               {"28f001bx/t", "28F001BX/T"},
               {"28f001bx/b", "28F001BX/B"},
               {"87c251sb a", "87C251SB A"},
               {"87c251sb c", "87C251SB C"},
               {"atmega603 (s)", "ATmega603 (S)"},
               {"atmega603l(", "ATmega603L(S)"},
               {"8048  (ro)", "8048  (RO)"},
               {"8048h", "8048H (RO)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Headless t;
    t.press(key::Esc);
    allAll(t).type(c.typed);
    EXPECT_EQ(t.run(), -1);
    EXPECT_EQ(barName(t), c.bar);
    EXPECT_EQ(bottomFrame(t).substr(3, std::strlen(c.typed) + 2), " " + std::string(c.typed) + " ");
    EXPECT_EQ(t.speaker.tones.size(), 0u);  // found: no beep
  }
  Headless ru(russianEdition());
  ru.press(key::Esc);
  allAll(ru).type(
      "556\xAA\xA5"
      "1");  // к and е on the R and T keys, code page 866
  EXPECT_EQ(ru.run(), -1);
  EXPECT_EQ(barName(ru), "556RT1");
  Headless ruSlash(russianEdition());
  ruSlash.press(key::Esc);
  allAll(ruSlash).type("28f001bx/b");
  EXPECT_EQ(ruSlash.run(), -1);
  EXPECT_EQ(barName(ruSlash), "28F001BX/B");
}

TEST_F(QuickFindTest, RussianEditionFindsWithCyrillicLettersOfTheSameKeys) {
  Headless ru(russianEdition());
  ru.press(key::Esc);
  allAll(ru).type(
      "27\xE1"
      "5");  // the с on the C key, code page 866
  EXPECT_EQ(ru.run(), -1);
  EXPECT_EQ(barName(ru), "27C512");
  EXPECT_EQ(bottomFrame(ru), frameWith("27c5"));
}

}  // namespace
}  // namespace rz::test
