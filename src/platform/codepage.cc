/*
 * Converts between code page bytes and Unicode using tables computed at compile time. For each
 * code page a 256-entry list of code points comes first; the UTF-8 glyphs and a sorted reverse
 * list are both derived from it, so the two directions cannot disagree. Output indexes the glyph
 * table by byte, while input goes through a binary search of the reverse list. The tables are
 * constant, so the functions need no set-up and no order of calls.
 */
#include "platform/codepage.h"

#include <algorithm>
#include <utility>

namespace rz {
namespace {

using CodePoints = std::array<char32_t, 256>;

// 0x00-0x1F and 0x7F: the glyphs of the PC character generator. Byte 0 shows
// as a blank, as in video memory.
// clang-format off
constexpr char32_t kLowGlyphs[32] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};
// clang-format on

// 0xB0-0xDF: shades, box drawing and blocks, common to both code pages.
// clang-format off
constexpr char32_t kBoxGlyphs[48] = {
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
};
// clang-format on

// clang-format off
constexpr char32_t kCp437High[128] = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0-0xDF: box drawing, filled in below
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

constexpr char32_t kCp866Tail[16] = {
    U'\u0401', U'\u0451', U'\u0404', U'\u0454', U'\u0407', U'\u0457', U'\u040E', U'\u045E',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u2116', U'\u00A4', U'\u25A0', U'\u00A0',
};

// The order of the loops matters: the upper-half table holds zeros for 0xB0-0xDF, and the box
// drawing loop must run after it to replace them.
constexpr CodePoints makeCp437() {
  CodePoints t{};
  for (int b = 0; b < 32; ++b) t[b] = kLowGlyphs[b];
  for (int b = 32; b < 127; ++b) t[b] = static_cast<char32_t>(b);
  // As ASCII this byte would be the DEL control character; the screen glyph takes its place.
  t[0x7F] = U'\u2302';
  for (int b = 0x80; b < 0x100; ++b) t[b] = kCp437High[b - 0x80];
  for (int b = 0xB0; b < 0xE0; ++b) t[b] = kBoxGlyphs[b - 0xB0];
  return t;
}

// Starts from the other page to inherit the low half and the box drawing, then replaces the rest.
// The Cyrillic letters lie in two runs around the boxes: 0x80-0xAF become U+0410-U+043F, and
// 0xE0-0xEF go on with U+0440-U+044F.
constexpr CodePoints makeCp866() {
  CodePoints t = makeCp437();
  for (int b = 0x80; b < 0xB0; ++b) t[b] = static_cast<char32_t>(0x410 + (b - 0x80));  // А-Я, а-п
  for (int b = 0xE0; b < 0xF0; ++b) t[b] = static_cast<char32_t>(0x440 + (b - 0xE0));  // р-я
  for (int b = 0xF0; b < 0x100; ++b) t[b] = kCp866Tail[b - 0xF0];
  return t;
}

constexpr CodePoints kCp437 = makeCp437();
constexpr CodePoints kCp866 = makeCp866();

// Handles code points up to U+FFFF, which covers the tables above; there is no four-byte form.
constexpr Utf8Glyph encode(char32_t c) {
  Utf8Glyph g{};
  if (c < 0x80) {
    g.bytes[0] = static_cast<char>(c);
    g.size = 1;
  } else if (c < 0x800) {
    // Two bytes carry 5 and 6 bits: U+0410 becomes D0 90.
    g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    g.size = 2;
  } else {
    // Three bytes carry 4, 6 and 6 bits: U+2591 becomes E2 96 91.
    g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    g.size = 3;
  }
  return g;
}

constexpr GlyphTable makeGlyphs(const CodePoints& cps) {
  GlyphTable t{};
  for (int b = 0; b < 256; ++b) t[b] = encode(cps[b]);
  return t;
}

constexpr GlyphTable kGlyphs437 = makeGlyphs(kCp437);
constexpr GlyphTable kGlyphs866 = makeGlyphs(kCp866);

// Reverse lookup of the upper half, sorted by code point.
using Reverse = std::array<std::pair<char32_t, uint8_t>, 128>;

// Pairs order by code point first, which is the order the binary search in byteOfCodePoint relies
// on. The low half is left out, so its screen glyphs are not found when typed.
constexpr Reverse makeReverse(const CodePoints& cps) {
  Reverse r{};
  for (int b = 0x80; b < 0x100; ++b) r[b - 0x80] = {cps[b], static_cast<uint8_t>(b)};
  std::sort(r.begin(), r.end());
  return r;
}

constexpr Reverse kReverse437 = makeReverse(kCp437);
constexpr Reverse kReverse866 = makeReverse(kCp866);

// Equal code points are neighbours after the sort, so comparing adjacent entries is enough. With a
// duplicate, the search would return only the lower of the two bytes and the other could never be
// typed.
constexpr bool noDuplicates(const Reverse& r) {
  for (std::size_t i = 1; i < r.size(); ++i)
    if (r[i - 1].first == r[i].first) return false;
  return true;
}
static_assert(noDuplicates(kReverse437) && noDuplicates(kReverse866), "a code point appears twice");

}  // namespace

char32_t codePointOf(int codePage, uint8_t byte) { return codePage == 866 ? kCp866[byte] : kCp437[byte]; }

// The reference is to a static table and stays valid for the whole run.
const GlyphTable& glyphTable(int codePage) { return codePage == 866 ? kGlyphs866 : kGlyphs437; }

int byteOfCodePoint(int codePage, char32_t cp) {
  // Printable ASCII is the same in both pages and skips the search. Control codes and 0x7F fall
  // through, match nothing in the upper half and give -1.
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  const Reverse& r = codePage == 866 ? kReverse866 : kReverse437;
  // Finds the first entry not below cp, which may be a larger one or the end, so equality is
  // checked next. U+0410 gives 0x80 in page 866 and -1 in 437.
  auto it = std::lower_bound(r.begin(), r.end(), cp, [](const auto& e, char32_t v) { return e.first < v; });
  if (it != r.end() && it->first == cp) return it->second;
  return -1;
}

std::string toUtf8(int codePage, std::string_view bytes) {
  const GlyphTable& t = glyphTable(codePage);
  std::string out;
  // Exact for pure ASCII only; other glyphs take two or three bytes and the string grows as
  // needed.
  out.reserve(bytes.size());
  // The cast is needed because char may be signed, and bytes from 0x80 up would then become
  // negative indexes. Control bytes turn into glyphs too: 0x0A comes out as U+25D9, not as a line
  // break, so callers must add line ends after the conversion.
  for (char c : bytes) out.append(t[static_cast<uint8_t>(c)].view());
  return out;
}

}  // namespace rz
