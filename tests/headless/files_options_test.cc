#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "buffer/buffer_fixture.h"
#include "core/configuration.h"
#include "core/device_table.h"
#include "headless/harness.h"
#include "texts/edition.h"

namespace rz::test {
namespace {

int deviceIndex(const char* name) { return *findDeviceByName(name); }

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    h.app->currentDeviceIndex = deviceIndex("27C256");
    h.press(key::Esc);
  }
  std::vector<uint8_t> bufferBytes(int32_t at, int n) {
    auto& store = h.app->buffer();
    store.buf_read(at, n);
    return {store.workArea(), store.workArea() + n};
  }
  Headless h;
};

TEST_F(FilesTest, LoadAHexFileWithTheFormatSwitch) {
  std::ofstream("ROM.HEX") << ":03010000010203F6\r\n:00000001FF\r\n";
  h.press(key::F3).type("ROM.HEX").press(key::Tab).press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(bufferBytes(0x100, 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(bufferBytes(0x0FF, 1), (std::vector<uint8_t>{0xFF}));  // the rest is blank
  EXPECT_EQ(h.app->lastFileName, "ROM.HEX");
  EXPECT_EQ(h.text(1, 8, 7), "ROM.HEX");
}

TEST_F(FilesTest, LoadProposesTheDeviceExtensionAndBrowses) {
  std::ofstream("a.256") << "x";
  std::ofstream("b.bin") << "y";
  h.press(key::F3).press(key::Enter);  // accept "*.256"
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("Choose file:"));
  EXPECT_TRUE(h.screenHas("a.256"));
  EXPECT_FALSE(h.screenHas("b.bin"));
}

TEST_F(FilesTest, SaveAsHexAndTheOverwriteQuestion) {
  h.app->currentDeviceIndex = deviceIndex("155RE3");
  h.press(key::F2).type("out").press(key::Tab).press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  // 155RE3 is blank with zeros: only the end record.
  EXPECT_EQ(slurp("out.re3"), ":00000001FF\r\n");
  Headless again;  // in a directory of its own, where out.re3 exists
  std::ofstream("out.re3") << "old";
  again.app->currentDeviceIndex = deviceIndex("155RE3");
  again.press(key::Esc).press(key::F2).type("out.re3").press(key::Enter);
  EXPECT_EQ(again.run(), -1);
  EXPECT_TRUE(again.screenHas("Overwrite out.re3 ?"));
}

TEST_F(FilesTest, ALoadThatFindsNoDataSaysSo) {
  std::ofstream("EMPTY.BIN").close();
  h.press(key::F3).type("EMPTY.BIN").press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("EMPTY.BIN: no data inside the device"));
}

TEST_F(FilesTest, ABadHexLineIsReported) {
  std::ofstream("bad.hex") << ":03010000010203F8\r\n";
  h.press(key::F3).type("bad.hex").press(key::Tab).press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("HEX file format error"));
}

// F3 in the binary format on a file of HEX records asks whether to load it
// as HEX (Yes preselected), in both editions.
TEST(LoadAsBinary, AHexFileIsOfferedAsHex) {
  const std::string hex = ":03010000010203F6\r\n:00000001FF\r\n";
  for (const Edition* edition : {&englishEdition(), &russianEdition()}) {
    const std::string question = textWithName(edition->buffer->hex_question, "ROM.HEX");
    for (bool yes : {true, false}) {
      SCOPED_TRACE(std::string(edition == &englishEdition() ? "en " : "ru ") + (yes ? "yes" : "no"));
      Headless asked(*edition);
      asked.app->currentDeviceIndex = deviceIndex("27C256");
      std::ofstream("ROM.HEX") << hex;
      asked.press(key::Esc).press(key::F3).type("ROM.HEX").press(key::Enter);
      EXPECT_EQ(asked.run(), -1);
      EXPECT_TRUE(asked.screenHas(question));

      Headless h(*edition);
      h.app->currentDeviceIndex = deviceIndex("27C256");
      std::ofstream("ROM.HEX") << hex;
      h.press(key::Esc).press(key::F3).type("ROM.HEX").press(key::Enter);
      if (!yes) h.press(key::Tab);
      h.press(key::Enter);
      EXPECT_EQ(h.run(), -1);
      EXPECT_FALSE(h.screenHas(question));
      auto& store = h.app->buffer();
      store.buf_read(0, 0x104);
      const uint8_t* b = store.workArea();
      if (yes) {
        EXPECT_EQ((std::vector<uint8_t>{b[0], b[0x100], b[0x101], b[0x102]}), (std::vector<uint8_t>{0xFF, 1, 2, 3}));
      } else {
        EXPECT_EQ(std::string(b, b + hex.size()), hex);
      }
    }
  }
  // A binary image that starts with ':' loads without a question.
  Headless plain;
  plain.app->currentDeviceIndex = deviceIndex("27C256");
  std::ofstream("colon.bin", std::ios::binary) << std::string(":\x01\x02\x80\xFF rest", 10);
  plain.press(key::Esc).press(key::F3).type("colon.bin").press(key::Enter);
  EXPECT_EQ(plain.run(), -1);
  EXPECT_FALSE(plain.screenHas("HEX"));
  EXPECT_EQ(plain.app->lastFileName, "colon.bin");
}

class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() { h.press(key::Esc); }
  Headless h;
};

TEST_F(OptionsTest, PortAndBaudShowTheirChoice) {
  h.press(key::AltO).press('o').press(key::Down).press(key::Enter);  // Port: Com2
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->settings.link_port, 1);
  EXPECT_EQ(h.app->tui().openWindowCount(), 0);  // the Option pull-down closed
  Headless bios;
  // Com1 int 14 forces 9600 baud, and the Baud list then offers only it.
  bios.press(key::Esc).press(key::AltO).press('o').press('o');
  bios.press(key::AltO).press('b');
  EXPECT_EQ(bios.run(), -1);
  EXPECT_EQ(bios.app->settings.link_bios_mode, 1);
  EXPECT_EQ(bios.app->settings.link_speed_code, 7);
  EXPECT_EQ(bios.text(5, 61, 4), "9600");
  EXPECT_EQ(bios.app->tui().currentWindow().bottom - bios.app->tui().currentWindow().top, 2);
}

TEST_F(OptionsTest, ConfigurationListTogglesAndShowsValues) {
  h.press(key::AltO).press('c').press('s').press('d');
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->settings.soundOff, 1);
  EXPECT_EQ(h.app->settings.defaultFormat, 1);
  // The list stays open with its value texts at column 30.
  EXPECT_EQ(h.text(12, 45, 5), "Sound");
  EXPECT_EQ(h.text(12, 75, 3), "[ ]");
  EXPECT_EQ(h.text(7, 75, 3), "HEX");
}

// Both editions: every entry keeps a blank before its value, and the value
// one before the frame, which stays on the screen.
TEST(ConfigurationList, ValuesStandClearOfTextsAndFrameInBothEditions) {
  for (const Edition* e : {&englishEdition(), &russianEdition()}) {
    SCOPED_TRACE(e->id);
    Headless h(*e);
    const MenuItem& open = h.app->menuItem(MenuId::Options);
    h.press(key::Esc).press(key::AltO).press(static_cast<uint8_t>(open.text[open.hotIndex]));
    EXPECT_EQ(h.run(), -1);
    const auto& items = h.app->optionList.items;
    const int entries = static_cast<int>(items.size()) - 1;  // the last is never shown
    for (int i = 0; i < entries; ++i) {
      const int row = 7 + i;
      const std::string text = items[static_cast<size_t>(i)].text;
      SCOPED_TRACE(text);
      const uint8_t frame = h.app->tui().cells().at(79, row).ch;
      EXPECT_TRUE(frame == 0xB3 || frame == 0xBA);
      EXPECT_EQ(h.app->tui().cells().at(43, row).ch, frame);
      EXPECT_EQ(h.text(row, 44, 1), " ");
      EXPECT_EQ(h.text(row, 45, static_cast<int>(text.size())), text);
      const bool communication = i == entries - 1;  // opens its own list, shows no value
      if (communication) continue;
      EXPECT_EQ(h.text(row, 45 + static_cast<int>(text.size()), 30 - static_cast<int>(text.size())),
                std::string(static_cast<size_t>(30 - static_cast<int>(text.size())), ' '));
      EXPECT_NE(h.text(row, 75, 3), "   ");
      EXPECT_EQ(h.text(row, 78, 1), " ");
    }
    EXPECT_EQ(h.text(16, 75, 3), "[X]");  // the verify is on by default
  }
}

TEST(ConfigurationList, VerifyAfterProgramAndReadIsStoredAtOffset72) {
  Headless h;
  h.press(key::Esc).press(key::AltO).press('c').press('v');
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(16, 45, 29), "Verify after program and read");
  EXPECT_EQ(h.text(16, 75, 3), "[ ]");
  EXPECT_EQ(h.app->settings.noVerify, 1);
  Headless ru(russianEdition());
  ru.press(key::Esc).press(key::AltO).press(0x8A).press(0xE0);  // К, then р
  EXPECT_EQ(ru.run(), -1);
  EXPECT_EQ(ru.app->settings.noVerify, 1);
  // Saved, then read back at the next start.
  h.press(key::Esc).press(key::Esc).press(key::AltO).press('f').press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  const std::string file = slurp("rezoz.cfg");
  ASSERT_EQ(file.size(), kConfigFileSize);
  EXPECT_EQ(file[72], 1);
  Headless next;  // in a directory of its own, given the file
  std::ofstream("rezoz.cfg", std::ios::binary) << file;
  EXPECT_EQ(next.run(), -1);
  EXPECT_EQ(next.app->settings.noVerify, 1);
}

TEST_F(OptionsTest, RetryCounterPickList) {
  h.press(key::AltO).press('c').press('c').press('r').press(key::End).press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.app->settings.retry_index, 4);
  EXPECT_EQ(h.text(17, 72, 2), "16");
}

TEST_F(OptionsTest, SaveAndRestoreConfiguration) {
  h.press(key::AltO).press('f').press(key::Enter);  // "rezoz.cfg": no overwrite question
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(slurp("rezoz.cfg").size(), kConfigFileSize);
  // A file whose checksum is off is refused as a whole.
  Headless restore;
  Settings s;
  s.link_port = 3;
  auto bytes = encodeConfiguration(s, "27C256");
  bytes[79] ^= 1;
  std::ofstream("bad.cfg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  restore.press(key::Esc).press(key::AltO).press('t').type("bad.cfg").press(key::Enter);
  EXPECT_EQ(restore.run(), -1);
  EXPECT_TRUE(restore.screenHas("Bad Configuration file"));
  EXPECT_EQ(restore.app->settings.link_port, 0);
}

TEST(ConfigurationAtStart, AFoundFileSelectsItsDeviceAndSkipsTheAboutBox) {
  Headless h;
  Settings s;
  s.link_speed_code = 11;
  auto bytes = encodeConfiguration(s, "at89c51");
  std::ofstream("rezoz.cfg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_EQ(h.run(), -1);
  EXPECT_FALSE(h.screenHas(" About "));
  EXPECT_EQ(std::string(h.app->dev.dev_name), "AT89C51");
  EXPECT_EQ(h.app->settings.link_speed_code, 11);
  EXPECT_EQ(h.text(0, 57, 13), "REZOZ sim 1.0");
}

// Port 3 through the BIOS service: the list has no such entry, so the file's
// port is limited to what the list shows, and that is the port opened.
TEST(ConfigurationAtStart, TheListedPortIsThePortUsed) {
  Headless h;
  Settings s;
  s.link_port = 3;
  s.link_bios_mode = 1;
  s.link_speed_code = 7;
  auto bytes = encodeConfiguration(s, "27C256");
  std::ofstream("rezoz.cfg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  h.press(key::AltO);
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("Com2 int 14"));
  EXPECT_EQ(h.app->link().driver().uart_base(), 0x2F8);  // COM2
}

// Special files in the place of the configuration and the parameter base
// neither stop the start nor count as found.
TEST(ConfigurationAtStart, FifosAndDevicesAreNotReadAsTheProgramsFiles) {
  for (bool fifos : {true, false}) {
    SCOPED_TRACE(fifos ? "FIFOs" : "/dev/zero");
    Headless h;
    if (fifos) {
      ASSERT_EQ(::mkfifo("rezoz.cfg", 0600), 0);
      ASSERT_EQ(::mkfifo("rezoz.par", 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", "rezoz.cfg");
      std::filesystem::create_symlink("/dev/zero", "rezoz.par");
    }
    rz::testing::FifoWatchdog cfg("rezoz.cfg"), par("rezoz.par");
    EXPECT_EQ(h.run(), -1);
    EXPECT_FALSE(h.app->configFound);
    EXPECT_TRUE(h.screenHas(" About "));
    EXPECT_FALSE(cfg.fired() || par.fired());
  }
}

TEST(ConfigurationAtQuit, AutoSaveWritesOnlyWhatIsSwitchedOn) {
  Headless h;
  h.press(key::Esc).press(key::AltX).press('y');
  EXPECT_EQ(h.run(), 0);
  EXPECT_EQ(slurp("rezoz.cfg").size(), kConfigFileSize);
  EXPECT_TRUE(slurp("rezoz.par").empty());
}

// A command file's set ask / set noask holds for the program's run; the
// configuration saved at Quit keeps the user's own choice, the Option menu's.
TEST(ConfigurationAtQuit, ACommandFilesAskSettingIsNotSaved) {
  struct Case {
    const Edition* edition;
    uint16_t own;
    const char* line;
    bool toggledTwice;  // in the Option menu after the run (its English keys)
    uint16_t saved;
  } cases[] = {{&englishEdition(), 0, "set noask", false, 0},
               {&englishEdition(), 1, "set ask", false, 1},
               {&russianEdition(), 0, "set noask", false, 0},
               {&russianEdition(), 1, "set ask", false, 1},
               {&englishEdition(), 0, "set noask", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition == &englishEdition() ? "en " : "ru ") + c.line +
                 (c.toggledTwice ? ", toggled" : ""));
    Headless h(*c.edition);
    Settings s;
    s.noConfirmation = c.own;
    auto bytes = encodeConfiguration(s, "27C256");
    std::ofstream("rezoz.cfg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::ofstream("ask.cmd") << c.line << "\n";
    // Open, Execute, a key for the end line (О and В of code page 866).
    const bool en = c.edition == &englishEdition();
    h.press(key::AltF).press(en ? 'F' : 0x8E).type("ask.cmd").press(key::Enter).press(key::Esc);
    h.press(key::AltC).press(en ? 'x' : 0x82).press(key::Enter);
    if (c.toggledTwice) h.press(key::AltO).press('c').press('p').press('p').press(key::Esc).press(key::Esc);
    // Quit asks only while confirmations are on: the run's setting holds.
    h.press(key::AltX);
    if (c.own == 1) h.press(key::Enter);  // Yes is preselected
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.app->settings.noConfirmation, 1 - c.own);
    Settings saved;
    std::string device;
    const std::string file = slurp("rezoz.cfg");
    ASSERT_EQ(decodeConfiguration(reinterpret_cast<const uint8_t*>(file.data()), file.size(), saved, device), 0);
    EXPECT_EQ(saved.noConfirmation, c.saved);
  }
}

// A 1 MB device holds more than the memory pages: it has a swap file while the
// program runs, and Quit lets it go, leaving nothing in the directory.
TEST(ConfigurationAtQuit, QuitReleasesTheSwapFileOfALargeDevice) {
  for (bool quit : {false, true}) {
    Headless h;
    auto bytes = encodeConfiguration(Settings{}, "Am27C080");
    std::ofstream("rezoz.cfg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    h.press(key::Esc);
    if (quit) h.press(key::AltX).press('y');
    EXPECT_EQ(h.run(), quit ? 0 : -1);
    EXPECT_EQ(std::string(h.app->dev.dev_name), "Am27C080");
    EXPECT_EQ(h.app->buffer().swapOpen(), !quit);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(h.scratch.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>{"rezoz.cfg"});
  }
}

}  // namespace
}  // namespace rz::test

namespace rz::test {
namespace {

TEST(FileChooserInTheProgram, SpaceListsEveryNameAndDotDotLeavesADirectory) {
  Headless h;
  std::filesystem::create_directories("sub");
  std::ofstream("sub/inner.re3") << "x";
  std::ofstream("top.txt") << "y";
  // F3, type a path in sub/, Space: "sub/*.*" lists everything there.
  h.press(key::Esc).press(key::F3).type("sub/in").press(' ');
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("inner.re3"));
  EXPECT_TRUE(h.screenHas("../"));
  EXPECT_FALSE(h.screenHas("top.txt"));
  Headless up;
  std::filesystem::create_directories("sub");
  std::ofstream("sub/inner.re3") << "x";
  std::ofstream("top.txt") << "y";
  // Into sub/ and back out through "../": the pattern stays "*.*".
  up.press(key::Esc).press(key::F3).type("sub/x").press(' ').press(key::Right).press(key::Enter);
  EXPECT_EQ(up.run(), -1);
  EXPECT_TRUE(up.screenHas("top.txt"));
  EXPECT_TRUE(up.screenHas("sub/"));
}

}  // namespace
}  // namespace rz::test
