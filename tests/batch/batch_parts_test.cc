// The pieces of rezoz-batch on their own: its command line, the device
// listing and its wildcards, the production record, and the plain-line UI
// with its answers to the confirmations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/device_listing.h"
#include "batch/line_ui.h"
#include "batch/run_record.h"
#include "core/device_table.h"
#include "core/keys.h"
#include "core/settings.h"
#include "platform/fs_posix.h"
#include "texts/batch_texts.h"
#include "texts/cp866.h"
#include "texts/ops_texts.h"

namespace rz {
namespace {

// The list starts at the first real argument, without the program name; otherwise parse({"-"})
// could not yield "-" as the file.
ParsedOptions parse(std::vector<const char*> args) { return parseOptions(args); }

// Each -e takes exactly the next argument, so "write" becomes the second line while "job.cmd",
// with no option before it, becomes the file. Values are accepted both after "=" (--port=sim:fast)
// and as a separate argument (--baud 115200).
TEST(BatchOptions, LinesInOrderThenTheFileWithEveryOption) {
  const ParsedOptions p = parse({"-e", "set type 27c256", "--port=sim:fast", "--baud", "115200", "--format", "bin",
                                 "--yes", "--ru", "--log", "run.log", "-e", "write", "job.cmd"});
  ASSERT_FALSE(p.error) << p.error.option;
  const BatchOptions& o = p.options;
  EXPECT_EQ(o.lines, (std::vector<std::string>{"set type 27c256", "write"}));
  EXPECT_EQ(o.file, "job.cmd");
  EXPECT_EQ(o.port, "sim:fast");
  EXPECT_EQ(o.baud, 115200);
  EXPECT_EQ(o.format, FileFormat::Binary);
  EXPECT_TRUE(o.yes && o.russian);
  EXPECT_EQ(o.log, "run.log");
  EXPECT_EQ(speedCodeOf(115200), 11);
  EXPECT_EQ(speedCodeOf(57600), 10);
  // A rate without a code gives an empty result, not a neighbouring code; UsageErrors expects
  // --baud to refuse this same rate.
  EXPECT_FALSE(speedCodeOf(38400));
}

TEST(BatchOptions, ListTakesAnOptionalPatternAndStandardInputIsAFile) {
  EXPECT_EQ(parse({"--list", "27c5*"}).options.pattern, "27c5*");
  EXPECT_EQ(parse({"--list"}).options.pattern, "*");
  // The pattern is optional, so an option that follows --list must not be swallowed as one: the
  // pattern stays "*", and the next check shows that --ru still takes effect.
  EXPECT_EQ(parse({"--list", "--ru"}).options.pattern, "*");
  EXPECT_TRUE(parse({"--list", "--ru"}).options.russian);
  EXPECT_EQ(parse({"-"}).options.file, "-");
  // After "--" a leading dash no longer marks an option, which lets a file name begin with one.
  EXPECT_EQ(parse({"--", "-odd.cmd"}).options.file, "-odd.cmd");
}

TEST(BatchOptions, UsageErrors) {
  using Kind = OptionError::Kind;
  // `option` is the argument the error must name and `value` the text it rejects. A second file is
  // reported in `option`, a missing value leaves `value` empty, and "96OO" is spelled with letters
  // O, so a number that is only partly digits must fail.
  struct Case {
    std::vector<const char*> args;
    Kind kind;
    std::string option, value;
  } cases[] = {
      {{"--bogus"}, Kind::UnknownOption, "--bogus", ""},
      {{"-e"}, Kind::MissingValue, "-e", ""},
      {{"-e", "x", "--port"}, Kind::MissingValue, "--port", ""},
      {{"--baud", "38400", "-e", "x"}, Kind::BadValue, "--baud", "38400"},
      {{"--baud", "96OO", "-e", "x"}, Kind::BadValue, "--baud", "96OO"},
      {{"--format", "srec", "-e", "x"}, Kind::BadValue, "--format", "srec"},
      {{"--yes=no", "-e", "x"}, Kind::BadValue, "--yes", "no"},
      {{"a.cmd", "b.cmd"}, Kind::SecondFile, "b.cmd", ""},
      {{"--yes"}, Kind::NothingToRun, "", ""},
      {{}, Kind::NothingToRun, "", ""},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = parse(c.args);
    SCOPED_TRACE(c.option + " " + c.value);
    EXPECT_EQ(p.error.kind, c.kind);
    EXPECT_EQ(p.error.option, c.option);
    EXPECT_EQ(p.error.value, c.value);
  }
  // The edition is known even when the error comes first.
  EXPECT_TRUE(parse({"--bogus", "--ru"}).options.russian);
}

// A pattern has to cover the whole name: "27c5*" misses "Am27C512" and "27c?56" misses "27C2560".
// An unclosed "[" stands for itself and a backslash makes "*" literal. For "axbyczz" the last star
// of "*x*y*z" must take "cz", since stopping at the first z would leave one over.
TEST(DeviceListing, ShellWildcardsWithoutCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"27c5*", "27C512", true},
      {"27C5*", "27c512", true},
      {"27c5*", "Am27C512", false},
      {"*27c5*", "Am27C512", true},
      {"27c?56", "27C256", true},
      {"27c?56", "27C2560", false},
      {"*", "8048  (RO)", true},
      {"8048 *", "8048  (RO)", true},
      {"pal16[lr]8", "PAL16R8", true},
      {"pal16[!lr]8", "PAL16R8", false},
      {"pal16[a-m]8", "PAL16L8", true},
      {"[", "[", true},
      {"28f001bx/?", "28F001BX/T", true},
      {"a\\*", "a*", true},
      {"a\\*", "ab", false},
      {"*x*y*z", "axbyczz", true},
      {"*x*y*z", "axbycz_", false},
      {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// ASSERT_ macros need a function returning void, so an unknown name is recorded with EXPECT_TRUE
// and record 0 is returned, which keeps the reference valid while the test fails.
const DeviceRecord& device(const char* name) {
  auto index = findDeviceByName(name);
  EXPECT_TRUE(index.has_value()) << name;
  return deviceTable()[static_cast<size_t>(index.value_or(0))];
}

TEST(DeviceListing, LinesShowCategoryMakerAndTheListsSize) {
  EXPECT_EQ(deviceListLine(device("27C512")), "27C512         EPROM    Intel          64k*8");
  EXPECT_EQ(deviceListLine(device("556RT4")), "556RT4         PROM     Russia         256*4");
  // The size is right-aligned to three characters before the "*", so " 4k*16" lines up with
  // "64k*8" and "256*4".
  EXPECT_EQ(deviceListLine(device("87C196KB")), "87C196KB       MICRO    Intel           4k*16");
  // A PAL has no size to show, and its line ends at the maker without trailing blanks.
  EXPECT_EQ(deviceListLine(device("PAL16L8")), "PAL16L8        PAL      Texas");
  const std::vector<std::string> all = deviceListing("*");
  EXPECT_EQ(all.size(), deviceTable().size());
  const std::vector<std::string> found = deviceListing("*27C5*");
  // Only a lower bound, so that devices added to the table later do not break the test.
  EXPECT_GT(found.size(), 3u);
  EXPECT_TRUE(deviceListing("no-such-device").empty());
}

TEST(RunRecord, Crc32IsTheStandardOne) {
  Crc32 crc;
  const std::string check = "123456789";
  crc.update(reinterpret_cast<const uint8_t*>(check.data()), check.size());
  // 0xCBF43926 is the published check value of CRC-32 for the nine digits "123456789".
  EXPECT_EQ(crc.value(), 0xCBF43926u);
  EXPECT_EQ(Crc32().value(), 0u);
  // A file that cannot be read gives no value rather than 0, because 0 is the genuine CRC of empty
  // data.
  EXPECT_FALSE(fileCrc32("/nonexistent/rezoz-file"));
}

TEST(RunRecord, OneLineWhateverTheNamesHold) {
  RunRecord r;
  r.when = 86400 + 3600 + 61;  // 1970-01-02 01:01:01 UTC
  r.device = "27C256";
  // The record pads the number to five digits, so 42 appears as 00042.
  r.serialNumber = 42;
  // Tabs separate the fields and a newline ends the record, so either one inside a name would
  // forge a field or a line; both become "?". A file without a CRC is written as "unreadable".
  r.loaded = {{"image.hex", 0x1a2b3c4d}, {"evil\tname\n", std::nullopt}};
  r.commands = {"set type 27c256", "load image.hex", "rem \x1b[2J"};
  r.result = RunRecord::Result::Aborted;
  EXPECT_EQ(formatRunRecord(r),
            "1970-01-02T01:01:01Z\tdevice=27C256\tprogrammer=00042\t"
            "loaded=image.hex:crc32=1a2b3c4d evil?name?:crc32=unreadable\t"
            "commands=set type 27c256; load image.hex; rem ?[2J\tresult=aborted\n");
  // With no number and no files the fields remain, as "none" and as an empty value, so their order
  // in the line does not change.
  r.serialNumber.reset();
  r.loaded.clear();
  r.result = RunRecord::Result::Interrupted;
  const std::string line = formatRunRecord(r);
  EXPECT_NE(line.find("\tprogrammer=none\tloaded=\tcommands="), std::string::npos) << line;
  EXPECT_NE(line.find("\tresult=interrupted\n"), std::string::npos) << line;
}

// The plain-line UI writing into memory.
struct LinesFixture : ::testing::Test {
  // The streams are closed first because closing may still flush into the buffers; only then can
  // the memory be freed.
  void TearDown() override {
    std::fclose(out);
    std::fclose(err);
    std::free(outData);
    std::free(errData);
  }
  // The flush brings outData and outSize up to date. Nothing is reset, so a later call returns all
  // the text since the test began.
  std::string printed() {
    std::fflush(out);
    return std::string(outData, outSize);
  }
  std::string errors() {
    std::fflush(err);
    return std::string(errData, errSize);
  }
  char* outData = nullptr;
  char* errData = nullptr;
  size_t outSize = 0, errSize = 0;
  // The streams are given the addresses of the pointers and sizes above, so those members must be
  // declared first: initialised later, they would overwrite what the stream had stored.
  std::FILE* out = files::openMemoryStream(&outData, &outSize);
  std::FILE* err = files::openMemoryStream(&errData, &errSize);
  Settings settings;
  std::atomic<bool> stop{false};
};

TEST_F(LinesFixture, ConfirmationsAreAnsweredByTheRunsRule) {
  LineOutput lines(out, err, 437, false);
  LineUi no(lines, settings, kBatchTextsEn, false, stop);
  LineUi yes(lines, settings, kBatchTextsEn, true, stop);
  // The second argument, defaultNo, is false here and the answer is still No: without --yes the
  // default of the question does not count.
  EXPECT_FALSE(no.confirm("Write to PROM; Are you sure ?", false));
  EXPECT_TRUE(yes.confirm("Write to PROM; Are you sure ?", false));
  EXPECT_EQ(printed(),
            "error: Write to PROM; Are you sure ? no (--yes answers yes)\n"
            "Write to PROM; Are you sure ? yes\n");
  // With confirmations off (set noask) nothing is asked, as on the screen.
  settings.noConfirmation = 1;
  EXPECT_TRUE(no.confirm("Overwrite image.bin ?", true));
  EXPECT_EQ(printed().find("Overwrite"), std::string::npos);
  // A warning is no confirmation: only --yes goes on.
  EXPECT_FALSE(no.warningQuestion(" Warning ", "first", "Are you sure? [Y/N]"));
  // An error box that asks to go on stops the run unless --yes.
  const BoxLine box[] = {{1, "JEDEC file error"}, {1, "Cr - Continue  Esc - Cancel"}};
  // noConfirmation is still 1 from above, so Esc also shows that switching confirmations off does
  // not answer an error box.
  EXPECT_EQ(no.keyBox(MessageKind::Error, "", 0, box), key::Esc);
  EXPECT_EQ(yes.keyBox(MessageKind::Error, "", 0, box), key::Enter);
  EXPECT_NE(printed().find("error: JEDEC file error\nerror: Cr - Continue  Esc - Cancel\n"), std::string::npos);
  EXPECT_EQ(errors(), "");  // no bar: the error stream is no terminal
}

TEST_F(LinesFixture, DifferencesIdentificationAndMessagesAsLines) {
  LineOutput lines(out, err, 437, false);
  LineUi ui(lines, settings, kBatchTextsEn, false, stop);
  const std::string page1[] = {"Addr:00010 Buffer:01 PROM:02", "Addr:00011 Buffer:03 PROM:04"};
  // Entries come out with one blank in front. The heading and the "Press key for more" prompt are
  // left out; a closing text is printed only by the call marked final.
  EXPECT_TRUE(ui.showDifferences({.total = 2,
                                  .heading = "2 difference's:",
                                  .entries = page1,
                                  .closing = "Press key for more; ESC - cancel",
                                  .first = true}));
  EXPECT_TRUE(ui.showDifferences(
      {.total = 2, .heading = "", .entries = {}, .closing = "Total of 2 differences found", .final = true}));
  // The title is not printed, and the blanks at the end of "8CH  " are cut.
  const std::string ident[] = {"Manufacturer code: 89H", "Device code:       8CH  "};
  ui.showIdentification(" ID bytes ", ident);
  ui.showMessage(MessageKind::Error, "PROM is not clear");
  ui.showMessage(MessageKind::Info, "No difference found");
  EXPECT_EQ(printed(),
            " Addr:00010 Buffer:01 PROM:02\n Addr:00011 Buffer:03 PROM:04\nTotal of 2 differences found\n"
            "Manufacturer code: 89H\nDevice code:       8CH\n"
            "error: PROM is not clear\nNo difference found\n");
  EXPECT_FALSE(ui.progressCancelled());
  // The UI was built before this change, so it must look at the shared flag on every call and not
  // keep a copy.
  stop = true;
  EXPECT_TRUE(ui.progressCancelled());
}

TEST_F(LinesFixture, RussianTextsComeOutInUtf8AndTheUsersBytesAsTheyStand) {
  LineOutput lines(out, err, 866, false);
  LineWindow window(lines);
  // Announcing the echo marks the next matching line as the user's own UTF-8. Converted from code
  // page 866 like the program's texts, its Cyrillic bytes would come out garbled.
  window.expectEcho("load Образ.hex");
  window.line("load Образ.hex");  // the user's line, UTF-8 already
  window.line(kOpsTextsRu.noDifference);
  window.error("Неизвестный тип"_866);
  // Only the end-of-file text is printed; the key prompt is dropped, as there is no key to wait
  // for.
  window.finish(kOpsTextsRu.endOfFile, kOpsTextsRu.pressAnyKey);
  window.expectEcho("rem \x1b[2J");
  // Even an echoed line loses its control characters: the escape byte becomes "?", so it cannot
  // drive the terminal.
  window.line("rem \x1b[2J");
  EXPECT_EQ(printed(), "load Образ.hex\nОтличий не найдено\nerror: Неизвестный тип\nКонец файла.\nrem ?[2J\n");
}

TEST_F(LinesFixture, TheBarStaysOnTheErrorStreamAndOutOfTheLines) {
  LineOutput lines(out, err, 437, true);
  lines.progressOpen("Programming PROM");
  // The bar has 30 cells, so 50% gives 15 "#" and 15 dots. The percentage is padded to three
  // digits, which keeps the redrawn bar equally long.
  lines.progressBar(50);
  lines.text("in between");
  lines.progressBar(100);
  lines.progressClose();
  EXPECT_EQ(printed(), "in between\n");
  const std::string bar = errors();
  EXPECT_NE(bar.find("\rProgramming PROM [###############...............]  50%"), std::string::npos) << bar;
  EXPECT_NE(bar.find("\rProgramming PROM [##############################] 100%"), std::string::npos) << bar;
  // Cleared before the line and after the end.
  EXPECT_NE(bar.find("\r\033[K"), std::string::npos);
  // The sequence is four characters long: carriage return, escape, "[" and "K". Ending with it
  // leaves no remains of the bar on the terminal.
  EXPECT_EQ(bar.substr(bar.size() - 4), "\r\033[K");
}

}  // namespace
}  // namespace rz
