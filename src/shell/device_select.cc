// The Device pull-down: category, then manufacturer, then a scrolling list of
// the devices that match both.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/ascii_case.h"
#include "core/device_table.h"
#include "shell/app.h"
#include "tui/list_view.h"

namespace rz {
namespace {

constexpr int kListLeft = 40;   // left frame column of the device list
constexpr int kListWidth = 22;  // inside width
constexpr int kManufacturerRow = 2;
constexpr size_t kLineWidth = 20;  // name and size, from 3 columns in

// Quick find: the typed start of a name shows on the bottom frame from this
// column (clear of the down mark) in blanks, so at most kFindLength characters
// fit before the corner; a pause of about two seconds forgets it.
constexpr int kFindColumn = kListLeft + 4;
constexpr size_t kFindLength = kListLeft + kListWidth - kFindColumn - 1;
constexpr uint32_t kFindPauseTicks = 36;
constexpr const char* kDeviceListTopic = "device.list";

// Device index of the n-th row that matches the filters, or -1.
int nthMatch(int n, int category, int manufacturer) {
  const int rows = static_cast<int>(deviceTable().size());
  for (int i = 0; i < rows; ++i)
    if (deviceMatches(i, category, manufacturer) && n-- == 0) return i;
  return -1;
}

// Position in the list of the device named `text`, else of the first whose
// name starts with it (letters without case), or -1: a whole name typed
// reaches its device even where a longer name that starts so comes first.
int findPosition(std::string_view text, int category, int manufacturer) {
  const auto table = deviceTable();
  int first = -1;
  for (int n = 0, i = 0; i < static_cast<int>(table.size()); ++i) {
    if (!deviceMatches(i, category, manufacturer)) continue;
    const std::string_view name = table[static_cast<size_t>(i)].name;
    if (equalsIgnoringCase(name, text)) return n;
    if (first < 0 && startsWithIgnoringCase(name, text)) first = n;
    ++n;
  }
  return first;
}

// What a key adds to the quick-find text, or 0 when it is no find key: digits,
// Latin letters and the other characters of device names as typed; a letter
// of the edition's own alphabet as the Latin letter on the same key (the
// hot-letter rule), so that names can be typed without switching the
// keyboard layout.
char findCharacter(const Tui& tui, uint16_t k) {
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z')) return static_cast<char>(k);
  if (k != 0 && k < 0x80 && std::strchr("/-.() ", static_cast<int>(k)) != nullptr) return static_cast<char>(k);
  if (k < 0x80 || k > 0xFF) return 0;
  for (char c = 'a'; c <= 'z'; ++c)
    if (tui.sameLetter(static_cast<uint16_t>(c), k)) return tui.foldCase(k) == k ? c : static_cast<char>(c - 'a' + 'A');
  return 0;
}

}  // namespace

void App::fillCategoryCounts() {
  for (int i = 0; i < deviceMenu.count() && i < 12; ++i) {
    std::snprintf(categoryCounts_[i], sizeof categoryCounts_[i], "(%d)", countDevices(i, 0));
    deviceMenu.items[static_cast<size_t>(i)].rightText = categoryCounts_[i];
  }
}

void App::chooseManufacturer() {
  for (int j = 0; j < manufacturerMenu.count() && j < 19; ++j) {
    int n = countDevices(deviceMenu.current, j);
    std::snprintf(manufacturerCounts_[j], sizeof manufacturerCounts_[j], "(%d)", n);
    MenuItem& m = manufacturerMenu.items[static_cast<size_t>(j)];
    m.rightText = manufacturerCounts_[j];
    m.itemFlags = static_cast<uint8_t>(n == 0 ? (m.itemFlags | kItemDisabled) : (m.itemFlags & ~kItemDisabled));
  }
  if (tui_.runMenu(manufacturerMenu) == 0) deviceMenu.menuFlags |= kCloseAfterChoice;
}

void App::drawDeviceLines(int first, int lines, int left, int top) {
  const int category = deviceMenu.current, manufacturer = manufacturerMenu.current;
  const auto table = deviceTable();
  for (int i = 0; i < lines; ++i) {
    int index = nthMatch(first + i, category, manufacturer);
    tui_.gotoXY(left + 3, top + 1 + i);
    if (index < 0) {
      tui_.repeatChar(' ', 20);
      continue;
    }
    const DeviceRecord& d = table[static_cast<size_t>(index)];
    const std::string size = deviceSizeText(d);
    // Name in 12 columns and size in 8; a longer name takes blanks from the
    // size, so the line never reaches the frame.
    char line[64];
    std::snprintf(line, sizeof line, "%-12s%-8s", d.name, size.c_str());
    std::string text = line;
    const size_t name = std::strlen(d.name);
    if (name > 12) {
      const std::string_view s = size;
      const size_t keep = s.find_first_not_of(' ');
      text.assign(d.name, name);
      if (keep != std::string_view::npos) {
        text.push_back(' ');
        text.append(s.substr(keep));
      }
    }
    text.resize(kLineWidth, ' ');
    tui_.putText(text);
  }
}

void App::chooseDevice() {
  const int category = deviceMenu.current, manufacturer = manufacturerMenu.current;
  const int total = countDevices(category, manufacturer);
  if (total == 0) return;
  int selected = 0;
  for (int n = 0, i = 0; i < static_cast<int>(deviceTable().size()); ++i) {
    if (!deviceMatches(i, category, manufacturer)) continue;
    if (i == currentDeviceIndex) selected = n;
    ++n;
  }

  int T = kManufacturerRow + manufacturerMenu.current + 1;
  if (total >= 21 - T) T = std::max(21 - total, kManufacturerRow + 1);
  const int V = std::min(total, 21 - T);
  const uint8_t frameAttr = tui_.colour(menuColour);
  tui_.openFramedWindow(kListLeft, T, kListLeft + kListWidth + 1, T + V + 1, frameAttr);
  // The list's own topic, which tells how quick find works, under every
  // manufacturer (ALL is also a category and names the device menu's topic).
  const HelpContextScope help(tui_, kDeviceListTopic);
  ListView list(total, V);
  list.scrollTo(selected);
  list.select(selected);

  auto drawBar = [&](int row, bool on) {
    tui_.gotoXY(kListLeft + 1, T + 1 + row);
    for (int i = 0; i < kListWidth; ++i) tui_.setAttrOnly(on ? tui_.colour(menuSelectColour) : tui_.colour(menuColour));
  };
  // A page back leaves the bar on the bottom line, a page on on the top line;
  // at the top or the bottom the bar goes to the end.
  auto pageUp = [&] { list.select(list.pageBack() ? list.last() : list.first()); };
  auto pageDown = [&] { list.select(list.pageOn() ? list.first() : list.last()); };

  std::string find;  // the typed start of a name
  // The bottom frame line, with the text typed so far; the down mark follows
  // at the top of the loop.
  auto drawFind = [&] {
    tui_.gotoXY(kListLeft + 1, T + V + 1);
    tui_.repeatCharAttr(0xC4, frameAttr, kListWidth);
    if (find.empty()) return;
    tui_.gotoXY(kFindColumn, T + V + 1);
    tui_.putTextAttr(" " + find + " ", frameAttr);
  };
  // The bar goes to the first name with the typed start, scrolling only when
  // that name is not on the screen; false when no name starts so.
  auto findTyped = [&] {
    const int p = findPosition(find, category, manufacturer);
    if (p < 0) return false;
    if (!list.shows(p)) list.scrollTo(p);
    list.select(p);
    return true;
  };

  drawDeviceLines(list.first(), V, kListLeft, T);
  bool chosen = false;
  for (;;) {
    drawBar(list.row(), true);
    tui_.putCharAt(kListLeft + 2, T, list.moreAbove() ? 0x1E : 0xC4);
    tui_.putCharAt(kListLeft + 2, T + V + 1, list.moreBelow() ? 0x1F : 0xC4);
    const uint16_t k = tui_.readKeyWithin(find.empty() ? std::nullopt : std::optional<uint32_t>(kFindPauseTicks));
    const int oldR = list.row(), oldF = list.first();
    const char typed = findCharacter(tui_, k);
    const bool findKey = typed != 0 || (k == key::Backspace && !find.empty());
    if (!findKey && !find.empty()) {
      // The pause (no key) or any other key starts afresh; the key does its
      // own work.
      find.clear();
      drawFind();
    }
    if (typed != 0) {
      if (find.size() < kFindLength) {
        find.push_back(typed);
        if (!findTyped()) tui_.beep();
      } else {
        tui_.beep();
      }
      drawFind();
    } else if (findKey) {  // Backspace takes the last character back
      find.pop_back();
      if (!find.empty()) findTyped();
      drawFind();
    } else if (k == key::Esc || k == key::Backspace || k == key::Del) {
      break;
    } else if (k == key::Enter) {
      chosen = true;
    } else if (k == key::Up) {
      list.select(list.selected() - 1);
    } else if (k == key::Down) {
      list.select(list.selected() + 1);
    } else if (k == key::Home) {
      list.select(0);
    } else if (k == key::End) {
      list.select(total - 1);
    } else if (k == key::PgUp) {
      pageUp();
    } else if (k == key::PgDn) {
      pageDown();
    } else if (key::isMouse(k)) {
      uint16_t code = k;
      if (tui_.hitTestWindow(code) == 0) {
        list.select(list.first() + std::min(code & 0xFF, V - 1));
        if (k == key::MouseDouble) chosen = true;
      } else if (code & key::HitTopFrame) {
        pageUp();
      } else if (code & key::HitBottomFrame) {
        pageDown();
      } else {
        break;
      }
    }
    if (list.first() != oldF) drawDeviceLines(list.first(), V, kListLeft, T);
    if (list.row() != oldR || list.first() != oldF) drawBar(oldR, false);
    if (!chosen) continue;
    currentDeviceIndex = nthMatch(list.selected(), category, manufacturer);
    setUpDevice();
    saveFileName.clear();
    lastFileName.clear();
    // The frame must not keep showing the name of a file loaded for the old device.
    redrawFlags |= editorLayoutChanged | deviceChanged | fileNameChanged;
    manufacturerMenu.menuFlags |= kCloseAfterChoice;
    break;
  }
  tui_.closeWindow();
}

}  // namespace rz
