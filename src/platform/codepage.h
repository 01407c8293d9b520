// The two DOS code pages of the editions (437 English, 866 Russian) as
// Unicode: cell bytes become UTF-8 glyphs at the terminal, and typed UTF-8
// becomes cell bytes again. Bytes 0x01-0x1F and 0x7F are their screen glyphs
// (the device list draws 0x1E as a triangle), not control characters.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rz {

// One glyph as UTF-8, at most three bytes for these code pages.
struct Utf8Glyph {
  char bytes[4] = {};
  uint8_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

using GlyphTable = std::array<Utf8Glyph, 256>;

// Any code page other than 866 is taken as 437.
char32_t codePointOf(int codePage, uint8_t byte);
const GlyphTable& glyphTable(int codePage);

// The byte of the code page that shows `cp`, or -1. Only printable bytes are
// answered (ASCII 0x20-0x7E and 0x80-0xFF): a typed U+263A must not turn into
// byte 0x01, which the program would take for Ctrl-A.
int byteOfCodePoint(int codePage, char32_t cp);

// Text in the code page as UTF-8 (for messages printed outside the screen,
// such as the fatal exit line).
std::string toUtf8(int codePage, std::string_view bytes);

}  // namespace rz
