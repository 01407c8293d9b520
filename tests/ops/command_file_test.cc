// Command files run with no screen: the interpreter's window and host record
// what they are told, the operations talk to a recording port and the
// in-process simulator.
#include "ops/command_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "buffer/image_files.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "link/link.h"
#include "ops/device_setup.h"
#include "ops/operations.h"
#include "ops/parameters.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "testing/scratch_directory.h"
#include "texts/buffer_texts.h"
#include "texts/link_texts.h"
#include "texts/ops_texts.h"
#include "texts/params_texts.h"

namespace rz::test {
namespace {

// Feeds small command scripts to the interpreter against a simulated programmer, then compares the
// lines shown, the errors, the host notices and the chip contents with what each script should
// give. The fixture is itself the interpreter's host: a "set type" line comes back through
// selectDevice, which sets up the same dev, settings and buffer that the operations and the link
// hold. run() writes the script to a scratch file and passes the open stream on. Because the
// interpreter and all this state are fixture members, a second run in one test starts from what
// the first one left.
constexpr int32_t k27C256 = 32768;
const std::string kEnd = "End of file. <<Press any key>>";
const std::string kAborted = "Command file aborted. <<Press any key>>";

// Answers the programming confirmation as the program's dialog does: at once
// when confirmations are off.
class ConfirmingUi : public RecordingUi {
 public:
  explicit ConfirmingUi(const Settings& settings) : settings_(settings) {}
  bool confirm(std::string_view question, bool defaultNo) override {
    // The setting is read through a reference at each call, so a "set noask" earlier in the same
    // file already counts. When it is on, the base class is not called and records no question,
    // which lets a test take an empty ui.questions as proof that nothing was asked.
    return settings_.noConfirmation != 0 || RecordingUi::confirm(question, defaultNo);
  }

 private:
  const Settings& settings_;
};

class RecordingWindow : public CommandFileWindow {
 public:
  explicit RecordingWindow(const RecordingUi& ui) : ui_(ui) {}
  void open(std::string_view title) override { titles.emplace_back(title); }
  void line(std::string_view text) override { lines.emplace_back(text); }
  void error(std::string_view text) override { errors.emplace_back(text); }
  // Result and prompt are joined into one entry, so after a run lines.back() is the outcome and
  // lines.end()[-2] is the last script line that was shown.
  void finish(std::string_view result, std::string_view prompt) override {
    lines.push_back(std::string(result) + std::string(prompt));
    ++finished;
    // Taken at the moment of finishing, so a test can tell lists shown before the closing line
    // from lists shown after it.
    listsBeforeFinish = ui_.differenceLists.size();
  }
  std::vector<std::string> titles, lines, errors;
  int finished = 0;
  size_t listsBeforeFinish = 0;

 private:
  const RecordingUi& ui_;
};

class CommandFileTest : public ::testing::Test, public CommandFileHost {
 protected:
  CommandFileTest() {
    // The lambda reads dev and row() when the link asks for a block, not when it is installed, so
    // the block follows later device changes.
    link.setParameterBlockBuilder([this](uint8_t* out) {
      return params.build_parameter_block(std::span<uint8_t, kParamBlockSize>(out, kParamBlockSize), dev,
                                          {.parameterKey = row().parameterKey, .pldType = -1, .switchFuseLayout = {}});
    });
    selectDevice(*findDeviceByName("2716"));
    link.driver().link_port_init();
    settings.noVerify = 1;
  }

  // CommandFileHost.
  void selectDevice(int i) override {
    // The index has to change first: row() looks it up, and the next line sets up whatever row()
    // returns.
    index = i;
    device_setup(row(), dev, settings, buffer, ui, kOpsTextsEn);
  }
  void changed(Change what, std::string_view file) override { changes.push_back({what, std::string(file)}); }
  struct Changed {
    Change what;
    std::string file;
    bool operator==(const Changed&) const = default;
  };

  const DeviceRecord& row() const { return deviceTable()[static_cast<size_t>(index)]; }
  std::string path(const std::string& name) const { return (scratch.path() / name).string(); }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string pattern(size_t n) const {
    std::string s(n, '\0');
    for (size_t a = 0; a < n; ++a) s[a] = static_cast<char>(a * 7 + (a >> 8));
    return s;
  }
  std::vector<uint8_t> bufferBytes(int32_t at, int n) {
    buffer.buf_read(at, n);
    return {buffer.workArea(), buffer.workArea() + n};
  }

  // Runs the text as a command file; file names in it are taken in the
  // scratch directory.
  int run(const std::string& text) {
    write("run.cmd", text);
    FileStream f = FileStream::open(path("run.cmd"), "rb");
    EXPECT_TRUE(static_cast<bool>(f));
    return interpreter.run_command_file(&f);
  }

  ScratchDirectory scratch{"rezoz-cmdfile", ScratchDirectory::Enter::Yes};
  int index = 0;
  ProgrammerSim sim{deviceTableResolver()};
  SimPortOpener ports{sim};
  FakeClock clock;
  Settings settings;
  DeviceState dev;
  ConfirmingUi ui{settings};
  Link link{settings, clock, ports, ui, kLinkTextsEn, dev};
  BufferStore buffer{dev, settings, link, scratch.path().string()};
  ImageFiles files{buffer, dev, settings, ui, link, kBufferTextsEn};
  ParamStore params{kParamsTextsEn, ui};
  Operations ops{ui,       link,        buffer,       dev,
                 settings, kOpsTextsEn, kLinkTextsEn, [this]() -> const DeviceRecord& { return row(); }};
  RecordingWindow window{ui};
  CommandFile interpreter{{ops, files, dev, settings, link, kOpsTextsEn}, window, *this};
  std::vector<Changed> changes;
};

// A stream that gives its text and then fails, as a bad sector would.
class FailingFile {
 public:
  explicit FailingFile(std::string text) : text_(std::move(text)) {}
  // The object itself is the cookie of the stream, so it must outlive the FILE returned here. The
  // zeroed io leaves the other callbacks null; only reading is provided.
  std::FILE* open() {
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* out, size_t n) -> ssize_t {
      auto* f = static_cast<FailingFile*>(cookie);
      // A return of 0 would mean a normal end of file; -1 makes stdio report a read error, which
      // is the case the test needs.
      if (f->at_ >= f->text_.size()) return -1;
      const size_t k = std::min(n, f->text_.size() - f->at_);
      std::copy_n(f->text_.data() + f->at_, k, out);
      f->at_ += k;
      return static_cast<ssize_t>(k);
    };
    return fopencookie(this, "rb", io);
  }

 private:
  std::string text_;
  size_t at_ = 0;
};

// Other tests run this as preparation: afterwards the chip and the buffer both hold image.bin, and
// confirmations stay off.
const std::string kFiveLines = "set type 27c256\nset noask\nload image.bin\nwrite\ncompare\n";

TEST_F(CommandFileTest, FiveLinesProgramAndVerifyWithoutAQuestion) {
  const std::string image = pattern(k27C256);
  write("image.bin", image);
  ui.answerYes = false;  // any question would stop the run

  // Without "set noask" the confirmation is asked, declined, and the run ends.
  EXPECT_EQ(run("set type 27c256\nload image.bin\nwrite\ncompare\n"), -1);
  EXPECT_EQ(ui.questions, std::vector<std::string>{"Write to PROM; Are you sure ?"});
  EXPECT_EQ(window.lines.back(), kAborted);
  EXPECT_EQ(window.lines.end()[-2], "write");

  ui.questions.clear();
  window.lines.clear();
  changes.clear();
  EXPECT_EQ(run(kFiveLines), 0);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(window.titles.back(), " Command File ");
  EXPECT_EQ(window.lines,
            (std::vector<std::string>{"set type 27c256", "set noask", "load image.bin", "write", "compare", kEnd}));
  EXPECT_TRUE(window.errors.empty());
  EXPECT_EQ(std::string(row().name), "27C256");
  const std::vector<uint8_t> chip = sim.chipImage();
  EXPECT_EQ(std::string(chip.begin(), chip.end()), image);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().text, "No difference found");
  EXPECT_EQ(changes, (std::vector<Changed>{{Change::Device, ""}, {Change::Loaded, "image.bin"}}));
  // The confirmation stays off for the rest of the program's run.
  EXPECT_EQ(settings.noConfirmation, 1);
  EXPECT_EQ(ui.progressWindows(), 0);
}

TEST_F(CommandFileTest, ADifferenceAbortsTheFileAfterItsList) {
  std::string image = pattern(k27C256);
  write("image.bin", image);
  ASSERT_EQ(run(kFiveLines), 0);
  // Address 0x123 is 291: 291 * 7 + 1 = 2038 = 0x7F6, so the chip holds F6. The complement, cut to
  // a byte, is 09, and these are the two values in the expected list. Only the buffer gets the
  // changed byte, as the next script loads and compares without writing.
  image[0x123] = static_cast<char>(~image[0x123] & 0xFF);
  write("changed.bin", image);

  window.lines.clear();
  EXPECT_EQ(run("set noask\nload changed.bin\ncompare\nrem not reached\n"), -1);
  // The page with the difference, then the total.
  ASSERT_EQ(ui.differenceLists.size(), 2u);
  EXPECT_EQ(ui.differenceLists[0].entries, std::vector<std::string>{"Addr:00123 Buffer:09 PROM:F6"});
  EXPECT_EQ(ui.differenceLists[1].closing, "Total of 1 differences found");
  EXPECT_EQ(window.listsBeforeFinish, 2u);
  EXPECT_EQ(window.lines, (std::vector<std::string>{"set noask", "load changed.bin", "compare", kAborted}));
}

TEST_F(CommandFileTest, KeywordsInAnyCaseFileNamesAsWritten) {
  write("Image.HEX", ":03010000010203F6\r\n:00000001FF\r\n");
  settings.defaultFormat = 1;  // HEX
  EXPECT_EQ(run("SET TYPE 27C256\nSET ADDR 256\nSet Size 3\nLOAD Image.HEX\n"), 0);
  EXPECT_EQ(std::string(row().name), "27C256");
  EXPECT_EQ(interpreter.start_address(), 256);
  EXPECT_EQ(interpreter.end_address(), 259);
  EXPECT_TRUE(window.errors.empty());
  EXPECT_EQ(bufferBytes(0x100, 3), (std::vector<uint8_t>{1, 2, 3}));
  // Lines are shown in lower case, while the file is the one named.
  EXPECT_EQ(window.lines[3], "load image.hex");
  EXPECT_EQ(changes.back(), (Changed{Change::Loaded, "Image.HEX"}));
}

// A load in the binary format of a file that holds HEX records asks first;
// set noask answers Yes, loading the records rather than their text.
TEST_F(CommandFileTest, ALoadAsBinaryOfAHexFileAsksToLoadItAsHex) {
  write("image.hex", ":03010000010203F6\r\n:00000001FF\r\n");
  const std::string question = "image.hex looks like a HEX file. Load it as HEX ?";
  ui.answerYes = false;
  EXPECT_EQ(run("set type 27c256\nload image.hex\n"), 0);
  EXPECT_EQ(ui.questions, std::vector<std::string>{question});
  EXPECT_EQ(bufferBytes(0, 3), (std::vector<uint8_t>{':', '0', '3'}));  // No: binary, as asked

  ui.questions.clear();
  ui.answerYes = true;
  EXPECT_EQ(run("set type 27c256\nload image.hex\n"), 0);
  EXPECT_EQ(ui.questions, std::vector<std::string>{question});
  EXPECT_EQ(bufferBytes(0x100, 3), (std::vector<uint8_t>{1, 2, 3}));

  ui.questions.clear();
  ui.answerYes = false;  // only set noask can answer
  EXPECT_EQ(run("set type 27c256\nset noask\nload image.hex\n"), 0);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(bufferBytes(0, 1), (std::vector<uint8_t>{0xFF}));
  EXPECT_EQ(bufferBytes(0x100, 3), (std::vector<uint8_t>{1, 2, 3}));
}

// A HEX file without its end record loads, says so in the window, and the
// run goes on.
TEST_F(CommandFileTest, AFileWithoutItsEndRecordLoadsWithANote) {
  write("cut.hex", ":03010000010203F6\r\n");
  settings.defaultFormat = 1;
  EXPECT_EQ(run("set type 27c256\nload cut.hex\nrem after\n"), 0);
  EXPECT_EQ(window.lines,
            (std::vector<std::string>{"set type 27c256", "load cut.hex",
                                      "cut.hex: no end record; the file may be cut short", "rem after", kEnd}));
  EXPECT_TRUE(window.errors.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(bufferBytes(0x100, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(CommandFileTest, LinesAreReadInPiecesAndBlankOnesAreSkippedUnseen) {
  // Four characters plus 55 make 59, the longest piece shown as one line. With "set noask" joined
  // on, the rest is not merely displayed but executed, as the check of noConfirmation shows.
  const std::string rem59 = "rem " + std::string(55, 'x');
  // A line of 59 characters and its newline; one of 68, whose last nine are
  // a line of their own; DOS line ends; blank lines; a Ctrl-Z end of file.
  EXPECT_EQ(run("\n   \n\t \r\nrem a\r\n" + rem59 + "\n" + rem59 + "set noask\n\nrem z\x1a" + "garbage\n"), 0);
  EXPECT_EQ(window.lines, (std::vector<std::string>{"rem a", rem59, rem59, "set noask", "rem z", kEnd}));
  EXPECT_EQ(settings.noConfirmation, 1);
  EXPECT_TRUE(window.errors.empty());
}

TEST_F(CommandFileTest, WriteLockTakesTheBitNumberModuloFour) {
  selectDevice(*findDeviceByName("AT89C51"));
  struct Case {
    std::string line;
    int result;
    uint8_t lockBits;
  };
  const Case cases[] = {
      {"write lock 5", 0, 0x01},  {"write lock 2", 0, 0x02},
      {"write lock 3", 0, 0x04},  {"write lock", 0, 0x07},  // every bit the chip has
      {"write lock x", -1, 0x00},                           // no bit number: nothing is burnt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    sim.eraseChip();
    window.errors.clear();
    EXPECT_EQ(run("set noask\n" + c.line + "\n"), c.result);
    ASSERT_NE(sim.chipState(), nullptr);
    EXPECT_EQ(sim.chipState()->lockBits, c.lockBits);
    EXPECT_EQ(window.errors.size(), c.result != 0 ? 1u : 0u);
  }
}

TEST_F(CommandFileTest, ProtectAndUnprotectTheM29fFlashes) {
  EXPECT_EQ(run("set type AM29F010\nset noask\nprotect\n"), 0);
  ASSERT_NE(sim.chipState(), nullptr);
  EXPECT_NE(sim.chipState()->protectedSectors, 0u);
  // Neither the type nor "set noask" is repeated; both carry over from the run before.
  EXPECT_EQ(run("unprotect\n"), 0);
  EXPECT_EQ(sim.chipState()->protectedSectors, 0u);
  EXPECT_EQ(ui.progressTitles, (std::vector<std::string>{"Setting write protection", "Unprotecting PROM"}));
}

TEST_F(CommandFileTest, LinesThatCannotRunAbortWithTheirMessage) {
  struct Case {
    std::string device, line, error;
  };
  const Case cases[] = {
      {"27C256", "erase", "Invalid operation erase for 27C256"},
      {"27C256", "ERASE", "Invalid operation erase for 27C256"},
      {"27C256", "protect", "Invalid operation protect for 27C256"},
      {"27C256", "unprotect", "Invalid operation unprotect for 27C256"},
      {"155RE3", "ident", "Invalid operation ident for 155RE3"},
      {"27C256", "frobnicate 1", "Bad command:frobnicate 1"},
      {"27C256", "set", "Bad command:set"},
      {"27C256", "set colour 3", "Bad command:set colour 3"},
      {"27C256", "set addr", "Bad command:set addr"},
      {"27C256", "set size x100", "Bad command:set size x100"},
      // A number ends at a blank: "0x4000" is not 0.
      {"27C256", "SET ADDR 0X4000", "Bad command:set addr 0x4000"},
      {"27C256", "set size 16k", "Bad command:set size 16k"},
      {"27C256", "set addr +12abc", "Bad command:set addr +12abc"},
      {"27C256", "write lock 1,2", "Bad command:write lock 1,2"},
      {"27C256", "Load", "Bad command:load"},
      {"27C256", "save", "Bad command:save"},
      {"27C256", "load_encr", "Bad command:load_encr"},
      {"27C256", "load_key  ", "Bad command:load_key  "},
      {"27C256", "set type", "Bad command:set type"},
      {"27C256", "set type 27C999", "Unknown type: 27c999"},
      // The name ends at its blank.
      {"27C256", "set type 87C251SB A", "Unknown type: 87c251sb"},
      {"27C256", "set addr 40000\nread", "Address 40000 is outside 27C256"},
      // The first address behind the device is outside it too.
      {"27C256", "set addr 32768\nwrite", "Address 32768 is outside 27C256"},
      {"27C256", "set addr 32768\ncompare", "Address 32768 is outside 27C256"},
      {"2716", "set addr 2048\nload image.bin", "Address 2048 is outside 2716"},
      {"27C256", "set addr -1\ncompare", "Address -1 is outside 27C256"},
  };
  write("image.bin", pattern(2048));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    window.lines.clear();
    window.errors.clear();
    EXPECT_EQ(run("set type " + c.device + "\n" + c.line + "\nrem not reached\n"), -1);
    EXPECT_EQ(window.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(window.lines.back(), kAborted);
    std::string last = c.line.substr(c.line.rfind('\n') + 1);
    for (char& ch : last) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(window.lines.end()[-2], last);
  }
  EXPECT_TRUE(ui.progressTitles.empty());  // none of them reached the programmer
}

TEST_F(CommandFileTest, RangesStopAtTheEndOfTheDevice) {
  const std::string image = pattern(k27C256);
  write("image.bin", image);
  ASSERT_EQ(run(kFiveLines), 0);
  buffer.buf_fill(0, k27C256, 0xFF, 0);
  ui.progress.clear();
  EXPECT_EQ(run("set addr 32000\nread\n"), 0);
  // 768 bytes in three blocks, not a device's worth behind the device.
  EXPECT_EQ(ui.progress, (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(bufferBytes(31999, 2), (std::vector<uint8_t>{0xFF, static_cast<uint8_t>(image[32000])}));
  EXPECT_EQ(changes.back(), (Changed{Change::Read, ""}));

  // A device change sets the range back to the whole device.
  EXPECT_EQ(run("set addr 5\nset size 7\nset type 2716\n"), 0);
  EXPECT_EQ(interpreter.start_address(), 0);
  EXPECT_EQ(interpreter.size(), 2048);
  // A sign is taken; beyond 32 bits numbers stop at the limit.
  EXPECT_EQ(run("set addr +12\nset size 99999999999\n"), 0);
  EXPECT_EQ(interpreter.start_address(), 12);
  EXPECT_EQ(interpreter.size(), 2147483647);

  // The last address of the device is still inside it.
  EXPECT_EQ(run("set type 27c256\nset addr 32767\nset size 1\nread\n"), 0);
  EXPECT_EQ(bufferBytes(32767, 1), (std::vector<uint8_t>{static_cast<uint8_t>(image[32767])}));
}

TEST_F(CommandFileTest, AFileThatCannotBeReadIsNotRunToItsEnd) {
  RecordingFileErrors errors;
  // Differs from the fixture's interpreter only in where file errors go: a recorder stands in
  // place of the link, so the codes can be checked. Window and host are shared.
  CommandFile reader{{ops, files, dev, settings, errors, kOpsTextsEn}, window, *this};
  // "write lock 1" cut short would burn every secret bit.
  selectDevice(*findDeviceByName("AT89C51"));
  // The text breaks off inside the second line, before any newline. That partial line must be
  // neither shown nor run. cut is declared before the stream that reads from it, so it is
  // destroyed later.
  FailingFile cut("set noask\nwrite lock");
  FileStream f(cut.open());
  ASSERT_TRUE(static_cast<bool>(f));
  EXPECT_EQ(reader.run_command_file(&f), -1);
  EXPECT_EQ(errors.codes, std::vector<int>{3});
  EXPECT_EQ(window.lines, (std::vector<std::string>{"set noask", kAborted}));
  EXPECT_EQ(sim.chipState(), nullptr);  // the programmer was never asked

  // A directory opens as a stream whose first read fails.
  FileStream dir(std::fopen(scratch.path().c_str(), "rb"));
  ASSERT_TRUE(static_cast<bool>(dir));
  window.lines.clear();
  EXPECT_EQ(reader.run_command_file(&dir), -1);
  EXPECT_EQ(window.lines, std::vector<std::string>{kAborted});
  // A null stream is allowed and counts as a failed run.
  EXPECT_EQ(reader.run_command_file(nullptr), -1);
}

}  // namespace
}  // namespace rz::test
