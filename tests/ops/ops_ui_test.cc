// The operations with no screen at all: what they show and ask goes through
// their UI port, here a recording one, to the in-process simulator.
#include <gtest/gtest.h>

#include <cstdio>

#include <numeric>
#include <vector>

#include "buffer/buffer_store.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "headless/harness.h"
#include "link/link.h"
#include "ops/device_setup.h"
#include "ops/operations.h"
#include "ops/parameters.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "texts/link_texts.h"
#include "texts/ops_texts.h"
#include "texts/params_texts.h"

namespace rz::test {
namespace {

// Size of the chip in bytes: 256 Kbit / 8. The operations run from 0 to this end, and fillBuffer
// stops at it.
constexpr int32_t k27C256 = 32768;

// Members are built in the order they are declared, and later ones are given earlier ones: sim
// goes to ports, ports, ui and dev go to link, link goes to buffer, and ops comes last. Keep that
// order when adding a member. link, params and ops are given the same ui, so a test finds there
// what any of them showed or asked.
class OpsWithoutScreen : public ::testing::Test {
 protected:
  OpsWithoutScreen() {
    // The link gets its parameter block through this callback. It captures this, so row() and dev
    // are read as they stand at the time of the call, and out must have room for kParamBlockSize
    // bytes.
    link.setParameterBlockBuilder([this](uint8_t* out) {
      return params.build_parameter_block(std::span<uint8_t, kParamBlockSize>(out, kParamBlockSize), dev,
                                          {.parameterKey = row().parameterKey, .pldType = -1, .switchFuseLayout = {}});
    });
    // EXPECT is used because the ASSERT macros return from the function and so cannot stand in a
    // constructor.
    EXPECT_EQ(device_setup(row(), dev, settings, buffer, ui, kOpsTextsEn), 0);
    link.driver().link_port_init();
    // Drops whatever the setup recorded, so that the counts in a test start from nothing.
    forget();
  }
  const DeviceRecord& row() const { return deviceTable()[static_cast<size_t>(index)]; }

  void setBuffer(int32_t address, uint8_t value) {
    buffer.buf_read(address, 1);
    buffer.workArea()[0] = value;
    buffer.buf_write(address, 1);
  }
  uint8_t bufferAt(int32_t address) {
    buffer.buf_read(address, 1);
    return buffer.workArea()[0];
  }
  // Fills the buffer one window at a time through the work area. value is given the absolute
  // address a + i, not the offset in the window, and as a plain function pointer it takes only
  // lambdas without captures. The end has to be a multiple of window_size, or the last window
  // would run past it.
  void fillBuffer(uint8_t (*value)(int32_t)) {
    for (int32_t a = 0; a < k27C256; a += dev.window_size) {
      buffer.buf_read(a, dev.window_size);
      for (int i = 0; i < dev.window_size; ++i) buffer.workArea()[i] = value(a + i);
      buffer.buf_write(a, dev.window_size);
    }
  }
  // A fresh record for the next operation.
  void forget() { ui = RecordingUi{}; }
  static std::vector<int> oneToHundred() {
    std::vector<int> v(100);
    std::iota(v.begin(), v.end(), 1);
    return v;
  }

  ScratchDirectory scratch;
  int index = *findDeviceByName("27C256");
  ProgrammerSim sim{deviceTableResolver()};
  SimPortOpener ports{sim};
  FakeClock clock;
  Settings settings;
  DeviceState dev;
  RecordingUi ui;
  Link link{settings, clock, ports, ui, kLinkTextsEn, dev};
  BufferStore buffer{dev, settings, link, scratch.path().string()};
  ParamStore params{kParamsTextsEn, ui};
  Operations ops{ui,       link,        buffer,       dev,
                 settings, kOpsTextsEn, kLinkTextsEn, [this]() -> const DeviceRecord& {
                   return row(); }};
};

TEST_F(OpsWithoutScreen, ProgramAndReadShowTheirProgressAndEnd) {
  // a * 7 alone repeats every 256 bytes; adding the page number a >> 8 makes neighbouring pages
  // differ, so data landing in the wrong page would show.
  fillBuffer([](int32_t a) { return static_cast<uint8_t>(a * 7 + (a >> 8)); });
  ASSERT_EQ(ops.op_program(0, k27C256), 0);
  EXPECT_EQ(ui.questions, std::vector<std::string>{"Write to PROM; Are you sure ?"});
  EXPECT_EQ(ui.progressTitles, (std::vector<std::string>{"Programming PROM", "Verifying PROM"}));
  EXPECT_EQ(ui.progressLines, std::vector<std::string>{"27C256"});
  std::vector<int> twice = oneToHundred();
  twice.insert(twice.end(), twice.begin(), twice.end());
  EXPECT_EQ(ui.progress, twice);  // the write, then the verify from an empty bar
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.progressWindows(), 0);

  // Wipes the pattern from the buffer, so that the byte checked after the read can only have come
  // from the chip.
  fillBuffer([](int32_t) -> uint8_t { return 0xFF; });
  settings.noVerify = 1;
  forget();
  ASSERT_EQ(ops.op_read(0, k27C256), 0);
  // 0x1234 * 7 + 0x12 is 32638, whose low byte is 0x7E.
  EXPECT_EQ(bufferAt(0x1234), static_cast<uint8_t>(0x1234 * 7 + 0x12));
  EXPECT_EQ(ui.progressTitles, std::vector<std::string>{"Reading PROM"});
  EXPECT_EQ(ui.progress, oneToHundred());
  // 128 blocks: Esc is looked for at every eighth block and at each of the
  // hundred percentages drawn.
  EXPECT_EQ(ui.cancelChecks, 128 / 8 + 100);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ui.progressWindows(), 0);
}

TEST_F(OpsWithoutScreen, DifferenceLinesAreWrittenAsPrintfWritesTheirText) {
  // The chip is blank; two bytes of the buffer are not.
  setBuffer(0x1234, 0x5A);
  setBuffer(0x1235, 0x07);
  struct Case {
    uint16_t displayMode;
    unsigned long address;
    unsigned buffer, device;
  };
  // Bit 2 of the mode pairs bytes into words, low byte first: 0x5A at 0x1234 and 0x07 at 0x1235
  // make 0x075A, against 0xFFFF from the blank chip. The address shown stays a byte address.
  for (const Case& c : {Case{1, 0x1234, 0x5A, 0xFF}, Case{0, 0x1234, 0x5A, 0xFF}, Case{5, 0x1234, 0x075A, 0xFFFF},
                        Case{4, 0x1234, 0x075A, 0xFFFF}}) {
    settings.display_mode = c.displayMode;
    forget();
    EXPECT_EQ(ops.op_compare(0, k27C256), -1);
    ASSERT_EQ(ui.differenceLists.size(), 2u) << c.displayMode;
    const std::vector<std::string>& entries = ui.differenceLists[0].entries;
    ASSERT_FALSE(entries.empty());
    char want[64];
    // Bits 2 and 0 pick the format: modes 0, 1, 4 and 5 take entries 0, 1, 2 and 3.
    std::snprintf(want, sizeof want, kOpsTextsEn.differenceLine[(c.displayMode & 4 ? 2 : 0) + (c.displayMode & 1)],
                  c.address, c.buffer, c.device);
    EXPECT_EQ(entries[0], want) << c.displayMode;
  }
}

TEST_F(OpsWithoutScreen, EscDuringATransferEndsItWithTheWindowClosed) {
  ui.escAfterUpdates = 10;
  EXPECT_EQ(ops.op_read(0, k27C256), -1);
  EXPECT_EQ(ui.progress.size(), 10u);
  EXPECT_EQ(ui.progressWindows(), 0);
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(ui.messages.empty());

  forget();
  // Set after forget(), which replaces the whole recording port and with it any answer or Esc
  // setting made before.
  ui.answerYes = false;
  EXPECT_EQ(ops.op_program(0, k27C256), -1);  // declined: nothing opened
  EXPECT_TRUE(ui.progressTitles.empty());
}

TEST_F(OpsWithoutScreen, CompareListsTheDifferencesPageByPage) {
  settings.noVerify = 1;
  fillBuffer([](int32_t a) { return static_cast<uint8_t>(a); });
  ASSERT_EQ(ops.op_program(0, k27C256), 0);

  forget();
  EXPECT_EQ(ops.op_compare(0, k27C256), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Info);
  EXPECT_EQ(ui.messages[0].text, "No difference found");
  EXPECT_TRUE(ui.differenceLists.empty());

  // The chip holds the low byte of each address, so the inverted bytes differ at all 20 places: at
  // 0x113 the buffer gets 0xEC against 0x13.
  for (int32_t i = 0; i < 20; ++i) setBuffer(0x100 + i, static_cast<uint8_t>(~(0x100 + i)));
  forget();
  EXPECT_EQ(ops.op_compare(0, k27C256), -1);
  EXPECT_TRUE(ui.messages.empty());
  // Sixteen make a page; the rest is shown once the compare has passed them
  // by 512 bytes; the final page tells the total.
  ASSERT_EQ(ui.differenceLists.size(), 3u);
  const RecordingUi::DifferenceList& page = ui.differenceLists[0];
  EXPECT_EQ(page.total, 16u);
  EXPECT_EQ(page.heading, "16 difference's:");
  ASSERT_EQ(page.entries.size(), 16u);
  EXPECT_EQ(page.entries[0], "Addr:00100 Buffer:FF PROM:00");
  EXPECT_EQ(page.entries[15], "Addr:0010F Buffer:F0 PROM:0F");
  EXPECT_EQ(page.closing, "Press key for more; ESC - cancel");
  EXPECT_TRUE(page.first);
  EXPECT_FALSE(page.final);
  const RecordingUi::DifferenceList& rest = ui.differenceLists[1];
  EXPECT_EQ(rest.heading, "20 difference's:");
  // 20 differences less the 16 of the first page leave 4, at 0x110 to 0x113. The heading counts
  // all found so far, not those on this page.
  ASSERT_EQ(rest.entries.size(), 4u);
  EXPECT_EQ(rest.entries[3], "Addr:00113 Buffer:EC PROM:13");
  EXPECT_FALSE(rest.first);
  EXPECT_FALSE(rest.final);
  const RecordingUi::DifferenceList& last = ui.differenceLists[2];
  EXPECT_EQ(last.total, 20u);
  EXPECT_TRUE(last.heading.empty());
  EXPECT_TRUE(last.entries.empty());
  EXPECT_EQ(last.closing, "Total of 20 differences found");
  EXPECT_TRUE(last.final);
  EXPECT_EQ(ui.progressWindows(), 0);

  // Esc in the first list stops the compare there.
  forget();
  ui.escAtList = 1;
  EXPECT_EQ(ops.op_compare(0, k27C256), -1);
  EXPECT_EQ(ui.differenceLists.size(), 1u);
  EXPECT_EQ(ui.progressWindows(), 0);
}

}  // namespace
}  // namespace rz::test
