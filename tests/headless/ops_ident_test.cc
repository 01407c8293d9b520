// Identification windows per family, with the replies of the simulator.
#include <gtest/gtest.h>

#include <cstdio>

#include "headless/ops_fixture.h"
#include "sim/chip_model.h"

namespace rz::test {
namespace {

// The ID window's lines (inside columns from the text origin), stopped at
// its key wait.
std::vector<std::string> identLines(OpsHarness& t) {
  // No key is scripted here, so the operation stops with its window still open and run() returns
  // -99. A caller must not queue an answer first, or the window would be gone before it is read.
  EXPECT_EQ(t.run([](Operations& o) { return o.op_ident(); }), -99);
  const Tui::WindowRecord& w = t.app().tui().currentWindow();
  std::vector<std::string> lines;
  for (int r = w.top + 1; r < w.bottom; ++r) {
    // Text starts two columns right of the left border; the width of right - left - 2 ends it just
    // inside the right one.
    std::string s = t.h.text(r, w.left + 2, w.right - w.left - 2);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    lines.push_back(s);
  }
  EXPECT_EQ(t.h.text(w.top, w.left + 11, 10), " ID bytes ");
  return lines;
}

using Lines = std::vector<std::string>;

TEST(OpsIdent, MemoryAndMicrocontrollerLayouts) {
  struct Case {
    const char* device;
    // Changes the simulated chip before it is identified; null leaves it as the simulator made it.
    void (*prepare)(ChipState&);
    Lines lines;
  } cases[] = {
      {"AT89C51", nullptr, {"Manufacturer code: 1EH", "Device code: 51H,FFH"}},
      {"AT89S8252",
       [](ChipState& c) {
         // 5 is binary 101: bits 0 and 2 are set, so the window shows ON, OFF, ON.
         c.lockBits = 5;  // LB1 and LB3
         c.config[0] = 0x5A;
       },
       {"Manufacturer code: 1EH", "Device code: 72H", "LB1 ON, LB2 OFF, LB3 ON", "Config0: 5AH"}},
      {"87C196KB", nullptr, {"Signature Word: 8796H", "Program Vcc: 0CH", "Program Vpp: 05H"}},
  };
  for (const Case& c : cases) {
    OpsHarness t(c.device);
    if (c.prepare) c.prepare(t.chip());
    EXPECT_EQ(identLines(t), c.lines) << c.device;
    EXPECT_EQ(t.framesOf(CMD_SET_ADDRESS).back().address(), 0x800000u);
  }
}

TEST(OpsIdent, AnyOtherLayoutShowsTheFirstTwoBytes) {
  OpsHarness t("27C256");
  // The expected codes come from the simulated chip itself, so the test holds only the layout
  // fixed.
  const auto& sig = t.h.sim.chip()->signature;  // whichever chip the simulator models for the key
  char expected[2][40];
  std::snprintf(expected[0], sizeof expected[0], "Manufacturer code: %02XH", sig[0]);
  std::snprintf(expected[1], sizeof expected[1], "Device code:       %02XH", sig[1]);
  EXPECT_EQ(identLines(t), (Lines{expected[0], expected[1]}));
}

TEST(OpsIdent, Kind5CopiesTheConfigurationBytes) {
  OpsHarness t("AT89S8252");
  t.chip().config[0] = 0x5A;
  t.chip().config[3] = 0xA5;
  t.answer(key::Enter);
  // With Enter scripted the operation runs to its end and returns 0, and the configuration bytes
  // read from the chip stay in the device state.
  EXPECT_EQ(t.ops().op_ident(), 0);
  EXPECT_EQ(t.dev().config_image[0], 0x5A);
  EXPECT_EQ(t.dev().config_image[3], 0xA5);
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.h.speaker.tones.size(), 1u);  // the beep before the key
}

TEST(OpsIdent, LogicDeviceLayoutsReadOverTheLink) {
  OpsHarness ep("EP610");
  EXPECT_EQ(identLines(ep), (Lines{"EP610 95 RevID 02H", "Device designator F3H", "Algorithm designator CFH"}));

  OpsHarness atf("ATF16V8");
  EXPECT_EQ(identLines(atf), (Lines{"Manufacturer ID:", "  HEX:41544D454C202020", "ASCII:ATMEL   RE",
                                    "User row:", "  HEX:52455A4F5A53494D", "ASCII:REZOZSIM\xFF\xFF"}));

  OpsHarness palce("PALCE16V8H");
  EXPECT_EQ(identLines(palce),
            (Lines{"Manufacturer ID: 41H", "User row:", "  HEX:52455A4F5A53494D", "ASCII:REZOZSIM\xFF\xFF"}));
}

TEST(OpsIdent, UnprintableBytesShowAsDotsAndAnUnendedSignatureIsCut) {
  OpsHarness atf("ATF16V8");
  ChipModel m = chipModelFor(deviceTable()[static_cast<size_t>(*findDeviceByName("ATF16V8"))], nullptr);
  m.signature = {0x01, 'A', 0x7F, 'B', 0, 0, 0, 0, 'u', 's', 'e', 'r', 0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0, 0};
  // The altered model has to be in the socket before the identification reads it.
  atf.h.sim.insert(m);
  Lines lines = identLines(atf);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "  HEX:01417F4200000000");
  // 0x01, 0x7F and the four zeros become dots, and the last two columns again run on into the user
  // row.
  EXPECT_EQ(lines[2], "ASCII:.A.B....us");
  EXPECT_EQ(lines[4], "  HEX:757365720F0F0F0F");
  // The zero at byte 16 ends this text after eight characters, which leaves two blanks in front.
  EXPECT_EQ(lines[5], "ASCII:  user....");  // right-aligned in its 10 columns

  OpsHarness ep("EP610");
  m = chipModelFor(deviceTable()[static_cast<size_t>(*findDeviceByName("EP610"))], nullptr);
  for (size_t i = 0; i < 20; ++i) m.signature[i] = static_cast<uint8_t>('A' + i);
  ep.h.sim.insert(m);
  // No zero ends the name, so it is cut after eight letters, A to H. The revision is byte 9: 'A' +
  // 9 is 'J', 4AH.
  EXPECT_EQ(identLines(ep).at(0), "ABCDEFGH RevID 4AH");
}

// Each layout's whole window, with the simulator's replies: the height and
// every line, blank lines included.
TEST(OpsIdent, EveryLayoutsWholeWindow) {
  const struct {
    const char* device;
    Lines lines;
  } cases[] = {
      // The logic subsystem's record: device and maker words, the maker only
      // with more than one ident byte.
      {"85C22V10", {"Device code: 0A6H", "Manufacturer code: 089H"}},
      {"EP300", {"Device code: 04CH"}},
      // PLD signatures: the EP910 text stands alone; the EPM7064 types show
      // their programming data.
      {"EP910", {"EP910 87", "Device designator F7H", "Algorithm designator EFH"}},
      {"EPM7064LC44",
       {"EPM7064  RevID 02H", "Bulk erase time     100 ms", "Programming time    22  ms",
        "Programming voltage 12.00 v"}},
      // 8751 type with four ident bytes: lock bits and two configuration lines.
      {"87C251SA",
       {"Manufacturer code: 89H", "Device code: DAH,1CH,86H", "LB1 OFF, LB2 OFF, LB3 OFF", "Config0: FFH",
        "Config1: FFH"}},
      // Configuration pairs size the window of a layout that fills two lines.
      {"573RF3", {"Manufacturer code: 75H", "Device code:       B5H", "", "", ""}},
      // A fuse-map type without an ident list, and the PLM: the codes.
      {"PAL16L8", {"Manufacturer code: 97H"}},
      {"556RT1", {"Manufacturer code: 75H"}},
  };
  for (const auto& c : cases) {
    OpsHarness t(c.device);
    EXPECT_EQ(identLines(t), c.lines) << c.device;
  }
}

TEST(OpsIdent, FromTheCommandsMenuWhenTheDeviceHasIdentBytes) {
  OpsHarness t("27C256");
  // Sets the disabled flags for the current device, so it has to run before the flag is checked.
  t.app().enableMenuItems();
  EXPECT_FALSE(t.app().commandsMenu.items[13].itemFlags & kItemDisabled);
  t.answer(key::Enter);
  // Calls the item's handler directly, without walking the menu; the Enter queued above closes the
  // window it opens.
  t.app().commandsMenu.items[13].handler();
  EXPECT_EQ(t.windows(), 0);
  EXPECT_EQ(t.count(CMD_READ_BLOCK), 1);
}

}  // namespace
}  // namespace rz::test
