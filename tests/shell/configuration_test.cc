#include "core/configuration.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

// Sets the checksum of a file image changed by hand.
void seal(std::array<uint8_t, kConfigFileSize>& b) {
  uint16_t sum = 0;
  for (size_t i = 0; i < 79; ++i) sum = static_cast<uint16_t>(sum + b[i]);
  b[79] = static_cast<uint8_t>(-sum);
  b[80] = static_cast<uint8_t>(static_cast<uint16_t>(-sum) >> 8);
}

TEST(Configuration, RoundTripAndLayout) {
  Settings s;
  s.link_port = 2;
  s.link_speed_code = 11;
  s.display_mode = 5;
  s.soundOff = 1;
  s.autoSaveFlags = 1;
  s.retry_index = 4;
  s.answer_timeout_index = 3;
  s.tmpDirectory = "/tmp";
  auto b = encodeConfiguration(s, "AT89C51");
  // The device name field: the name, a zero byte, zero fill.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 7), "AT89C51");
  for (size_t i = 7; i < 16; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[56], 2);
  EXPECT_EQ(b[57], 11);
  EXPECT_EQ(b[66], 4);
  uint16_t sum = 0;
  for (size_t i = 0; i < 79; ++i) sum = static_cast<uint16_t>(sum + b[i]);
  EXPECT_EQ(static_cast<uint16_t>(sum + (b[79] | b[80] << 8)), 0);

  Settings back;
  std::string name;
  ASSERT_EQ(decodeConfiguration(b.data(), b.size(), back, name), 0);
  EXPECT_EQ(name, "AT89C51");
  EXPECT_EQ(back.link_port, 2);
  EXPECT_EQ(back.link_speed_code, 11);
  EXPECT_EQ(back.display_mode, 5);
  EXPECT_EQ(back.soundOff, 1);
  EXPECT_EQ(back.autoSaveFlags, 1);
  EXPECT_EQ(back.retry_index, 4);
  EXPECT_EQ(back.answer_timeout_index, 3);
  EXPECT_EQ(back.tmpDirectory, "/tmp");
}

// "Verify after program and read" is a "no verify" flag in the first reserved
// byte: files of programs that write the reserved bytes as zero keep it on,
// and a file with it off still sums right for them.
TEST(Configuration, TheNoVerifyFlagIsTheFirstReservedByte) {
  Settings s;
  auto b = encodeConfiguration(s, "27C256");
  for (size_t i = 72; i < 78; ++i) EXPECT_EQ(b[i], 0) << i;
  s.noVerify = 1;
  auto off = encodeConfiguration(s, "27C256");
  EXPECT_EQ(off[72], 1);
  for (size_t i = 73; i < 78; ++i) EXPECT_EQ(off[i], 0) << i;
  uint16_t sum = 0;
  for (size_t i = 0; i < 81; ++i) sum = static_cast<uint16_t>(sum + (i == 80 ? off[i] << 8 : off[i]));
  EXPECT_EQ(sum, 0);

  struct Case {
    uint8_t stored;
    uint16_t noVerify;
  } cases[] = {{0, 0}, {1, 1}, {0xFE, 0}, {0xFF, 1}};
  for (const auto& c : cases) {
    auto f = encodeConfiguration(Settings{}, "27C256");
    f[72] = c.stored;
    seal(f);
    Settings out;
    out.noVerify = 7;
    std::string name;
    ASSERT_EQ(decodeConfiguration(f.data(), f.size(), out, name), 0);
    EXPECT_EQ(out.noVerify, c.noVerify) << int(c.stored);
  }
}

TEST(Configuration, ChecksumOffByOneIsRefusedAndChangesNothing) {
  Settings s;
  s.link_port = 3;
  auto b = encodeConfiguration(s, "27C256");
  b[79] = static_cast<uint8_t>(b[79] + 1);
  Settings target;
  std::string name = "unchanged";
  EXPECT_EQ(decodeConfiguration(b.data(), b.size(), target, name), 6);
  EXPECT_EQ(target.link_port, 0);
  EXPECT_EQ(name, "unchanged");
  EXPECT_EQ(decodeConfiguration(b.data(), 80, target, name), 3);
}

// Speed and display mode as the file format has it; with the BIOS service,
// which reaches COM1 and COM2 only, the port is limited to what the Port list
// can show ("Com1 int 14", "Com2 int 14"), so that it is also the port used.
TEST(Configuration, LoadClampsSpeedPortAndDisplayMode) {
  struct Case {
    uint8_t speed, bios, display, port;
    uint16_t wantSpeed, wantDisplay, wantPort;
  } cases[] = {{9, 0, 1, 0, 10, 1, 0},  {12, 0, 1, 0, 11, 1, 0}, {3, 0, 1, 0, 7, 1, 0},      {11, 1, 1, 0, 7, 1, 0},
               {10, 0, 2, 0, 10, 0, 0}, {10, 0, 6, 0, 10, 4, 0}, {10, 0, 0xFB, 0, 10, 3, 0}, {7, 1, 1, 1, 7, 1, 1},
               {7, 1, 1, 2, 7, 1, 1},   {7, 1, 1, 3, 7, 1, 1},   {10, 0, 1, 3, 10, 1, 3},    {10, 0, 1, 7, 10, 1, 3},
               {7, 1, 1, 0xFF, 7, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << int(c.speed) << " bios " << int(c.bios) << " display "
                                      << int(c.display) << " port " << int(c.port));
    Settings s;
    auto b = encodeConfiguration(s, "27C256");
    b[56] = c.port;
    b[57] = c.speed;
    b[58] = c.bios;
    b[59] = c.display;
    seal(b);
    Settings out;
    std::string name;
    ASSERT_EQ(decodeConfiguration(b.data(), b.size(), out, name), 0);
    EXPECT_EQ(out.link_speed_code, c.wantSpeed);
    EXPECT_EQ(out.display_mode, c.wantDisplay);
    EXPECT_EQ(out.link_port, c.wantPort);
  }
}

TEST(Configuration, UnterminatedFieldsStayInsideTheirBounds) {
  std::array<uint8_t, kConfigFileSize> b;
  b.fill('A');
  seal(b);
  Settings out;
  std::string name;
  ASSERT_EQ(decodeConfiguration(b.data(), b.size(), out, name), 0);
  EXPECT_EQ(name.size(), 16u);
  EXPECT_EQ(out.tmpDirectory.size(), 39u);
  // Any retry or time-out index is taken as it is; users of it check it.
  EXPECT_EQ(out.retry_index, 0x4141);
}

}  // namespace
}  // namespace rz
