// The menu bar and the File, Device, Commands and Option pull-downs, and the
// rules that enable their items for the current device.
#include "shell/device_table.h"
#include "shell/app.h"
#include "texts/shell_texts.h"

namespace rz {
namespace {

MenuItem item(const ItemText& t, const char* right = nullptr) {
  MenuItem m;
  m.text = t.text;
  m.rightText = right;
  m.hotIndex = t.hot;
  return m;
}

}  // namespace

void App::buildMenus() {
  const ShellTexts& t = shellTexts_;

  fileMenu = MenuHeader{.column = 5, .row = 1, .width = t.fileMenu.width, .rightColumn = t.fileMenu.rightColumn, .items = {}};
  const char* fileRight[11] = {t.keyF2, t.keyF3, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, t.keyAltX};
  for (int i = 0; i < 11; ++i) fileMenu.items.push_back(item(t.fileItems[i], fileRight[i]));
  fileMenu.items[8].handler = [this] { showAbout(); };
  fileMenu.items[10].handler = [this] { exitProgram(); };

  commandsMenu =
      MenuHeader{.column = 31, .row = 1, .width = t.commandsMenu.width, .rightColumn = t.commandsMenu.rightColumn, .items = {}};
  const char* commandRight[5] = {t.keyF5, t.keyF6, t.keyF7, t.keyF8, t.keyF9};
  for (int i = 0; i < 14; ++i) commandsMenu.items.push_back(item(t.commandItems[i], i < 5 ? commandRight[i] : nullptr));

  optionMenu = MenuHeader{.column = 43, .row = 1, .width = t.optionMenu.width, .rightColumn = t.optionMenu.rightColumn, .items = {}};
  for (int i = 0; i < 8; ++i) optionMenu.items.push_back(item(t.optionItems[i]));

  // The Device pull-down is the category list; "FPGA" is in the list but never shown.
  deviceMenu = MenuHeader{.column = 21, .row = 1, .width = 14, .rightColumn = 7, .items = {}};
  for (const ListEntry& e : categoryList()) {
    MenuItem m;
    m.text = e.label;
    m.hotIndex = e.hotIndex;
    m.handler = [this] { chooseManufacturer(); };
    deviceMenu.items.push_back(m);
  }
  if (deviceMenu.count() > 11) deviceMenu.items[11].itemFlags = kItemHidden;

  manufacturerMenu = MenuHeader{.column = 30, .row = 2, .width = 20, .rightColumn = 14, .items = {}};
  for (const ListEntry& e : manufacturerList()) {
    MenuItem m;
    m.text = e.label;
    m.hotIndex = e.hotIndex;
    m.handler = [this] { chooseDevice(); };
    manufacturerMenu.items.push_back(m);
  }

  tui_.setMenuBar({{t.menuTitles[0], key::AltF, &fileMenu},
                   {t.menuTitles[1], key::AltE, nullptr},
                   {t.menuTitles[2], key::AltD, &deviceMenu},
                   {t.menuTitles[3], key::AltC, &commandsMenu},
                   {t.menuTitles[4], key::AltO, &optionMenu}});
}

void App::enableMenuItems() {
  // Items whose commands are not part of the program yet stay disabled, so
  // nothing pretends to work.
  auto set = [](MenuItem& m, bool enabled) {
    m.itemFlags = static_cast<uint8_t>(enabled ? (m.itemFlags & ~kItemDisabled) : (m.itemFlags | kItemDisabled));
  };
  for (int i = 0; i < fileMenu.count(); ++i) set(fileMenu.items[i], static_cast<bool>(fileMenu.items[i].handler));
  for (int i = 0; i < commandsMenu.count(); ++i)
    set(commandsMenu.items[i], static_cast<bool>(commandsMenu.items[i].handler));
  for (int i = 0; i < optionMenu.count(); ++i) set(optionMenu.items[i], static_cast<bool>(optionMenu.items[i].handler));
}

}  // namespace rz
