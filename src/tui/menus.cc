// Pull-down menus and pick lists, the menu bar and the status line.
#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "texts/edition.h"
#include "texts/tui_texts.h"
#include "tui/tui_menus.h"

namespace rz {
namespace {

int textLength(const char* s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

// These two tables and kStatusLabels run in parallel: classifyKey finds a label and uses its index
// in either key table, so an entry must be added at the same place in all three.
const uint16_t kCommandKeys[] = {key::F2, key::F3, key::F4, key::F5, key::F6, key::F7, key::F8, key::F9, key::AltX};
const uint16_t kAltCommandKeys[] = {key::AltF2, key::AltF3, key::AltF4, key::AltF5, key::AltF6,
                                    key::AltF7, key::AltF8, key::AltF9, key::AltX};
const char* const kStatusLabels[] = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "X"};

}  // namespace

int TuiMenus::visibleLine(const MenuHeader& h, int index) const {
  int line = 0;
  for (int i = 0; i <= index && i < h.count(); ++i)
    if (!(h.items[i].itemFlags & kItemHidden)) ++line;
  if (index < 0 || index >= h.count() || (h.items[index].itemFlags & kItemHidden)) return -line - 1;
  return line;
}

// The reverse of visibleLine for lines that exist; -1 for a line beyond the last item.
int TuiMenus::itemAtLine(const MenuHeader& h, int line) const {
  int seen = 0;
  for (int i = 0; i < h.count(); ++i) {
    if (h.items[i].itemFlags & kItemHidden) continue;
    if (++seen == line) return i;
  }
  return -1;
}

// Repaints the whole row in its normal colours, which is also how runMenu takes the selection bar
// off an item.
void TuiMenus::drawMenuItem(const MenuHeader& h, int index, int left, int top) {
  const MenuItem& item = h.items[index];
  int line = visibleLine(h, index);
  if (line <= 0) return;
  int row = top + line;
  bool disabled = (item.itemFlags & kItemDisabled) != 0;
  uint8_t attr = disabled ? colour(disabledColour) : colour(menuColour);
  gotoXY(left + 1, row);
  repeatCharAttr(' ', attr, h.width);
  gotoXY(left + 2, row);
  putText(item.text);
  // A hotIndex at or past the end of the text means that the item has no hot key.
  if (!disabled && item.hotIndex < textLength(item.text))
    putCharAttrAt(left + 2 + item.hotIndex, row, static_cast<uint8_t>(item.text[item.hotIndex]), colour(hotKeyColour));
  if (item.rightText != nullptr) {
    // A right text too long for its column moves left, up to a blank after
    // the item text, and is cut at the frame: it never covers the frame.
    const int len = textLength(item.rightText);
    const int frame = left + h.width + 1;
    const int earliest = left + 2 + textLength(item.text) + 1;
    // With left 0, width 30, a 10-character item and rightColumn 20, the frame is at 31 and the
    // wanted column is 22. A right text of 12 characters moves to 19 and just fits; one of 20
    // would need column 11, stops at 13 behind the item text, and is cut to 18 characters.
    const int col =
        std::max(std::min(left + 2 + h.rightColumn, frame - len), std::min(earliest, left + 2 + h.rightColumn));
    gotoXY(col, row);
    putText(std::string_view(item.rightText, static_cast<size_t>(std::clamp(frame - col, 0, len))));
  }
}

// Changes only the colours, so the item must already be drawn. Nothing is undone when `selected`
// is false; that takes drawMenuItem.
void TuiMenus::drawSelection(int left, int row, int width, bool selected, int) {
  if (!selected) return;
  gotoXY(left + 1, row);
  for (int i = 0; i < width; ++i) setAttrOnly(colour(menuSelectColour));
}

// Compares addresses, so the menu must be the very object that the bar points to. 0 means that it
// is not a menu of the bar.
uint16_t TuiMenus::ownAltKey(const MenuHeader& h) const {
  for (const auto& t : menuBar_)
    if (t.pullDown == &h) return t.altKey;
  return 0;
}

bool TuiMenus::anySelectable(const MenuHeader& h) const {
  for (int i = 0; i < h.count(); ++i)
    if (selectable(h, i)) return true;
  return false;
}

// Tries count() steps at most, so it ends even if nothing can be selected and then returns `from`.
// Adding count() keeps the remainder from going negative: up from item 0 of 5 is (0 - 1 + 5) % 5 =
// 4. An empty menu never reaches the division.
int TuiMenus::nextSelectable(const MenuHeader& h, int from, int direction) const {
  int i = from;
  for (int n = 0; n < h.count(); ++n) {
    i = (i + direction + h.count()) % h.count();
    if (selectable(h, i)) return i;
  }
  return from;
}

// Searches from the top for direction 1 and from the bottom for -1; `none` comes back when no item
// qualifies.
int TuiMenus::endSelectable(const MenuHeader& h, int direction, int none) const {
  for (int i = direction > 0 ? 0 : h.count() - 1; i >= 0 && i < h.count(); i += direction)
    if (selectable(h, i)) return i;
  return none;
}

// The host's redraw must stay between the two swaps, and each swap needs its counterpart.
void TuiMenus::refreshUnderMenus() {
  if (host_ == nullptr) return;
  swapWindows(1);
  host_->refreshScreen();
  swapWindows(0);
}

// Runs one menu until it closes. Returns 0 after a choice that closes it, Esc when it is
// cancelled, or, for a menu with row 1, the key that leads to another title, which the caller has
// to act on. An item's handler may call runMenu again for a submenu; cascade_ carries the position
// across.
int TuiMenus::runMenu(MenuHeader& h) {
  // Position: cascade from the parent item, then keep the box on the screen.
  const CascadePos parent = cascade_[cascadeDepth_];
  // A column or row of 0 means next to the parent's item, three columns right and one row down. A
  // column that is given counts from 1.
  int L = h.column != 0 ? h.column - 1 : parent.column + 3;
  int T = h.row != 0 ? h.row : parent.row + 1;
  if (cascadeDepth_ < 9) ++cascadeDepth_;
  int R = L + h.width + 1;
  if (R >= kScreenCols) {
    // Moves the box left so that L + width + 1 is 79 again.
    L = 78 - h.width;
    R = 79;
  }
  int V = 0;
  for (const auto& item : h.items)
    if (!(item.itemFlags & kItemHidden)) ++V;
  int B = T + V + 1;
  if (B > 23) {
    // Moves the box up until its bottom frame is on row 23: ten visible items give T = 12.
    T = 22 - V;
    B = 23;
  }
  openFramedWindow(L, T, R, B, colour(menuColour));
  for (int i = 0; i < h.count(); ++i) drawMenuItem(h, i, L, T);

  int sel = std::min<int>(h.current, std::max(0, h.count() - 1));
  // Must be known before the search below: that loop walks upwards with wrap-around and ends only
  // because some item can be selected.
  bool any = anySelectable(h);
  if (V > 0 && any)
    while (!selectable(h, sel)) sel = sel == 0 ? h.count() - 1 : sel - 1;

  // A hot letter first moves the selection and then acts as Enter on the next turn, so the bar is
  // drawn on the item before its handler runs.
  uint16_t pending = 0;
  uint16_t result = 0;
  for (;;) {
    if (any) drawSelection(L, T + visibleLine(h, sel), h.width, true, h.items[sel].hotIndex);
    uint16_t k = pending != 0 ? pending : readKey();
    pending = 0;
    int oldSel = sel;
    bool choose = false;

    const KeyClass cls = classifyKey(k);
    // The menu's own title key does not close it, and menus on other rows do not react to title
    // keys here.
    if (cls == KeyClass::MenuBar && h.row == 1 && k != ownAltKey(h)) {
      result = k;
      break;
    }
    if (cls == KeyClass::Command) {
      // The command runs with the menu still open; the screen below is redrawn only if the command
      // asks for it.
      if (host_ != nullptr && host_->runCommandKey(k) == key::CommandRefresh) refreshUnderMenus();
      continue;
    }
    if (k == key::Esc || k == key::Backspace || k == key::Del) {
      result = key::Esc;
      break;
    }
    // In pick mode these keys all choose the selected item, and pickMode tells the caller which
    // one it was. Home, End and the page keys therefore do not move the bar.
    if (pickMode != 0 &&
        (k == key::Home || k == key::PgUp || k == key::End || k == key::PgDn || k == key::Enter || k == key::Space)) {
      pickMode = k;
      choose = any;
    } else if (k == key::Down) {
      sel = nextSelectable(h, sel, 1);
    } else if (k == key::Up) {
      sel = nextSelectable(h, sel, -1);
    } else if (k == key::Home || k == key::PgUp) {
      sel = endSelectable(h, 1, sel);
    } else if (k == key::End || k == key::PgDn) {
      sel = endSelectable(h, -1, sel);
    } else if (k == key::Left || k == key::Right) {
      if (h.row == 1) {
        result = k;
        break;
      }
    } else if (k == key::Enter || k == key::Space) {
      choose = any;
    } else if (key::isMouse(k)) {
      // A copy, because hitTestWindow overwrites the low byte while k is still needed for the
      // double-click test.
      uint16_t code = k;
      if (hitTestWindow(code) != 0) {
        result = key::Esc;
        break;
      }
      // The hit test counts rows from 0, itemAtLine from 1.
      int item = itemAtLine(h, (code & 0xFF) + 1);
      if (item >= 0 && selectable(h, item)) {
        sel = item;
        if (k == key::MouseDouble) choose = true;
      }
    } else {
      for (int i = 0; i < h.count(); ++i) {
        const MenuItem& item = h.items[i];
        if (!selectable(h, i) || item.hotIndex >= textLength(item.text)) continue;
        if (sameLetter(k, static_cast<uint8_t>(item.text[item.hotIndex]))) {
          sel = i;
          pending = key::Enter;
          break;
        }
      }
    }
    if (sel != oldSel) drawMenuItem(h, oldSel, L, T);
    if (!choose) continue;

    // Stored before the handler runs, so that the handler can see which item was chosen.
    h.current = static_cast<uint8_t>(sel);
    MenuItem& item = h.items[sel];
    if (item.handler) {
      // Cleared first, so that the menu closes only if this handler sets the flag. An item without
      // a handler leaves the flag alone: a plain list closes on a choice when the flag was set
      // beforehand.
      h.menuFlags &= static_cast<uint16_t>(~kCloseAfterChoice);
      // A submenu opened by the handler reads this entry as its parent position; the depth was
      // raised on entry, so both use the same index.
      cascade_[cascadeDepth_] = CascadePos{static_cast<uint8_t>(L), static_cast<uint8_t>(T + visibleLine(h, sel))};
      if (host_ != nullptr) host_->helpPushContext(item.helpContext != nullptr ? item.helpContext : item.text);
      item.handler();
      if (host_ != nullptr) host_->helpPopContext();
      // A handler sets this flag when more than its own line has changed; it holds for one redraw.
      if (h.menuFlags & kRedrawAll) {
        h.menuFlags &= static_cast<uint16_t>(~kRedrawAll);
        for (int i = 0; i < h.count(); ++i) drawMenuItem(h, i, L, T);
      } else {
        drawMenuItem(h, sel, L, T);
      }
      // A handler may have changed which items can be chosen.
      any = anySelectable(h);
    }
    if (h.menuFlags & kCloseAfterChoice) {
      result = 0;
      break;
    }
    if (host_ != nullptr && host_->refreshWanted()) refreshUnderMenus();
  }
  // Also reached after Esc, so the menu opens again on the item it was left at.
  h.current = static_cast<uint8_t>(sel);
  closeWindow();
  if (cascadeDepth_ > 0) --cascadeDepth_;
  return result;
}

// ---- Menu bar ------------------------------------------------------------------------

void TuiMenus::drawMenuTitle(int index, bool highlighted) {
  if (index < 0 || index >= static_cast<int>(menuBar_.size())) return;
  // Titles start at column 4 and follow each other without a gap. classifyKey hands the same start
  // to its hit test, so both must change together.
  int col = 4;
  for (int i = 0; i < index; ++i) col += textLength(menuBar_[i].text);
  const char* t = menuBar_[index].text;
  gotoXY(col, 0);
  if (highlighted) {
    // The bar covers the title only up to its first blank; the padding keeps the menu colour.
    int n = 0;
    while (t[n] != 0 && t[n] != ' ') ++n;
    putTextAttr(std::string_view(t, static_cast<size_t>(n)), colour(menuSelectColour));
    putTextAttr(t + n, colour(menuColour));
  } else {
    putCharAttr(static_cast<uint8_t>(t[0]), colour(hotKeyColour));
    putTextAttr(t + 1, colour(menuColour));
  }
}

void TuiMenus::drawMenuBar(int selected) {
  gotoXY(0, 0);
  repeatCharAttr(' ', colour(menuColour), kScreenCols);
  for (int i = 0; i < static_cast<int>(menuBar_.size()); ++i) drawMenuTitle(i, i == selected);
}

// Returns the index of the title whose menu is to be opened. `pendingKey` goes in and out: Enter
// on entry means that a menu was open before, so Left and Right return at once with the neighbour.
// Another key is handled first and followed by an Enter: Right moves one title on and then chooses
// it. The bar must have titles and `index` must be one of them.
int TuiMenus::runMenuBar(uint16_t& pendingKey, int index) {
  const int n = static_cast<int>(menuBar_.size());
  bool autoOpen = false;
  if (pendingKey == key::Enter) {
    pendingKey = 0;
    autoOpen = true;
  }
  // Exchanges the help context with the title, so that exactly one title's context is on the stack
  // while the bar runs.
  auto select = [&](int newIndex) {
    if (newIndex == index) return;
    drawMenuTitle(index, false);
    index = newIndex;
    drawMenuTitle(index, true);
    if (host_ != nullptr) {
      host_->helpPopContext();
      host_->helpPushContext(menuBar_[index].text);
    }
  };
  if (host_ != nullptr) host_->helpPopContext();
  drawMenuTitle(index, true);
  if (host_ != nullptr) host_->helpPushContext(menuBar_[index].text);

  for (;;) {
    uint16_t k;
    if (pendingKey != 0) {
      k = pendingKey;
      pendingKey = key::Enter;  // a key handed in from outside ends in a choice
    } else {
      k = readKey();
    }
    const KeyClass cls = classifyKey(k);
    if (cls == KeyClass::Command) {
      // No pull-down is open here, so the host can redraw without the window swaps that
      // refreshUnderMenus makes.
      if (host_ != nullptr && host_->runCommandKey(k) == key::CommandRefresh) host_->refreshScreen();
      continue;
    }
    int title = -1;
    for (int i = 0; i < n && title < 0; ++i)
      if ((cls == KeyClass::MenuBar && k == menuBar_[i].altKey) ||
          (k < 256 && sameLetter(k, static_cast<uint8_t>(menuBar_[i].text[0]))))
        title = i;
    if (title >= 0) {
      select(title);
      return index;
    }
    if (k == key::Enter) return index;
    if (k == key::Esc) {
      // Drops the Enter that would follow a key handed in. The loop itself goes on, so Esc does
      // not leave the bar.
      pendingKey = 0;
    } else if (k == key::Left || k == key::Right) {
      // Wraps at both ends: with five titles, Left from 0 goes to 4.
      select(k == key::Left ? (index + n - 1) % n : (index + 1) % n);
      if (autoOpen) return index;
    }
  }
}

// Changes k when a click stands for a key: one on a title becomes its Alt key, one on a status
// entry its command key. Callers must therefore go on with the changed k. When the result is
// Other, k is as it was.
KeyClass TuiMenus::classifyKey(uint16_t& k) {
  for (const auto& t : menuBar_)
    if (k == t.altKey) return KeyClass::MenuBar;
  for (uint16_t c : kCommandKeys)
    if (k == c) return KeyClass::Command;
  if (!key::isMouse(k)) return KeyClass::Other;
  if (mouseRow_ == 0) {
    std::vector<const char*> titles;
    for (const auto& t : menuBar_) titles.push_back(t.text);
    uint16_t code = k;
    if (hitTestLine(code, 0, titles, 4) == LineHit::Found) {
      k = menuBar_[code & 0x1F].altKey;
      return KeyClass::MenuBar;
    }
    return KeyClass::Other;
  }
  if (mouseRow_ == kScreenRows - 1) {
    const StatusList& entries = statusLineEntries();
    uint16_t code = k;
    if (hitTestLine(code, kScreenRows - 1, entries, 0) != LineHit::Found) return KeyClass::Other;
    const char* entry = entries[code & 0x1F];
    for (size_t i = 0; i < std::size(kStatusLabels); ++i) {
      // The first label contained anywhere in the entry decides, in table order. An entry without
      // a label falls through to Other.
      if (std::strstr(entry, kStatusLabels[i]) != nullptr) {
        // Follows the same Alt state by which statusLineEntries picks the list on show.
        k = altHeld_ ? kAltCommandKeys[i] : kCommandKeys[i];
        return KeyClass::Command;
      }
    }
  }
  return KeyClass::Other;
}

// ---- Status line ------------------------------------------------------------------------

void TuiMenus::pushStatusLine(const StatusList* plain, const StatusList* alt) {
  if (statusStack_.size() >= 4) return;
  // A null list is inherited from the level below. The stack keeps pointers only, so a list must
  // outlive its level.
  const StatusLevel below = statusStack_.empty() ? StatusLevel{nullptr, nullptr} : statusStack_.back();
  statusStack_.push_back({plain != nullptr ? plain : below.plain, alt != nullptr ? alt : below.alt});
  drawStatusLine();
}

void TuiMenus::popStatusLine() {
  if (!statusStack_.empty()) statusStack_.pop_back();
  drawStatusLine();
}

// Falls back to noStatus_ for an empty stack or a missing list, so callers can loop over the
// result unchecked.
const TuiMenus::StatusList& TuiMenus::statusLineEntries() const {
  if (statusStack_.empty()) return noStatus_;
  const StatusList* list = altHeld_ ? statusStack_.back().alt : statusStack_.back().plain;
  return list != nullptr ? *list : noStatus_;
}

void TuiMenus::drawStatusLine() {
  gotoXY(0, kScreenRows - 1);
  for (const char* entry : statusLineEntries()) putKeyText(entry, colour(hotKeyColour), colour(menuColour));
  // The rest of the row is blanked to wipe what a longer status line left there.
  int used = currentColumn();
  if (currentRow() == kScreenRows - 1 && used < kScreenCols)
    repeatCharAttr(' ', colour(menuColour), kScreenCols - used);
}

}  // namespace rz
