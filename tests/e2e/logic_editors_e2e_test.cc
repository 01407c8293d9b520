// The four logic-device editors in a real terminal: each is opened once after
// a JEDEC file was loaded, and the terminal must show exactly what the program
// drew (the headless suites check what the editors draw for the fuses of a
// file; only here is it seen to reach the terminal).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/configuration.h"
#include "core/device_table.h"
#include "e2e/tmux_session.h"
#include "headless/harness.h"
#include "platform/codepage.h"

namespace rz::test {
namespace {

struct Case {
  const char* device;
  const char* title;
  int column;
  const char* help;  // the title of the help topic F1 shows there
  bool russian = false;
};

// The rows the program drew, as the terminal should show them.
std::vector<std::string> drawnRows(const Headless& h) {
  std::vector<std::string> rows;
  const int codePage = h.app->edition().codePage;
  for (int r = 0; r < kScreenRows; ++r) rows.push_back(toUtf8(codePage, h.text(r)));
  return rows;
}

std::vector<std::string> shownRows(TmuxSession& s) {
  std::vector<std::string> rows = s.capture();
  rows.resize(kScreenRows);
  return rows;
}

TEST(LogicEditorsInTerminal, EachEditorShowsTheLoadedFuses) {
  // The English help has no PAL editor topic: F1 there shows the contents.
  const Case cases[] = {{"PAL16L8", " PAL Editor ", 27, " REZOZ help "},
                        {"PAL20L8", " JeDec Editor ", 26, " JEDEC editor "},
                        {"85C220", " PLD Editor ", 30, " PLD editor "},
                        {"556RT1", " PLM Editor ", 23, " PLM editor "},
                        {"PAL16L8", nullptr, 0, " Редактор PAL ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.russian ? " ru" : ""));
    const Edition& edition = c.russian ? russianEdition() : englishEdition();
    Headless h(edition);
    const int index = *findDeviceByName(c.device);
    const auto cfg = encodeConfiguration(Settings{}, c.device);
    h.scratch.write("rezoz.cfg", std::string_view(reinterpret_cast<const char*>(cfg.data()), cfg.size()));
    {
      // The file as this program writes it: a pattern no editor shows by chance.
      Headless writer(edition);
      App& w = *writer.app;
      w.currentDeviceIndex = index;
      w.setUpDevice();
      for (uint32_t n = 0; n < w.logic().geometry().fuseCount; ++n) w.logic().setFuse(n % 3 == 0 || n % 7 == 1, n);
      ASSERT_EQ(
          w.files().file_load_save(0, static_cast<int32_t>(w.dev.dev_size), h.scratch.file("map.jed"), "wb", false), 0);
    }

    h.press(key::F3).type("map.jed").press(key::Enter).press(key::AltE);
    ASSERT_EQ(h.run(), -1);
    if (c.title != nullptr) {
      ASSERT_EQ(h.text(1, c.column, static_cast<int>(std::string(c.title).size())), c.title);
    }
    const std::vector<std::string> drawn = drawnRows(h);
    {
      // The fuses of the file are what the editor shows: without them it looks otherwise.
      Headless blank(edition);
      blank.scratch.write("rezoz.cfg", std::string_view(reinterpret_cast<const char*>(cfg.data()), cfg.size()));
      blank.press(key::AltE);
      ASSERT_EQ(blank.run(), -1);
      const std::vector<std::string> empty = drawnRows(blank);
      ASSERT_NE(std::vector<std::string>(empty.begin() + 2, empty.end() - 1),
                std::vector<std::string>(drawn.begin() + 2, drawn.end() - 1));
    }

    TmuxSession s(TmuxOptions{.command = {std::string(REZOZ_BINARY_DIR) + (c.russian ? "/rezoz-ru" : "/rezoz-en")},
                              .env = {{"REZOZ_COM1", "sim:fast"}},
                              .workdir = h.scratch.str()});
    ASSERT_TRUE(s.waitForAnyText(c.device)) << s.screenDump();
    s.sendKeys({"F3"});
    ASSERT_TRUE(s.waitForAnyText("*.jed")) << s.screenDump();
    s.sendText("map.jed");
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForAnyText("map.jed")) << s.screenDump();
    s.sendKeys({"M-e"});
    if (c.title != nullptr) {
      ASSERT_TRUE(s.waitForText(1, c.column, c.title)) << s.screenDump();
    }
    // The frame may still be on its way: poll until it matches, or time out.
    std::vector<std::string> shown;
    for (int i = 0; i < 200 && (shown = shownRows(s)) != drawn; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    for (int r = 0; r < kScreenRows; ++r)
      EXPECT_EQ(shown[static_cast<size_t>(r)], drawn[static_cast<size_t>(r)]) << "row " << r;
    s.sendKeys({"F1"});
    EXPECT_TRUE(s.waitForAnyText(c.help)) << s.screenDump();
  }
}

}  // namespace
}  // namespace rz::test
