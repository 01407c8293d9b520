/*
 * Matches device names against a shell wildcard and formats the matching rows of the device table
 * as padded text lines. deviceListing walks the table in order, tests each name with wildcardMatch
 * and hands the hits to deviceListLine. wildcardMatch goes forward through both strings, falls
 * back to the latest star on a mismatch, and leaves bracket sets to matchSet.
 */
#include "batch/device_listing.h"

#include <cstdio>

#include "core/ascii_case.h"
#include "core/device_table.h"

namespace rz {
namespace {

// Where a bracket set starting at pattern[at] (just after '[') ends, with
// whether `c` is in it; npos when the set is not closed (the '[' is then an
// ordinary character).
size_t matchSet(std::string_view pattern, size_t at, char c, bool& in) {
  bool negated = false;
  if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) {
    negated = true;
    ++at;
  }
  bool found = false;
  const char lc = asciiLower(c);
  for (size_t i = at; i < pattern.size(); ++i) {
    // A ']' in first place is a member of the set, not its end, so "[]x]" holds ']' and 'x'.
    if (pattern[i] == ']' && i > at) {
      in = found != negated;
      return i + 1;
    }
    char lo = pattern[i];
    if (lo == '\\' && i + 1 < pattern.size()) lo = pattern[++i];
    char hi = lo;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      hi = pattern[i + 2];
      i += 2;
    }
    const char a = asciiLower(lo), b = asciiLower(hi);
    // The folded test lets [A-F] take 'c'; the exact one keeps ranges such as [Z-a], which folding
    // would turn upside down, so '_' still matches there.
    if ((lc >= a && lc <= b) || (c >= lo && c <= hi)) found = true;
  }
  return std::string_view::npos;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  // The last '*' seen and the name position it has been tried with.
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size()) {
      const char pc = pattern[p];
      if (pc == '*') {
        starP = ++p;
        starN = n;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++n;
        continue;
      }
      if (pc == '[') {
        bool in = false;
        const size_t after = matchSet(pattern, p + 1, name[n], in);
        if (after != std::string_view::npos) {
          if (in) {
            p = after;
            ++n;
            continue;
          }
        } else if (name[n] == '[') {
          ++p;
          ++n;
          continue;
        }
      } else {
        // A backslash at the very end has nothing to quote and stands for itself.
        const bool quoted = pc == '\\' && p + 1 < pattern.size();
        const char want = quoted ? pattern[p + 1] : pc;
        if (asciiLower(want) == asciiLower(name[n])) {
          p += quoted ? 2 : 1;
          ++n;
          continue;
        }
      }
    }
    // No match here: let the last '*' take one more character.
    if (starP == std::string_view::npos) return false;
    // Only the latest star needs to be retried. For "27*6" and "27C256", starN goes 2, 3, 4, 5
    // until the 6 matches the last character.
    p = starP;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string deviceListLine(const DeviceRecord& row) {
  const auto categories = categoryList();
  const auto makers = manufacturerList();
  const char* category = row.category < categories.size() ? categories[row.category].label : "";
  // The maker's number is one below its index in the list: 0 picks makers[1].
  const size_t maker = static_cast<size_t>(row.manufacturer) + 1;
  char line[96];
  std::snprintf(line, sizeof line, "%-14s %-8s %-12s %s", row.name, category,
                maker < makers.size() ? makers[maker].label : "", deviceSizeText(row).c_str());
  std::string text = line;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> deviceListing(std::string_view pattern) {
  std::vector<std::string> lines;
  for (const DeviceRecord& row : deviceTable())
    if (wildcardMatch(pattern, row.name)) lines.push_back(deviceListLine(row));
  return lines;
}

}  // namespace rz
