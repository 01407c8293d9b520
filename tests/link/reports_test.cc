/*
 * Drives a link against a simulated programmer and checks what the user gets to see when something
 * goes wrong, and what detection shows and stores. Faults are switched on in the simulator or the
 * port opener, a link call is made, and the recording user interface, a temporary stream or a cell
 * screen is compared with the expected text. Recorded messages and the count of closed windows
 * pile up until a test clears them, so the order of calls and clears matters. Tests that need the
 * programmer to answer call start() first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "link_fixture.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "texts/cp866.h"

namespace rz {
namespace {

using test::LinkFixture;
using Bytes = std::vector<uint8_t>;

struct ReportTest : LinkFixture {};

TEST_F(ReportTest, LinkErrorTextsAndTheClosedWindow) {
  // 0x14F has the low byte 0x4F, yet it must give the general text and not the overload one, so
  // the code has to be compared at its full width.
  struct Case {
    int code;
    const char* en;
  } cases[] = {{0x4D, "Can't write PROM"},    {0x4E, "PROM is not clear"},   {0x4F, "Current overload"},
               {-1, "Communication error"},   {0x01, "Communication error"}, {0x4C, "Communication error"},
               {0x14F, "Communication error"}};
  for (auto c : cases) {
    ui.messages.clear();
    ui.windowsClosed = 0;
    link.link_report_error(c.code);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text, c.en) << c.code;
    EXPECT_EQ(ui.windowsClosed, 1);
  }
}

TEST(LinkTexts, RussianEditionHasItsOwnTexts) {
  EXPECT_STREQ(kLinkTextsRu.communicationError, "Ошибка связи"_866);
  EXPECT_STREQ(kLinkTextsRu.overload, "Пеpегpузка по току"_866);
  EXPECT_STREQ(kLinkTextsRu.noAnswer, "Нет ответа от пpогpамматоpа REZOZ"_866);
  EXPECT_STREQ(kLinkTextsRu.fileErrors[5], "Плохой формат HEX файла"_866);
  // Every text exists in both editions, with the same placeholders.
  const char* const* en = &kLinkTextsEn.noAnswer;
  const char* const* ru = &kLinkTextsRu.noAnswer;
  size_t n = sizeof(LinkTexts) / sizeof(const char*);
  for (size_t i = 0; i < n; ++i) {
    ASSERT_NE(en[i], nullptr);
    ASSERT_NE(ru[i], nullptr);
    auto count = [](const char* s) {
      int k = 0;
      // Stepping one character past each hit keeps strstr from finding the same placeholder again:
      // "%s: %s" counts 2.
      for (const char* p = s; (p = std::strstr(p, "%s")) != nullptr; ++p) ++k;
      return k;
    };
    EXPECT_EQ(count(en[i]), count(ru[i])) << en[i];
  }
}

TEST_F(ReportTest, FileErrorsShowTheirTextAndCloseNothing) {
  const char* expected[10] = {
      "Write TMP file error",    "Read TMP file error",   "Can't open TMP file",    "Read file error",
      "Write file error",        "HEX file format error", "Bad Configuration file", "File format is not POF or JeDec",
      "Bad JeDec file checksum", "Bad POF file CRC"};
  FileErrorReporter& reporter = link;
  for (int code = 0; code < 10; ++code) {
    ui.messages.clear();
    reporter.report_file_error(static_cast<FileError>(code));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, expected[code]);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
  }
  // The count is not reset inside the loop, so zero here covers all ten reports, unlike link
  // errors, which close one window each.
  EXPECT_EQ(ui.windowsClosed, 0);
  ui.messages.clear();
  // 42 lies outside the ten known codes. Just the number of messages is checked, so the wording
  // for such a code is left open.
  reporter.report_file_error(static_cast<FileError>(42));  // still tells the user something failed
  ASSERT_EQ(ui.messages.size(), 1u);
}

TEST_F(ReportTest, ReportingFormsReportAndReturnTheCode) {
  start();
  sim.insert(test::eprom27C256());
  Bytes data{0x00};
  sim.faults().writeFailure = true;
  EXPECT_EQ(link.link_write_block_or_report(data.data(), 1), 0x4D);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Can't write PROM");
  sim.faults().writeFailure = false;

  ui.messages.clear();
  sim.faults().silent = true;
  EXPECT_EQ(link.link_set_address_or_report(0x10), -1);
  Bytes got(4);
  EXPECT_EQ(link.link_read_block_or_report(got.data(), 4), -1);
  // link_read_at reports by itself, so the three failing calls since the clear leave three
  // messages.
  EXPECT_EQ(link.link_read_at(0x800000, got.data(), 4), -1);
  ASSERT_EQ(ui.messages.size(), 3u);
  for (auto& m : ui.messages) EXPECT_EQ(m.text, "Communication error");
  // Clearing the messages leaves this count alone: one from the failed write plus three from the
  // silent line make 4.
  EXPECT_EQ(ui.windowsClosed, 4);

  ui.messages.clear();
  sim.faults().silent = false;
  sim.faults().overload = true;
  // The caller gets -1 here even for an overload, so the cause can be learned from the message
  // alone.
  EXPECT_EQ(link.link_read_at(0, got.data(), 4), -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Current overload");

  ui.messages.clear();
  sim.faults().overload = false;
  // The address that failed while the line was silent now reads well, which shows that earlier
  // failures leave nothing behind that blocks the link.
  EXPECT_EQ(link.link_read_at(0x800000, got.data(), 2), 0);
  EXPECT_EQ(got[0], 0x89);
  EXPECT_TRUE(ui.messages.empty());
}

struct ExitCalled {
  int status;
};
// Takes the place of the process exit. It must not return, and throwing meets that while handing
// control and the status back to the test.
[[noreturn]] void throwingExit(int status) { throw ExitCalled{status}; }

TEST_F(ReportTest, FatalExitRestoresTheTerminalThenPrintsAndEndsWithStatusOne) {
  start();
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  bool restored = false;
  // The hook looks at the stream position while fatal_exit is running, which proves the order: a
  // text printed before the hook would have moved it off 0.
  link.setBeforeExit([&] {
    restored = true;
    EXPECT_EQ(std::ftell(out), 0);  // nothing printed yet
  });
  link.setExitPath(out, throwingExit);
  try {
    link.fatal_exit("No enough memory");
    FAIL() << "returned";
  } catch (const ExitCalled& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_TRUE(restored);
  EXPECT_FALSE(link.driver().portOpen());
  // A stream that was just written must be repositioned before it is read.
  std::rewind(out);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  EXPECT_STREQ(line, "REZOZ: No enough memory\n");
  std::fclose(out);
}

TEST_F(ReportTest, FatalExitTextIsNeverAFormat) {
  std::FILE* out = std::tmpfile();
  link.setExitPath(out, throwingExit);
  // Used as a format, this text would fetch arguments that were not passed, and %n would write
  // through one of them. It must come out character for character.
  EXPECT_THROW(link.fatal_exit("%s%n%s"), ExitCalled);
  std::rewind(out);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  EXPECT_STREQ(line, "REZOZ: %s%n%s\n");
  std::fclose(out);
}

TEST_F(ReportTest, PortErrorIsToldOnceInTheSystemsWords) {
  opener.failReason = "Permission denied";
  link.driver().link_port_init();
  EXPECT_EQ(link.takePortError(), std::optional<std::string>("Can't open /dev/ttyUSB0: Permission denied"));
  // Taking the error also clears it, so a second call finds nothing.
  EXPECT_EQ(link.takePortError(), std::nullopt);

  Link ru{settings, clock, opener, ui, kLinkTextsRu, device};
  ru.driver().link_port_init();
  auto text = ru.takePortError();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::string("Не могу откpыть "_866) + "/dev/ttyUSB0: Permission denied");
}

// The whole message fits the screen's message line for a usual device name.
TEST_F(ReportTest, ADeniedPortNamesTheGroupThatMayOpenIt) {
  // With a group known the message takes another form: the reason comes first and the "Can't open"
  // opening is dropped.
  opener.failReason = "Permission denied";
  opener.failGroup = "dialout";
  link.driver().link_port_init();
  EXPECT_EQ(link.takePortError(),
            std::optional<std::string>("Permission denied; /dev/ttyUSB0 belongs to group dialout"));
  Link ru{settings, clock, opener, ui, kLinkTextsRu, device};
  ru.driver().link_port_init();
  EXPECT_EQ(ru.takePortError(), std::optional<std::string>("Нет пpава доступа; "_866 + std::string("/dev/ttyUSB0 ") +
                                                           "пpинадлежит гpуппе "_866 + "dialout"));
}

TEST(PortErrorText, ALongDevicePathIsKeptWhole) {
  Settings settings;
  FakeClock clock;
  // One path component of 300 characters is over the usual limit of 255, so the system itself
  // refuses it. The opener's lookup returns a pointer into this string, which therefore has to
  // outlive the opener.
  std::string path(300, 'x');
  DevicePortOpener opener(nullptr, [&](const char* name) -> const char* {
    return std::strcmp(name, "REZOZ_COM1") == 0 ? path.c_str() : nullptr;
  });
  RecordingUi ui;
  DeviceState device;
  Link link{settings, clock, opener, ui, kLinkTextsEn, device};
  link.driver().link_port_init();
  auto text = link.takePortError();
  ASSERT_TRUE(text.has_value());
  // The fixed part has 31 characters, so the whole text must have 331; a fixed-size buffer that
  // cut the path would show up here.
  EXPECT_EQ(text->size(), std::string("Can't open : File name too long").size() + 300);
}

// ---------------------------------------------------------------- detection

struct DetectTest : LinkFixture {
  CellScreen screen;
  void SetUp() override {
    // Fills the top row with a known character and attribute, so that cells which detection leaves
    // alone can be told from those it writes.
    for (int c = 0; c < kScreenCols; ++c) screen.at(c, 0) = Cell{'#', 0x70};
  }
};

TEST_F(DetectTest, ShowsTheFirmwareTextAndKeepsTheIdentification) {
  start();
  link.detect_programmer(screen);
  // The text has 13 characters and is padded with 9 blanks to the field's 22, columns 57 to 78.
  // Attribute 0x3E goes on the text, up to column 69, while the padding keeps 0x70; columns 56 and
  // 79 must stay untouched.
  EXPECT_EQ(screen.text(0, 57, 22), "REZOZ sim 1.0         ");
  EXPECT_EQ(screen.at(57, 0).attr, 0x3E);
  EXPECT_EQ(screen.at(69, 0).attr, 0x3E);
  EXPECT_EQ(screen.at(70, 0).attr, 0x70);
  EXPECT_EQ(screen.text(0, 79, 1), "#");
  EXPECT_EQ(screen.text(0, 56, 1), "#");
  const ProgrammerIdent& id = link.ident();
  EXPECT_TRUE(id.detected);
  EXPECT_EQ(id.serialNumber(), 1);
  EXPECT_EQ(id.serialText(), "simulator");
  EXPECT_EQ(id.firmwareText(), "REZOZ sim 1.0");
}

TEST_F(DetectTest, LongFirmwareTextIsCutTo22OnTheScreenAnd13AfterIt) {
  // The text is 30 characters long, over both limits. The serial number is above 32767, so it
  // would turn negative if it were read as a signed 16-bit value.
  sim.setIdentification(54321, "rev B", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  start();
  link.detect_programmer(screen);
  EXPECT_EQ(screen.text(0, 57, 22), "ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_EQ(link.ident().firmwareText(), "ABCDEFGHIJKLM");
  EXPECT_EQ(link.ident().serialNumber(), 54321);
  EXPECT_EQ(link.ident().bytes[38], 0);
}

TEST_F(DetectTest, NoProgrammerLeaves22BlanksAndNotDetected) {
  start();
  link.detect_programmer(screen);  // a first, good detection
  // The failed second detection must wipe what the first one left, both on the screen and in the
  // identification. Column 60 had been coloured by the first text, so its attribute shows that the
  // colour is taken back too.
  sim.faults().silent = true;
  link.detect_programmer(screen);
  EXPECT_EQ(screen.text(0, 57, 22), std::string(22, ' '));
  EXPECT_EQ(screen.at(60, 0).attr, 0x70);
  EXPECT_FALSE(link.ident().detected);
  EXPECT_EQ(link.ident().firmwareText(), "");
  EXPECT_EQ(link.ident().serialText(), "");
}

TEST_F(DetectTest, WithNoProgrammerDetectionCostsOnlyItsTimeOuts) {
  // Default settings: 3 parameter loads and 4 identify attempts, each waiting
  // for its acknowledgement between one and two ticks.
  sim.faults().silent = true;
  start();
  // Read after start(), so that the ticks spent there don't count towards detection.
  uint32_t t0 = clock.ticks();
  link.detect_programmer(screen);
  uint32_t ticks = clock.ticks() - t0;
  EXPECT_GE(ticks, 7u * 1);
  EXPECT_LE(ticks, 7u * 2);
  RecordProperty("detection_ticks", static_cast<int>(ticks));
}

TEST_F(DetectTest, AnUnopenablePortDetectsNothingQuickly) {
  // Set before the port is initialised, because that is when the opener is asked for the device.
  opener.failReason = "No such file or directory";
  link.driver().link_port_init();
  uint32_t t0 = clock.ticks();
  link.detect_programmer(screen);
  EXPECT_FALSE(link.ident().detected);
  // The bound is the same 14 ticks as for a silent programmer, seven waits of two ticks at most;
  // there is no lower bound, so giving up sooner is fine.
  EXPECT_LE(clock.ticks() - t0, 14u);
}

}  // namespace
}  // namespace rz
