// The menu records: every item once, in its menu's place, and the enable
// rules for the devices that have what each command works on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/device_table.h"
#include "headless/harness.h"
#include "shell/menu_table.h"

namespace rz::test {
namespace {

TEST(MenuRecords, EveryItemHasOneRecordAndItsMenuShowsThemInOrder) {
  std::set<MenuId> seen;
  for (const MenuRecord& r : menuRecords()) EXPECT_TRUE(seen.insert(r.id).second) << static_cast<int>(r.id);
  EXPECT_EQ(seen.size(), kMenuItemCount);

  Headless h;
  App& app = *h.app;
  const std::pair<MenuHeader*, size_t> menus[] = {{&app.fileMenu, 11},
                                                  {&app.commandsMenu, 14},
                                                  {&app.optionMenu, 8},
                                                  {&app.optionList, 12},
                                                  {&app.communicationList, 3}};
  for (const auto& [menu, count] : menus) EXPECT_EQ(menu->items.size(), count);
  size_t index = 0;
  const MenuHeader App::*previous = nullptr;
  for (const MenuRecord& r : menuRecords()) {
    index = r.menu == previous ? index + 1 : 0;
    previous = r.menu;
    EXPECT_EQ(&app.menuItem(r.id), &(app.*r.menu).items[index]) << static_cast<int>(r.id);
    EXPECT_STREQ(app.menuItem(r.id).text, (app.texts().items.*r.text).text);
  }
}

// Which commands each device offers, by the rules of the records (whether
// or not the command is part of the program yet).
TEST(MenuRecords, EnableRulesFollowTheDevice) {
  using enum MenuId;
  struct Case {
    const char* device;
    std::set<MenuId> offered;
  } cases[] = {
      {"27C256", {PrintBuffer, IdentInformation}},
      {"87C51",
       {LoadEncryptArray, SaveEncryptArray, PrintBuffer, ProgramSecretBits, ProgramEncryptArray, IdentInformation}},
      {"87C196KB", {LoadSecurityKeys, SaveSecurityKeys, PrintBuffer, ProgramSecretBits, IdentInformation, Mcs196Key}},
      {"Am29F010", {PrintBuffer, Erase, ProgramProtection, IdentInformation}},
      {"62256", {PrintBuffer, PowerOff}},
      {"PIC16F84", {PrintBuffer, Erase, Configuration}},
      {"Z86E04", {PrintBuffer, Configuration}},
      {"PAL20L8", {ProgramSecretBits}},
      {"5AC312", {ProgramSecretBits, IdentInformation}},
  };
  Headless h;
  App& app = *h.app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    app.currentDeviceIndex = *findDeviceByName(c.device);
    app.setUpDevice();
    const MenuContext context{deviceTable()[static_cast<size_t>(app.currentDeviceIndex)], app.dev.family(), app.dev, 0,
                              false};
    std::set<MenuId> offered;
    for (const MenuRecord& r : menuRecords())
      if (r.offered != nullptr && r.offered(context)) offered.insert(r.id);
    EXPECT_EQ(offered, c.offered);
  }
}

// With a 27C256, only what it has is enabled; commands that are not part of
// the program yet stay disabled whatever the device.
TEST(MenuRecords, EnablingA27C256) {
  Headless h;
  App& app = *h.app;
  app.currentDeviceIndex = *findDeviceByName("27C256");
  app.setUpDevice();
  app.enableMenuItems();
  using enum MenuId;
  for (MenuId id :
       {LoadEncryptArray, SaveEncryptArray, LoadSecurityKeys, SaveSecurityKeys, ProgramSecretBits, ProgramEncryptArray,
        Erase, ProgramProtection, Configuration, PowerOff, Mcs196Key, CheckTestVectors, Execute})
    EXPECT_TRUE(app.menuItem(id).itemFlags & kItemDisabled) << static_cast<int>(id);
  for (MenuId id : {Save, Load, OpenCommandFile, PrintBuffer, About, OsShell, Quit, Read, Program, Compare, Check,
                    TestOnWrite, IdentInformation, Port, Options, Sound, RetryCounter})
    EXPECT_FALSE(app.menuItem(id).itemFlags & kItemDisabled) << static_cast<int>(id);
  // A device with a security key enables its items and its option.
  app.currentDeviceIndex = *findDeviceByName("87C196KB");
  app.setUpDevice();
  app.enableMenuItems();
  for (MenuId id : {LoadSecurityKeys, SaveSecurityKeys, Mcs196Key})
    EXPECT_FALSE(app.menuItem(id).itemFlags & kItemDisabled) << static_cast<int>(id);
}

}  // namespace
}  // namespace rz::test
