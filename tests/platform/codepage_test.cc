/*
 * Checks the mapping between code page bytes, Unicode code points and UTF-8 glyphs for pages 437
 * and 866. Known glyphs anchor the tables first; then all 256 bytes of both pages are decoded and
 * mapped back, so the tables must agree with each other.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

// Decodes one UTF-8 sequence by its length alone, without checking the marker bits, so callers
// must pass 1 to 3 bytes. For é, bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
char32_t decodeOne(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
  if (s.size() == 1) return b(0);
  if (s.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

TEST(CodePage, KnownGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t cp437, cp866;
  } cases[] = {
      {0x00, U' ', U' '}, {0x01, U'☺', U'☺'}, {0x1E, U'▲', U'▲'}, {0x1F, U'▼', U'▼'}, {'A', U'A', U'A'},
      {0x7F, U'⌂', U'⌂'}, {0x80, U'Ç', U'А'}, {0x9F, U'ƒ', U'Я'}, {0xA0, U'á', U'а'}, {0xAF, U'»', U'п'},
      {0xB0, U'░', U'░'}, {0xB3, U'│', U'│'}, {0xC4, U'─', U'─'}, {0xC9, U'╔', U'╔'}, {0xCD, U'═', U'═'},
      {0xDB, U'█', U'█'}, {0xDF, U'▀', U'▀'}, {0xE0, U'α', U'р'}, {0xEF, U'∩', U'я'}, {0xF0, U'≡', U'Ё'},
      {0xF1, U'±', U'ё'}, {0xF8, U'°', U'°'}, {0xFC, U'ⁿ', U'№'}, {0xFE, U'■', U'■'}, {0xFF, U'\u00A0', U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codePointOf(437, c.byte), c.cp437) << std::hex << int(c.byte);
    EXPECT_EQ(codePointOf(866, c.byte), c.cp866) << std::hex << int(c.byte);
  }
}

TEST(CodePage, GlyphsAreValidUtf8AndTheUpperHalfRoundTrips) {
  for (int cp : {437, 866}) {
    const GlyphTable& t = glyphTable(cp);
    for (int b = 0; b < 256; ++b) {
      auto byte = static_cast<uint8_t>(b);
      // Both size checks are fatal because decodeOne below indexes by size.
      ASSERT_GE(t[b].size, 1);
      ASSERT_LE(t[b].size, 3);
      EXPECT_EQ(decodeOne(t[b].view()), codePointOf(cp, byte)) << cp << " " << b;
      int back = byteOfCodePoint(cp, codePointOf(cp, byte));
      // 0x7F has a picture glyph like the codes below 0x20, so it must not map back either.
      if (b >= 0x20 && b != 0x7F) {
        EXPECT_EQ(back, b) << cp << " " << b;
      } else if (b != 0) {  // 0 shows as a blank, which is byte 0x20
        EXPECT_EQ(back, -1) << "control glyph " << b << " must not be typed";
      }
    }
  }
  EXPECT_EQ(byteOfCodePoint(437, U'é'), 0x82);
  EXPECT_EQ(byteOfCodePoint(866, U'é'), -1);
  // A character that exists in one page must still give -1 for the other.
  EXPECT_EQ(byteOfCodePoint(437, U'я'), -1);
  EXPECT_EQ(byteOfCodePoint(866, U'€'), -1);
}

TEST(CodePage, TextToUtf8) {
  EXPECT_EQ(toUtf8(866, "\x94\xA0\xA9\xAB OK"), "Файл OK");
  EXPECT_EQ(toUtf8(437, "\xC9\xCD\xBB"), "╔═╗");
  EXPECT_EQ(toUtf8(437, ""), "");
}

}  // namespace
}  // namespace rz
