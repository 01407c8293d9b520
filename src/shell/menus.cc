// The menu bar and the File, Device, Commands and Option pull-downs, and the
// rules that enable their items for the current device.
#include "core/device_family.h"
#include "core/device_table.h"
#include "core/device_table_bits.h"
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
  fileMenu.items[0].handler = [this] { saveFileCommand(); };
  fileMenu.items[1].handler = [this] { loadFileCommand(); };
  fileMenu.items[2].handler = [this] { loadKeyDataCommand(false); };
  fileMenu.items[3].handler = [this] { saveKeyDataCommand(false); };
  fileMenu.items[4].handler = [this] { loadKeyDataCommand(true); };
  fileMenu.items[5].handler = [this] { saveKeyDataCommand(true); };
  fileMenu.items[6].handler = [this] { openCommandFileCommand(); };  // command files
  fileMenu.items[8].handler = [this] { showAbout(); };
  fileMenu.items[10].handler = [this] { exitProgram(); };

  commandsMenu =
      MenuHeader{.column = 31, .row = 1, .width = t.commandsMenu.width, .rightColumn = t.commandsMenu.rightColumn, .items = {}};
  const char* commandRight[5] = {t.keyF5, t.keyF6, t.keyF7, t.keyF8, t.keyF9};
  for (int i = 0; i < 14; ++i) commandsMenu.items.push_back(item(t.commandItems[i], i < 5 ? commandRight[i] : nullptr));
  // Read, Program, Compare, Check and Test on Write are the commands of F5-F9.
  const uint16_t commandKeys[5] = {key::F5, key::F6, key::F7, key::F8, key::F9};
  for (int i = 0; i < 5; ++i) commandsMenu.items[i].handler = [this, k = commandKeys[i]] { runCommandKey(k); };
  commandsMenu.items[6].handler = [this] { ops_.op_special(11, 0); };
  commandsMenu.items[10].handler = [this] { ops_.op_special(2, 1); };
  commandsMenu.items[12].handler = [this] { executeCommandFile(); };  // command files
  commandsMenu.items[13].handler = [this] { ops_.op_ident(); };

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

  buildOptionLists();
  tui_.setMenuBar({{t.menuTitles[0], key::AltF, &fileMenu},
                   {t.menuTitles[1], key::AltE, nullptr},
                   {t.menuTitles[2], key::AltD, &deviceMenu},
                   {t.menuTitles[3], key::AltC, &commandsMenu},
                   {t.menuTitles[4], key::AltO, &optionMenu}});
}

void App::enableMenuItems() {
  const ShellTexts& t = shellTexts_;
  const DeviceRecord& row = deviceTable()[static_cast<size_t>(currentDeviceIndex)];
  // An item is offered when its command is part of the program and the
  // current device has what the command works on.
  auto rule = [](MenuItem& m, bool device) {
    bool enabled = static_cast<bool>(m.handler) && device;
    m.itemFlags = static_cast<uint8_t>(enabled ? (m.itemFlags & ~kItemDisabled) : (m.itemFlags | kItemDisabled));
  };
  const bool keyBlocks = row.keyBlockCode() != 0;
  const DeviceFamily& family = dev.family();
  const bool mcs196 = family.securityKey;
  const bool printable = !row.jedecOnly() && (family.printing == Printing::Image ||
                                              (family.printing == Printing::ArrayPalOnly && row.arrayPal()));
  auto& f = fileMenu.items;
  rule(f[0], true);
  rule(f[1], true);
  rule(f[2], keyBlocks);
  rule(f[3], keyBlocks);
  rule(f[4], mcs196);
  rule(f[5], mcs196);
  rule(f[6], true);
  rule(f[7], printable);
  for (size_t i = 8; i < f.size(); ++i) rule(f[i], true);

  auto& c = commandsMenu.items;
  for (size_t i = 0; i < 5; ++i) rule(c[i], true);
  rule(c[5], row.lockBitCount() != 0);
  rule(c[6], keyBlocks);
  rule(c[7], row.eraseMode() != 0);
  rule(c[8], family.sectorProtection && (row.features & devbits::kProtect) != 0);
  rule(c[9], dev.config_entry >= 0 || row.configPairs() != 0 || (family.z86Options && (row.features & 0xF00)));
  rule(c[10], family.powerOff && row.eraseMode() == 0);
  rule(c[11], false);  // no test vectors are loaded
  // Command files: "Execute" carries the open file's name.
  c[12].text = commandFileOpen() ? executeItemText().c_str() : t.commandItems[12].text;
  rule(c[12], commandFileOpen());
  rule(c[13], row.identBytes() != 0);

  for (auto& m : optionMenu.items) rule(m, true);
  rule(optionList.items[4], mcs196);
}
}  // namespace rz
