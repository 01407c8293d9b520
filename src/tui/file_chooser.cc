/*
 * Asks for a file name in one input line and, when the answer holds a wildcard, lets the user
 * browse for it. fileDialog reads the line and adds the default extension; browseFiles splits the
 * path into directory and pattern, shows the matches in a grid, and either returns the chosen file
 * or enters the chosen directory and lists again. Both return 0 with the name in `path`, or -1 on
 * cancel. browseFiles puts the old path back when it gives up, whereas a cancelled input line
 * leaves `path` as edited.
 */
#include "tui/file_chooser.h"

#include <algorithm>

#include "core/ascii_case.h"
#include "platform/directory.h"
#include "texts/tui_texts.h"
#include "tui/list_view.h"
#include "tui/tui.h"

namespace rz {
namespace {

// Backtracks to one point only: `star` is the last asterisk met, `mark` where the text it swallows
// ends. On a mismatch the star takes one more character and matching resumes behind it. For
// "abcbd" against "a*bd" the star first takes nothing, "d" fails on "c", and the star grows to
// "bc" before "bd" fits.
bool globMatch(std::string_view s, std::string_view p) {
  size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || asciiLower(p[pi]) == asciiLower(s[si]))) {
      ++si, ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// Splits at the last dot, so "a.tar.gz" gives "a.tar" and "gz". A dot in first place does not
// count: ".profile" is all base, with an empty extension.
void splitName(std::string_view s, std::string_view& base, std::string_view& ext) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

constexpr int kColumns = 4;
// Eight rows of four. The mouse test in browseFiles and the height 9 that fileDialog passes for
// the window (path line plus rows) rest on the same 8.
constexpr int kCells = 8 * kColumns;
constexpr size_t kFileNameLength = 59;  // what the dialog's input line holds

}  // namespace

// A pattern without a dot has an empty extension and so matches only names without one: "*" takes
// "Makefile" but not "main.c".
bool matchesPattern(std::string_view name, std::string_view pattern) {
  std::string_view nb, ne, pb, pe;
  splitName(name, nb, ne);
  splitName(pattern, pb, pe);
  if (pattern.find('.') == std::string_view::npos) pe = {};
  return globMatch(nb, pb) && globMatch(ne, pe);
}

// Sorts once by bytes, capitals before small letters, then makes two passes so that files come
// before directories. A directory that cannot be read gives the same empty list as one without a
// match.
std::vector<DirEntry> listDirectory(const std::string& directory, const std::string& pattern) {
  std::vector<DirectoryEntryInfo> found;
  std::vector<DirEntry> list;
  if (!readDirectory(directory, found)) return list;
  auto byName = [](const DirectoryEntryInfo& a, const DirectoryEntryInfo& b) { return a.name < b.name; };
  std::sort(found.begin(), found.end(), byName);
  // Files starting with a dot show only when the pattern starts with one too. Directories ignore
  // the pattern, and of the dotted ones only ".." is listed.
  bool showHidden = !pattern.empty() && pattern[0] == '.';
  for (const auto& e : found)
    if (!e.isDirectory && (showHidden || e.name[0] != '.') && matchesPattern(e.name, pattern))
      list.push_back({e.name, false});
  for (const auto& e : found)
    if (e.isDirectory && (e.name == ".." || e.name[0] != '.')) list.push_back({e.name + "/", true});
  return list;
}

void freeDirectory(std::vector<DirEntry>& list) { list.clear(); }

// Works on the text alone, without asking the disk: "a/b/../c" becomes "a/c". Only the first "../"
// is looked at; if it opens the path or is the tail of a longer name, the path stays as it is.
void leaveParent(std::string& path) {
  size_t p = path.find("../");
  if (p == std::string::npos || p == 0 || path[p - 1] != '/') return;
  size_t start = path.rfind('/', p - 2);
  start = start == std::string::npos ? 0 : start + 1;
  if (p - 1 == start || path.compare(start, p - 1 - start, "..") == 0) return;
  path.erase(start, p + 3 - start);
}

// Draws into the current window, which the caller opens beforehand and closes afterwards: the path
// in row 0, the grid below it.
int browseFiles(Tui& tui, std::string& path, uint8_t listColour, uint8_t markColour) {
  const TuiTexts& tx = tui.texts();
  const std::string original = path;
  auto directoryError = [&] {
    path = original;
    tui.showMessage(MessageKind::Error, tx.directoryError);
    return -1;
  };
  // There are no drive letters here.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return directoryError();

  size_t slash = path.rfind('/');
  std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string directory = resolveDirectory(slash == std::string::npos ? "." : path.substr(0, slash + 1));
  if (directory.empty()) return directoryError();
  if (pattern.size() > 19) pattern.resize(19);

  const int ox = tui.windowOriginColumn(), oy = tui.windowOriginRow();
  for (;;) {
    path = directory + pattern;
    tui.gotoInWindow(12, 0);
    tui.printHere("%-44.44s", path.c_str());
    std::vector<DirEntry> list = listDirectory(directory, pattern);
    // -1 for an empty list. The view below counts grid rows, not entries: ten entries give last =
    // 9 and 9 / 4 + 1 = 3 rows.
    const int last = static_cast<int>(list.size()) - 1;
    int first = 0, selected = 0;
    ListView lines(last / kColumns + 1, kCells / kColumns);
    // `i` is the cell in the window, not the entry. Cells past the end are drawn blank to wipe the
    // previous page or directory.
    auto drawCell = [&](int i, uint8_t attr) {
      int entry = first + i;
      tui.gotoInWindow((i % kColumns) * 14, i / kColumns + 1);
      tui.printAttr(attr, "%-12.12s", entry <= last ? list[static_cast<size_t>(entry)].name.c_str() : "");
    };
    auto drawAll = [&] {
      for (int i = 0; i < kCells; ++i) drawCell(i, listColour);
    };
    drawAll();
    // Nothing to select: the empty grid stays until a key is pressed, then counts as cancelled.
    if (last < 0) {
      tui.readKey();
      path = original;
      return -1;
    }
    bool chosen = false;
    for (;;) {
      drawCell(selected - first, markColour);
      uint16_t k = tui.readKey();
      int old = selected, oldFirst = first;
      if (k == key::Enter) {
        chosen = true;
      } else if (k == key::Esc) {
        path = original;
        return -1;
      } else if (k == key::Left) {
        if (selected > 0) --selected;
      } else if (k == key::Right) {
        if (selected < last) ++selected;
      } else if (k == key::Down) {
        // Moves only if the next row has an entry, and stops at the last one when that row is
        // short: with last = 9, Down from 7 goes to 9, not 11.
        if ((selected / kColumns + 1) * kColumns <= last) selected = std::min(selected + kColumns, last);
      } else if (k == key::Up) {
        if (selected >= kColumns) selected -= kColumns;
      } else if (key::isMouse(k)) {
        const auto& w = tui.currentWindow();
        int mc = tui.mouseColumn(), mr = tui.mouseRow();
        bool right = (k & key::MouseRightBit) != 0;
        int line = mr - oy, col = mc - ox;
        if (!right && mr == w.bottom) {
          if ((selected / kColumns + 1) * kColumns <= last) selected = std::min(selected + kColumns, last);
        } else if (!right && (mr == w.top || line == 0)) {
          if (selected >= kColumns) selected -= kColumns;
        } else if (!right && line >= 1 && line <= 8 && col >= 0 && col < kColumns * 14 && col % 14 < 12) {
          int entry = first + (line - 1) * kColumns + col / 14;
          if (entry <= last) {
            selected = entry;
            if (k == key::MouseDouble) chosen = true;
          }
        } else {
          path = original;
          return -1;
        }
      }
      // Keep the selection in view, one row at a time.
      lines.select(selected / kColumns);
      // Stays a multiple of kColumns, so that an entry keeps its column while the grid scrolls.
      first = lines.first() * kColumns;
      if (first != oldFirst) {
        drawAll();
      } else if (selected != old) {
        // Takes the mark off the old cell; after a scroll drawAll has already done so. The new
        // mark is drawn at the top of the loop.
        drawCell(old - first, listColour);
      }
      if (chosen) break;
    }
    // Must be a copy, as clearing the list destroys its elements.
    const DirEntry entry = list[static_cast<size_t>(selected)];
    freeDirectory(list);
    if (!entry.directory) {
      // Names below the current directory come back relative: shorter, and
      // so they fit the input line when the dialog proposes them again.
      const std::string here = resolveDirectory(".");
      // With "/w/" as the current directory, "/w/src/" and "a.c" give "src/a.c"; a directory
      // elsewhere stays in full.
      path = (directory.compare(0, here.size(), here) == 0 ? directory.substr(here.size()) : directory) + entry.name;
      return 0;
    }
    // The pattern is kept from one directory to the next. Choosing "../" in "/a/b/" gives
    // "/a/b/../", which leaveParent shortens to "/a/".
    std::string next = directory + entry.name;
    leaveParent(next);
    std::string resolved = resolveDirectory(next);
    if (resolved.empty()) return directoryError();
    directory = resolved;
  }
}

// `formatChoice` goes in and out: it is written back once the input line is accepted, even if the
// browsing after it is cancelled.
int fileDialog(Tui& tui, std::string_view title, std::string& path, const char* defaultExtension,
               uint16_t& formatChoice) {
  const HelpContextScope help(tui, title);
  const TuiTexts& tx = tui.texts();
  const bool withFormat = (formatChoice & kShowFormat) != 0;
  const int height = withFormat ? 3 : 2;
  Tui::WindowRecord& box = tui.openDialog(withFormat ? std::string_view() : title, DialogLayout::titled(61, -3), height,
                                          tui.colour(chooserColour));
  const int right = box.right;
  bool hex = (formatChoice & kHexFormat) != 0;
  auto drawFormat = [&] {
    tui.gotoInWindow(right - 20, 0);
    tui.putText(hex ? tx.formatHex : tx.formatBinary);
  };
  if (withFormat) {
    tui.gotoInWindow(1, 0);
    tui.putText(title);
    tui.gotoInWindow(1, 2);
    tui.putText(tx.selectFormat);
    tui.gotoInWindow(right - 33, 0);
    tui.putText(tx.fileFormat);
    drawFormat();
  }
  tui.fillRect(box.left + 1, box.top + 2, box.right - 1, box.top + 2, 0x0F);
  tui.gotoXY(box.left + 1, box.top + 2);
  const std::string pattern = std::string("*.") + (defaultExtension != nullptr ? defaultExtension : "");
  if (path.empty()) path = pattern;
  // A name longer than the line (one found deep down by browsing) would be cut
  // into another name: propose a pattern in its directory instead.
  if (path.size() > kFileNameLength) {
    const size_t slash = path.rfind('/');
    const std::string inDirectory = slash == std::string::npos ? pattern : path.substr(0, slash + 1) + pattern;
    path = inDirectory.size() <= kFileNameLength ? inDirectory : pattern;
  }
  Tui::KeyFilter filter;
  if (withFormat) {
    // inputLine calls this before it looks at the key itself; true tells it that the key is used
    // up.
    filter = [&](uint16_t k) {
      if (k != key::Tab) return false;
      hex = !hex;
      int col = tui.currentColumn(), row = tui.currentRow();
      drawFormat();
      tui.gotoXY(col, row);
      return true;
    };
  }
  // Names keep their letter case: the file system tells capitals apart.
  int r = tui.inputLine(path, kFileNameLength, 1, -10000, filter);
  tui.closeWindow();
  if (r != 0) return -1;
  // Comes before the wildcard test, so that a pattern typed as "ab*" with the extension "hex" is
  // browsed as "ab*.hex".
  if (defaultExtension != nullptr && *defaultExtension != 0) Tui::addDefaultExtension(path, defaultExtension);
  if (withFormat) formatChoice = static_cast<uint16_t>((formatChoice & ~kHexFormat) | (hex ? kHexFormat : 0));
  if (!Tui::hasWildcards(path)) return 0;
  tui.openDialog(tx.chooseFile, DialogLayout::aroundTitle(43), 9, tui.colour(chooserListColour));
  r = browseFiles(tui, path, tui.colour(chooserListColour), tui.colour(chooserMarkColour));
  tui.closeWindow();
  return r;
}

// With a zero word the switch is not shown and nothing is written back to it.
int fileDialogPlain(Tui& tui, std::string_view title, std::string& path, const char* defaultExtension) {
  uint16_t none = 0;
  return fileDialog(tui, title, path, defaultExtension, none);
}

}  // namespace rz
