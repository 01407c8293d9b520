// Programming a chip in a real terminal: the built rezoz-en against the
// built-in simulator, from choosing the device to the chip refusing an image
// it can no longer take.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/device_table.h"
#include "testing/scratch_directory.h"
#include "tmux_session.h"

namespace rz::test {
namespace {

namespace fs = std::filesystem;

// One Intel HEX data record of 16 bytes at address 0, then the end record.
std::string hexImage(const uint8_t (&bytes)[16]) {
  char line[64];
  // Starts at the record's length byte, 16. The address and type bytes also belong to the checksum
  // but are zero here.
  unsigned sum = 16;
  int n = std::snprintf(line, sizeof line, ":10000000");
  for (uint8_t b : bytes) {
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%02X", b);
    sum += b;
  }
  // The checksum brings the sum of all record bytes to 0 modulo 256. For F0 to FF the sum is
  // 0xF88, giving 0x100 - 0x88 = 78. Sixteen bytes of 0F sum to 0x100 with the length, and the
  // outer mask then turns 0x100 into 00, keeping it at two digits.
  std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
  return std::string(line) + ":00000001FF\n";
}

// Index of the name among the devices that match category 2, or -1 if it is not there. It equals
// the number of Down presses from the first entry.
int positionInEproms(const char* name) {
  int n = 0;
  for (int i = 0; i < static_cast<int>(deviceTable().size()); ++i) {
    if (!deviceMatches(i, 2, 0)) continue;
    if (std::strcmp(deviceTable()[static_cast<size_t>(i)].name, name) == 0) return n;
    ++n;
  }
  return -1;
}

TEST(ProgramEndToEnd, ProgramCompareThenAConflictingImage) {
  ScratchDirectory dir;
  uint8_t first[16], second[16];
  for (int i = 0; i < 16; ++i) {
    // Programming an EPROM only turns ones into zeros. Byte 0 becomes F0, so the 0F of the second
    // image would need its low four bits set again; byte 15 stays FF and could still take 0F.
    first[i] = static_cast<uint8_t>(0xF0 + i);
    second[i] = 0x0F;  // needs bits back that the first image programmed
  }
  dir.write("first.hex", hexImage(first));
  dir.write("second.hex", hexImage(second));

  TmuxSession s({.command = {std::string(REZOZ_BINARY_DIR) + "/rezoz-en"},
                 .env = {{"REZOZ_COM1", "sim:fast"}},
                 .workdir = dir.str()});
  ASSERT_TRUE(s.waitForAnyText("Universal programmer")) << s.screenDump();
  s.sendKeys({"Escape"});

  // Device, EPROM, ALL, then down the list to 27C256.
  const int position = positionInEproms("27C256");
  // Must be checked before the cast to size_t below, where -1 would become a huge count.
  ASSERT_GT(position, 0);
  s.sendKeys({"M-d", "e", "a"});
  ASSERT_TRUE(s.waitForAnyText("27C256")) << s.screenDump();
  std::vector<std::string> downs(static_cast<size_t>(position), "Down");
  s.sendKeys(downs);
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForText(1, 60, " Device 27C256 ")) << s.screenDump();

  // The two files have different names, so the final wait cannot be satisfied by the name left
  // from the previous load.
  auto load = [&](const std::string& name) {
    s.sendKeys({"F3"});
    ASSERT_TRUE(s.waitForAnyText("TAB - Select file format")) << s.screenDump();
    s.sendText(name);
    s.sendKeys({"Tab"});  // Intel HEX
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForText(1, 8, name)) << s.screenDump();
  };
  // Stops after the confirmation, since one run is expected to finish and the other to end in an
  // error box.
  auto program = [&] {
    s.sendKeys({"F6"});
    ASSERT_TRUE(s.waitForAnyText("Write to PROM; Are you sure ?")) << s.screenDump();
    s.sendKeys({"y"});
  };

  load("first.hex");
  program();
  ASSERT_TRUE(s.waitForTextGone("Programming PROM")) << s.screenDump();
  // The comparison shows that the chip really holds the first image; the conflict below depends on
  // that.
  s.sendKeys({"F7"});
  EXPECT_TRUE(s.waitForAnyText(" No difference found ")) << s.screenDump();
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForTextGone("Comparing with PROM")) << s.screenDump();

  // Without erasing, the chip cannot take bits back.
  load("second.hex");
  program();
  ASSERT_TRUE(s.waitForAnyText("Programming PROM")) << s.screenDump();
  // Either message counts as a refusal, so the rows are searched here for both. With 200 rounds
  // and 50 ms between them, the chip gets at least 10 seconds to refuse.
  bool refused = false;
  for (int i = 0; i < 200 && !refused; ++i) {
    for (const std::string& row : s.capture())
      refused |=
          row.find(" PROM is not clear ") != std::string::npos || row.find(" Can't write PROM ") != std::string::npos;
    if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(refused) << s.screenDump();
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForTextGone("Programming PROM")) << s.screenDump();
  // Buffer and chip still conflict, so the separate write-possibility test must come to the same
  // verdict.
  s.sendKeys({"F9"});
  EXPECT_TRUE(s.waitForAnyText(" Writing 27C256 is not possible ")) << s.screenDump();
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForTextGone("Testing on write possibility")) << s.screenDump();

  s.sendKeys({"M-x"});
  ASSERT_TRUE(s.waitForAnyText("Exit programmer ?")) << s.screenDump();
  s.sendKeys({"y"});
  std::optional<PaneExit> e = s.waitForExit();
  // Fatal on purpose: the next line reads through the optional, which must hold a value.
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->status, 0);
}

}  // namespace
}  // namespace rz::test
