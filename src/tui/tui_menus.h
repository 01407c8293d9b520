// The menu driver: pull-down menus and pick lists, the menu bar, what a key
// is to the program as a whole, and the status line.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tui/tui_input.h"

namespace rz {

struct MenuItem {
  const char* text = "";
  const char* rightText = nullptr;
  std::function<void()> handler;
  uint8_t itemFlags = 0;  // kItemDisabled, kItemHidden
  uint8_t hotIndex = 0;
  // The help context pushed while the handler runs; none: the item's text.
  const char* helpContext = nullptr;
};
inline constexpr uint8_t kItemDisabled = 0x80;
inline constexpr uint8_t kItemHidden = 0x40;

struct MenuHeader {
  uint8_t column = 0;  // 1 + left frame column; 0 = cascade from the parent item
  uint8_t row = 0;     // top frame row; 0 = below the parent item; 1 = a menu-bar pull-down
  uint8_t width = 0;   // inside width
  uint8_t rightColumn = 0;
  uint8_t current = 0;
  uint16_t menuFlags = 0;
  std::vector<MenuItem> items;
  int count() const { return static_cast<int>(items.size()); }
};
inline constexpr uint16_t kCloseAfterChoice = 0x01;
inline constexpr uint16_t kRedrawAll = 0x20;

// What a key is to the program as a whole (Tui::classifyKey).
enum class KeyClass {
  Other,    // the current view's own
  MenuBar,  // opens a pull-down of the menu bar
  Command,  // runs a command of the main menu (F2-F9, Alt-X)
};

class TuiMenus : public TuiInput {
 public:
  using TuiInput::TuiInput;

  // ---- Menus -----------------------------------------------------------------
  int runMenu(MenuHeader& header);
  void drawMenuItem(const MenuHeader& header, int index, int left, int top);
  void drawSelection(int left, int row, int width, bool selected, int hotIndex);
  int visibleLine(const MenuHeader& header, int index) const;
  int itemAtLine(const MenuHeader& header, int line) const;
  // The pick-mode word: non-zero makes Enter, Space, Home, PgUp, End, PgDn
  // choices and records which of them ended the pick.
  uint16_t pickMode = 0;

  struct MenuBarTitle {
    const char* text;
    uint16_t altKey;
    MenuHeader* pullDown;  // none for Edit
  };
  void setMenuBar(std::vector<MenuBarTitle> titles) { menuBar_ = std::move(titles); }
  int runMenuBar(uint16_t& pendingKey, int index);
  void drawMenuBar(int selected);
  void drawMenuTitle(int index, bool highlighted);
  // A click on a menu-bar title or on a command of the status line becomes
  // that title's Alt key or that command key.
  KeyClass classifyKey(uint16_t& keyCode);

  // ---- Status line -------------------------------------------------------------
  using StatusList = std::vector<const char*>;
  void pushStatusLine(const StatusList* plain, const StatusList* alt);
  void popStatusLine();
  void drawStatusLine();
  const StatusList& statusLineEntries() const;

 private:
  void refreshUnderMenus();
  bool selectable(const MenuHeader& h, int index) const {
    return index >= 0 && index < h.count() && h.items[index].itemFlags < 0x40;
  }
  uint16_t ownAltKey(const MenuHeader& h) const;
  bool anySelectable(const MenuHeader& h) const;
  // The next item that can be chosen after `from`, round the end; `from` when none.
  int nextSelectable(const MenuHeader& h, int from, int direction) const;
  // The first item that can be chosen from the top (direction 1) or the
  // bottom (-1); `none` when there is none.
  int endSelectable(const MenuHeader& h, int direction, int none) const;

  struct CascadePos {
    uint8_t column = 0, row = 0;
  };
  std::array<CascadePos, 10> cascade_{};
  int cascadeDepth_ = 0;

  std::vector<MenuBarTitle> menuBar_;

  struct StatusLevel {
    const StatusList* plain;
    const StatusList* alt;
  };
  std::vector<StatusLevel> statusStack_;
  bool altHeld_ = false;
  const StatusList noStatus_{};
};

}  // namespace rz
