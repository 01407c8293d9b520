// F1 in the running program: the topic of the editor, menu or dialog in use,
// from rezoz.hlp or from the database appended to the program file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "buffer/help_database.h"
#include "core/device_table.h"
#include "headless/harness.h"
#include "texts/cp866.h"
#include "texts/romed_texts.h"
#include "texts/shell_texts.h"
#include "texts/tui_texts.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

const std::string kShipped = std::string(REZOZ_BINARY_DIR) + "/rezoz.hlp";

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The shipped window: 72 x 20 at column 4, row 2.
constexpr int kTop = 2, kLeft = 4, kWidth = 72;

std::string helpTitleOf(const Headless& h) {
  if (h.app->tui().cells().at(kLeft, kTop).ch != 0xC9) return "(no help window)";
  std::string t = h.text(kTop, kLeft + 1, kWidth - 2);
  const size_t a = t.find_first_not_of("\xCD "), b = t.find_last_not_of("\xCD ");
  return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

class HelpTest : public ::testing::Test {
 protected:
  explicit HelpTest(const Edition& edition = englishEdition()) : h(edition) {
    fs::copy_file(kShipped, "rezoz.hlp");
    h.app->currentDeviceIndex = *findDeviceByName("27C256");
    h.press(key::Esc);  // the About box of a first start
  }
  std::string helpTitle() const { return helpTitleOf(h); }
  Headless h;
};

TEST_F(HelpTest, F1InTheRomEditorShowsItsTopic) {
  h.press(key::AltE).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "ROM editor");
  EXPECT_EQ(h.text(kTop + 1, kLeft + 1, 31), " The buffer of a memory device:");
}

TEST_F(HelpTest, EscClosesHelpAndTheEditorGoesOn) {
  h.press(key::AltE).press(key::F1).press(key::Esc).type("12");
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(1, 34, 12), " ROM Editor ");
  EXPECT_EQ(h.text(4, 2, 12), "000000 12 FF");
}

TEST_F(HelpTest, FileDialogShowsItsTitlesTopic) {
  // F3 from the editor: the dialog's own title is the context.
  h.press(key::AltE).press(key::F3).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "Load file");
}

TEST_F(HelpTest, F1InAFileNameFieldLeavesTheTextAlone) {
  h.press(key::F3).type("abc").press(key::F1).press(key::Esc).type("d");
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(7, 9, 6), "abcd  ");
}

TEST_F(HelpTest, AContextWithBlanksFindsItsTopic) {
  // "Test on Write" waits with its result; F1 finds "Test_on_Write".
  h.press(key::AltC).press('t').press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "Test on Write");
}

TEST_F(HelpTest, MenuBarTitleWithItsBlanksFindsTheMenuTopic) {
  h.press(key::AltF).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "File menu");
}

// The device list has its own topic, quick find told, under every
// manufacturer; ALL as a category keeps the device menu's.
TEST(HelpInTheDeviceList, F1ShowsTheListsTopicUnderAllAndUnderAMaker) {
  struct Case {
    std::vector<uint16_t> keys;  // from the main screen
    const char* title;
  } cases[] = {
      {{key::AltD, key::Enter, key::Enter, key::F1}, "The device list"},                 // ALL, ALL
      {{key::AltD, 'e', key::Enter, key::F1}, "The device list"},                        // EPROM, ALL
      {{key::AltD, 'e', 'a', key::F1}, "The device list"},                               // EPROM, AMD
      {{key::AltD, key::Enter, key::Enter, '5', '5', '6', key::F1}, "The device list"},  // typing first
      {{key::AltD, key::F1}, "Choosing a device"},                                       // the category ALL
  };
  for (const Case& c : cases) {
    Headless t;
    fs::remove("rezoz.hlp");
    fs::copy_file(kShipped, "rezoz.hlp");
    t.app->currentDeviceIndex = *findDeviceByName("27C256");
    t.press(key::Esc);
    for (uint16_t k : c.keys) t.press(k);
    EXPECT_EQ(t.run(), -1);
    EXPECT_EQ(helpTitleOf(t), c.title) << c.keys.size();
    if (std::string(c.title) == "The device list") {
      bool told = false;
      for (int r = kTop + 1; r < kTop + 19; ++r)
        told = told || t.text(r, kLeft + 1, 30).find("Quick find") != std::string::npos;
      EXPECT_TRUE(told);
    }
  }
}

TEST_F(HelpTest, F1InTheProgrammingConfirmationShowsItsTopic) {
  h.app->settings.noConfirmation = 0;
  h.press(key::F6).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "Confirmation");
  // Esc leaves help and the question waits on.
  Headless again;
  fs::remove("rezoz.hlp");
  fs::copy_file(kShipped, "rezoz.hlp");
  again.app->currentDeviceIndex = *findDeviceByName("27C256");
  again.app->settings.noConfirmation = 0;
  again.press(key::Esc).press(key::F6).press(key::F1).press(key::Esc);
  EXPECT_EQ(again.run(), -1);
  EXPECT_TRUE(again.screenHas("Write to PROM; Are you sure ?"));
  EXPECT_EQ(helpTitleOf(again), "(no help window)");
}

// The screen at the end of a run of its own.
CellScreen screenAfter(const std::vector<uint16_t>& keys, const std::string& programFile = {}) {
  Headless run;
  if (programFile.empty()) {
    fs::copy_file(kShipped, "rezoz.hlp");
  } else {
    run.host.setProgramFile(programFile);
  }
  run.app->currentDeviceIndex = *findDeviceByName("27C256");
  run.press(key::Esc);
  for (uint16_t k : keys) run.press(k);
  EXPECT_EQ(run.run(), -1);
  return run.app->tui().cells();
}

TEST(HelpRuns, PgDnOnAShortTopicDoesNothing) {
  const CellScreen shown = screenAfter({key::AltC, 't', key::F1});
  EXPECT_EQ(shown.text(kTop, 32, 15), " Test on Write ");
  EXPECT_EQ(screenAfter({key::AltC, 't', key::F1, key::PgDn}).cells(), shown.cells());
}

TEST(HelpRuns, WithNeitherDatabaseF1DoesNothing) {
  const CellScreen editor = screenAfter({key::AltE}, "no-such-program");
  EXPECT_EQ(editor.text(1, 34, 12), " ROM Editor ");
  EXPECT_EQ(screenAfter({key::AltE, key::F1, key::F1}, "no-such-program").cells(), editor.cells());
}

// Each F1 in help pushes the place shown and shows the contents: the 21st
// overwrites the oldest place, the ROM editor topic.
TEST_F(HelpTest, TwentyOneJumpsOverwriteTheOldestPlace) {
  for (int jumps : {20, 21}) {
    Headless run;
    fs::copy_file(kShipped, "rezoz.hlp", fs::copy_options::overwrite_existing);
    run.app->currentDeviceIndex = *findDeviceByName("27C256");
    run.press(key::Esc).press(key::AltE).press(key::F1);
    for (int i = 0; i < jumps; ++i) run.press(key::F1);
    for (int i = 0; i < 20; ++i) run.press(key::Backspace);
    EXPECT_EQ(run.run(), -1);
    std::string title = run.text(kTop, kLeft + 1, kWidth - 2);
    EXPECT_NE(title.find(jumps == 20 ? " ROM editor " : " REZOZ help "), std::string::npos) << jumps << title;
  }
}

TEST_F(HelpTest, WithoutTheFileTheAppendedDatabaseServes) {
  fs::remove("rezoz.hlp");
  std::ofstream program("program", std::ios::binary);
  const std::string db = fileBytes(kShipped);
  const uint32_t length = static_cast<uint32_t>(db.size() + 4);
  program << "\x7F"
             "ELF and the rest of a program"
          << "\xF6\r\n"
          << db;
  for (int i = 0; i < 4; ++i) program.put(static_cast<char>((length >> (8 * i)) & 0xFF));
  program.close();
  h.host.setProgramFile((fs::current_path() / "program").string());
  h.press(key::AltE).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "ROM editor");
}

class RussianHelpTest : public HelpTest {
 protected:
  RussianHelpTest() : HelpTest(russianEdition()) {}
};

TEST_F(RussianHelpTest, F1InTheDeviceListAndInTheConfirmation) {
  h.press(key::AltD).press(key::Enter).press(key::Enter).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "Список микросхем"_866);
  Headless q(russianEdition());
  fs::remove("rezoz.hlp");
  fs::copy_file(kShipped, "rezoz.hlp");
  q.app->currentDeviceIndex = *findDeviceByName("27C256");
  q.app->settings.noConfirmation = 0;
  q.press(key::Esc).press(key::F6).press(key::F1);
  EXPECT_EQ(q.run(), -1);
  EXPECT_EQ(helpTitleOf(q), "Подтверждение"_866);
}

TEST_F(RussianHelpTest, F1InTheRomEditorAndTheCommandsMenu) {
  h.press(key::AltE).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "\x90\xA5\xA4\xA0\xAA\xE2\xAE\xE0 \x8F\x87\x93");  // Редактор ПЗУ
  h.press(key::Esc).press(key::AltC).press(key::F1);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(helpTitle(), "\x8C\xA5\xAD\xEE \x8A\xAE\xAC\xA0\xAD\xA4\xA0");  // Меню Команда
}

// Every context the program pushes has a topic of its edition: the menu-bar
// titles (but Edit, whose editors have their own), every visible item and
// entry of the menus and lists whose choice runs something, the file
// dialogs' titles and the editors. The PAL editor's "paled" is Russian only.
TEST(HelpTopics, EveryContextOfBothEditionsHasATopic) {
  help::Database db;
  ASSERT_EQ(db.open(FileStream::open(kShipped, "rb"), 0, -1), help::kOpened);
  for (const Edition* edition : {&englishEdition(), &russianEdition()}) {
    const char e = edition->id[0];
    auto has = [&](std::string name) {
      std::replace(name.begin(), name.end(), ' ', '_');
      return db.find(e, name, edition->foldCase) != 0;
    };
    Headless h(*edition);
    App& app = *h.app;
    std::vector<std::string> contexts;
    for (const MenuHeader* m : {&app.fileMenu, &app.deviceMenu, &app.commandsMenu, &app.optionMenu,
                                &app.manufacturerMenu, &app.optionList, &app.communicationList})
      for (const MenuItem& item : m->items)
        if ((item.itemFlags & kItemHidden) == 0) contexts.push_back(item.text);
    const ShellTexts& t = *edition->shell;
    for (int i : {0, 2, 3, 4}) contexts.push_back(t.menuTitles[i]);
    for (const char* title : {t.saveFileTitle, t.loadFileTitle, t.loadEncryptTitle, t.loadKeysTitle, t.saveEncryptTitle,
                              t.saveKeysTitle, t.saveConfigTitle, t.loadConfigTitle, t.saveParamsTitle,
                              t.restoreParamsTitle, edition->romed->loadBlock, edition->romed->saveBlock})
      contexts.push_back(title);
    for (const char* editor : {"*", "romed", "jeded", "plded", "plmed", "device.list"}) contexts.push_back(editor);
    std::string confirm = edition->tui->confirmTitle;
    contexts.push_back(confirm.substr(1, confirm.size() - 2));  // the dialog's title, not its padding
    for (const std::string& c : contexts) EXPECT_TRUE(has(c)) << e << " \"" << c << "\"";
    EXPECT_EQ(has("paled"), e == 'r');
    EXPECT_FALSE(has(t.menuTitles[1]));  // F1 in an editor without a topic shows "*"
  }
}

}  // namespace
}  // namespace rz::test
