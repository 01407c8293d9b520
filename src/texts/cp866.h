// Russian texts are written in UTF-8 in the sources and stored as code page 866
// bytes: "Файл"_866 is converted by the compiler, so a character outside the
// code page is a build error rather than a broken screen.
#pragma once
#include <array>
#include <cstddef>

namespace rz {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

namespace cp866_detail {

consteval unsigned char fromCodePoint(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  if (c >= 0x410 && c <= 0x43F) return static_cast<unsigned char>(0x80 + (c - 0x410));
  if (c >= 0x440 && c <= 0x44F) return static_cast<unsigned char>(0xE0 + (c - 0x440));
  if (c == 0x401) return 0xF0;
  if (c == 0x451) return 0xF1;
  if (c == 0x2116) return 0xFC;
  if (c == 0xB0) return 0xF8;
  throw "character not in code page 866";
}

template <std::size_t N>
consteval std::array<char, N> convert(const Utf8Literal<N>& in) {
  std::array<char, N> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < N;) {
    auto b = static_cast<unsigned char>(in.bytes[i]);
    char32_t c;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && i + 2 < N + 1) {
      c = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(in.bytes[i + 1]) & 0x3F);
      i += 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = (char32_t(b & 0x0F) << 12) | (char32_t(static_cast<unsigned char>(in.bytes[i + 1]) & 0x3F) << 6) |
          (static_cast<unsigned char>(in.bytes[i + 2]) & 0x3F);
      i += 3;
    } else {
      throw "bad UTF-8 in a Russian text";
    }
    out[o++] = static_cast<char>(fromCodePoint(c));
  }
  return out;
}

template <Utf8Literal S>
struct Stored {
  static constexpr auto value = convert(S);
};

}  // namespace cp866_detail

template <Utf8Literal S>
constexpr const char* operator""_866() {
  return cp866_detail::Stored<S>::value.data();
}

}  // namespace rz
