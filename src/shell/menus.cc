// The menu bar and its pull-downs built from the menu records, and the rules
// that enable their items for the current device.
#include "core/device_family.h"
#include "core/device_table.h"
#include "shell/app.h"
#include "shell/menu_table.h"
#include "texts/shell_texts.h"

namespace rz {
namespace {

MenuItem listEntry(const char* text, uint8_t hot) {
  MenuItem m;
  m.text = text;
  m.hotIndex = hot;
  return m;
}

}  // namespace

void App::buildMenus() {
  const ShellTexts& t = shellTexts_;
  for (const MenuListRecord& l : menuLists()) {
    const MenuShape shape = l.shape != nullptr ? t.*l.shape : l.fixedShape;
    this->*l.menu = MenuHeader{.column = l.column,
                               .row = l.row,
                               .width = shape.width,
                               .rightColumn = shape.rightColumn,
                               .menuFlags = l.menuFlags,
                               .items = {}};
  }
  for (const MenuRecord& r : menuRecords()) {
    const ItemText& text = t.items.*r.text;
    MenuItem m = listEntry(text.text, text.hot);
    if (r.rightText != nullptr) m.rightText = t.*r.rightText;
    if (r.command != nullptr) m.handler = [this, command = r.command, id = r.id] { command(*this, id); };
    m.itemFlags = r.itemFlags;
    if (r.help != nullptr) m.helpContext = t.*r.help;
    MenuHeader& menu = this->*r.menu;
    itemPlaces_[static_cast<size_t>(r.id)] = {&menu, menu.items.size()};
    menu.items.push_back(std::move(m));
  }

  // The Device pull-down is the category list; "FPGA" is in the list but never shown.
  for (const ListEntry& e : categoryList()) {
    deviceMenu.items.push_back(listEntry(e.label, e.hotIndex));
    deviceMenu.items.back().handler = [this] { chooseManufacturer(); };
  }
  if (deviceMenu.count() > 11) deviceMenu.items[11].itemFlags = kItemHidden;
  for (const ListEntry& e : manufacturerList()) {
    manufacturerMenu.items.push_back(listEntry(e.label, e.hotIndex));
    manufacturerMenu.items.back().handler = [this] { chooseDevice(); };
  }
  fillValueLists();
  updateOptionTexts();

  tui_.setMenuBar({{t.menuTitles[0], key::AltF, &fileMenu},
                   {t.menuTitles[1], key::AltE, nullptr},
                   {t.menuTitles[2], key::AltD, &deviceMenu},
                   {t.menuTitles[3], key::AltC, &commandsMenu},
                   {t.menuTitles[4], key::AltO, &optionMenu}});
}

void App::fillValueLists() {
  const ShellTexts& t = shellTexts_;
  for (int i = 0; i < 6; ++i) portList.items.push_back(listEntry(t.portNames[i], t.portHot[i]));
  for (int i = 0; i < 4; ++i) baudList.items.push_back(listEntry(t.baudNames[i], t.baudHot[i]));
  for (const char* n : t.retryNames) retryList.items.push_back(listEntry(n, 0));
  for (const char* n : t.timeoutNames) timeoutList.items.push_back(listEntry(n, 0));
}

MenuItem& App::menuItem(MenuId id) {
  const ItemPlace& p = itemPlaces_[static_cast<size_t>(id)];
  return p.menu->items[p.index];
}

void App::enableMenuItems() {
  const MenuContext context{deviceTable()[static_cast<size_t>(currentDeviceIndex)], dev.family(), dev,
                            logic_.vectorCount(), commandFileOpen()};
  // "Execute" carries the open command file's name.
  menuItem(MenuId::Execute).text = commandFileOpen() ? executeItemText().c_str() : shellTexts_.items.execute.text;
  // An item is offered when its command is part of the program and the
  // current device has what the command works on.
  for (const MenuRecord& r : menuRecords()) {
    MenuItem& m = menuItem(r.id);
    const bool offered = r.command != nullptr && (r.offered == nullptr || r.offered(context));
    m.itemFlags = static_cast<uint8_t>(offered ? (m.itemFlags & ~kItemDisabled) : (m.itemFlags | kItemDisabled));
  }
}

}  // namespace rz
