// Print buffer in the running program: the listing's layouts and pages, and
// its three targets (a file, the screen as "con", the print command as "prn").
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/device_table.h"
#include "headless/environment_scope.h"
#include "headless/harness.h"

namespace rz::test {
namespace {

std::string rule(int n) { return std::string(static_cast<size_t>(n), '-'); }

// Bytes 0, 1, 2 ... as the image file of a device.
std::string countingBytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i);
  return s;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  return lines;
}

// The device, its image loaded from a file of counting bytes, and the
// display mode (bit 0 hexadecimal).
void start(Headless& h, const char* device, size_t imageBytes, uint16_t displayMode = 1) {
  h.app->currentDeviceIndex = *findDeviceByName(device);
  h.app->settings.display_mode = displayMode;
  h.press(key::Esc);
  if (imageBytes == 0) return;
  h.scratch.write("image.bin", countingBytes(imageBytes));
  h.press(key::F3).type("image.bin").press(key::Enter);
}

// File, Print buffer, the target's name; "prn" and "con" are confirmed.
Headless& printTo(Headless& h, const std::string& target) {
  h.press(key::AltF).type("p").type(target).press(key::Enter);
  if (target == "prn" || target == "con") h.type("y");
  return h;
}

// A print command in a directory of its own, for PATH to find.
std::string fakeCommand(const Headless& h, const std::string& name, const std::string& body) {
  const std::string dir = h.scratch.file("bin");
  mkdir(dir.c_str(), 0700);
  const std::string path = dir + "/" + name;
  std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body << "\n";
  chmod(path.c_str(), 0700);
  return dir;
}

// The listing of the 32-byte 155RE3 loaded with bytes 0-31, in hexadecimal bytes.
std::string prom32Listing() {
  std::string s =
      "\n" + rule(60) + "\n|  addr  | 0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  |\n|" + rule(58) + "|\n";
  s += "| 000000 | 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F |\n";
  s += "| 000010 | 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F |\n";
  return s + rule(60) + "\n";
}

TEST(Print, A32BytePromInHexBytesIsOnePageInAFile) {
  Headless h;
  start(h, "155RE3", 32);
  printTo(h, "list.txt");
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.scratch.read("list.txt"), prom32Listing());
  // The progress window has gone; the File menu stays open.
  EXPECT_EQ(h.app->tui().openWindowCount(), 1);
  EXPECT_FALSE(h.screenHas("Printing buffer"));
}

TEST(Print, TheFourLayouts) {
  struct Case {
    const char* device;
    size_t bytes;
    uint16_t mode;
    std::string head, firstLine, lastLine;
  };
  const Case cases[] = {
      {"155RE3", 32, 1, "|  addr  | 0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  |",
       "| 000000 | 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F |",
       "| 000010 | 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F |"},
      {"155RE3", 32, 0, "|  addr    | 00  01  02  03  04  05  06  07  10  11  12  13  14  15  16  17  |",
       "| 00000000 | 000 001 002 003 004 005 006 007 010 011 012 013 014 015 016 017 |",
       "| 00000020 | 020 021 022 023 024 025 026 027 030 031 032 033 034 035 036 037 |"},
      // 16-bit words, little-endian from the image file.
      {"87C196KB", 8192, 1, "|  addr  |   0    2    4    6    8    A    C    E  |",
       "| 002000 | 0100 0302 0504 0706 0908 0B0A 0D0C 0F0E |", "| 003ff0 | F1F0 F3F2 F5F4 F7F6 F9F8 FBFA FDFC FFFE |"},
      {"87C196KB", 8192, 0, "|  addr    |    00     02     04     06     10     12     14     16  |",
       "| 00020000 | 000400 001402 002404 003406 004410 005412 006414 007416 |",
       "| 00037760 | 170760 171762 172764 173766 174770 175772 176774 177776 |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.mode & 1 ? " hex" : " octal"));
    Headless h;
    start(h, c.device, c.bytes, c.mode);
    printTo(h, "list.txt");
    EXPECT_EQ(h.run(), -1);
    const std::vector<std::string> lines = linesOf(h.scratch.read("list.txt"));
    ASSERT_GE(lines.size(), 6u);
    const size_t width = c.head.size();
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], rule(static_cast<int>(width)));
    EXPECT_EQ(lines[2], c.head);
    EXPECT_EQ(lines[3], "|" + rule(static_cast<int>(width) - 2) + "|");
    EXPECT_EQ(lines[4], c.firstLine);
    EXPECT_EQ(lines[lines.size() - 2], c.lastLine);
    EXPECT_EQ(lines.back(), rule(static_cast<int>(width)));
  }
}

TEST(Print, An87C196KBListsItsImageInPagesOf1024Bytes) {
  Headless h;
  start(h, "87C196KB", 8192);
  printTo(h, "list.txt");
  EXPECT_EQ(h.run(), -1);
  const std::string text = h.scratch.read("list.txt");
  std::vector<std::string> addresses;
  int heads = 0, formFeeds = 0;
  for (const std::string& line : linesOf(text)) {
    if (line.rfind("| 00", 0) == 0) addresses.push_back(line.substr(2, 6));
    if (line.find("addr") != std::string::npos) ++heads;
  }
  for (char c : text) formFeeds += c == '\f';
  ASSERT_EQ(addresses.size(), 512u);
  EXPECT_EQ(addresses.front(), "002000");
  EXPECT_EQ(addresses.back(), "003ff0");
  EXPECT_EQ(heads, 8);
  EXPECT_EQ(formFeeds, 7);
  // A page ends with its rule, and the next starts with a line feed and a form feed.
  const std::string pageEnd = "| 0023f0 | F1F0 F3F2 F5F4 F7F6 F9F8 FBFA FDFC FFFE |\n" + rule(52) + "\n\n\f" + rule(52);
  EXPECT_NE(text.find(pageEnd), std::string::npos);
}

// The ROM editor's block print: partial first and last lines, blanks where
// the block does not reach.
TEST(Print, TheEditorsBlockPrintListsTheBlock) {
  Headless h;
  start(h, "27C256", 32768);
  auto goTo = [&](const char* address) { h.press(key::alt('G')).type(address).press(key::Enter); };
  h.press(key::AltE);
  goTo("5");
  h.press(key::F4).type("b");
  goTo("24");
  h.press(key::F4).type("e");
  h.press(key::F4).type("p").type("block.txt").press(key::Enter);
  EXPECT_EQ(h.run(), -1);
  const std::vector<std::string> lines = linesOf(h.scratch.read("block.txt"));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], "| 000000 |                05 06 07 08 09 0A 0B 0C 0D 0E 0F |");
  EXPECT_EQ(lines[5], "| 000010 | 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F |");
  EXPECT_EQ(lines[6], "| 000020 | 20 21 22 23 24                                  |");
  EXPECT_EQ(lines[7], rule(60));
  EXPECT_TRUE(h.screenHas(" ROM Editor "));  // back in the editor
}

TEST(Print, ConShowsTheListingAndWaitsForAKey) {
  Headless h;
  start(h, "155RE3", 32);
  printTo(h, "con");
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.text(0), std::string(80, ' '));
  EXPECT_EQ(h.text(1, 0, 60), rule(60));
  EXPECT_EQ(h.text(4, 0, 60), "| 000000 | 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F |");
  EXPECT_EQ(h.text(6, 0, 60), rule(60));
  EXPECT_EQ(h.text(7), std::string(80, ' '));
}

TEST(Print, ConAbortedWithEscRestoresTheScreen) {
  // The screen to come back to: the File menu at Print buffer.
  Headless before;
  start(before, "27C256", 32768);
  before.press(key::AltF).type("p").press(key::Esc);
  EXPECT_EQ(before.run(), -1);

  Headless h;
  start(h, "27C256", 32768);
  printTo(h, "con").press(key::Esc);
  EXPECT_EQ(h.run(), -1);
  EXPECT_EQ(h.keys.remaining(), 0u);
  EXPECT_TRUE(h.app->tui().cells().cells() == before.app->tui().cells().cells());
  EXPECT_EQ(h.app->tui().openWindowCount(), 1);
}

TEST(Print, PrnPipesToTheFirstPrintCommandOnThePath) {
  for (const char* name : {"lpr", "lp"}) {
    SCOPED_TRACE(name);
    Headless h;
    const std::string out = h.scratch.file("printed");
    EnvironmentScope path("PATH", fakeCommand(h, name, "cat > \"" + out + "\""));
    start(h, "155RE3", 32);
    printTo(h, "prn");
    EXPECT_EQ(h.run(), -1);
    EXPECT_EQ(h.scratch.read("printed"), prom32Listing());
    EXPECT_FALSE(h.screenHas("Printing"));
  }
}

TEST(Print, PrnWithoutAPrintCommandCannotBeOpened) {
  Headless h;
  EnvironmentScope path("PATH", h.scratch.file("nothing-here"));
  start(h, "155RE3", 32);
  printTo(h, "prn");
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("Can't open prn"));
}

TEST(Print, AFailingPrintCommandIsReported) {
  Headless h;
  EnvironmentScope path(
      "PATH",
      fakeCommand(h, "lpr", "cat > /dev/null\necho 'lpr: Error - no default destination available.' >&2\nexit 1"));
  start(h, "155RE3", 32);
  printTo(h, "prn");
  EXPECT_EQ(h.run(), -1);
  EXPECT_TRUE(h.screenHas("Printing failed: lpr: Error - no default destination available."));
}

// A print command that does not read: the program goes on waiting for keys
// with its progress window up, and Esc drops the job and ends the command.
TEST(Print, ASlowPrintCommandNeverBlocksAndEscDropsTheJob) {
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "no key");
    Headless h;
    EnvironmentScope path("PATH", fakeCommand(h, "lpr", "exec sleep 60"));
    start(h, "28F016SA", 0);
    printTo(h, "prn");
    if (esc) h.keys.pause(3).key(key::Esc);
    EXPECT_EQ(h.run(), -1);
    EXPECT_EQ(h.keys.remaining(), 0u);
    EXPECT_EQ(h.screenHas("Printing buffer"), !esc);
    EXPECT_FALSE(h.screenHas("Printing failed"));
    // The command has ended and is reaped, also when the run stopped inside the job.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

}  // namespace
}  // namespace rz::test
