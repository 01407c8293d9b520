// Letter case of the Latin letters only, for names the program compares
// (device names, file extensions, device-name fragments, file patterns).
// Bytes above 0x7F are left alone: in the program's code pages they are not
// Latin, and the editions' own key folding (texts/edition.h) covers Cyrillic.
#pragma once
#include <string_view>

namespace rz {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

constexpr bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

constexpr bool containsIgnoringCase(std::string_view s, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= s.size(); ++i)
    if (equalsIgnoringCase(s.substr(i, part.size()), part)) return true;
  return false;
}

}  // namespace rz
