// The menus as data. Every item of the File, Commands and Option pull-downs
// and of the option lists is one record: where it stands, its text in the
// edition's texts, its right text, the command it runs, when it is offered and
// the help context it pushes. Building the menus, enabling their items,
// running them and help read the records; the menus take their items in the
// order of the records. The pick lists of setting values (port, speed, retry
// count, time-out) and the device lists hold entries without commands and are
// filled from their texts and the device table.
#pragma once
#include <cstdint>
#include <span>

#include "core/device_family.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "texts/shell_texts.h"
#include "tui/tui.h"

namespace rz {

class App;

// Stable names of the items, whatever their place and text.
enum class MenuId : uint8_t {
  // File
  Save,
  Load,
  LoadEncryptArray,
  SaveEncryptArray,
  LoadSecurityKeys,
  SaveSecurityKeys,
  OpenCommandFile,
  PrintBuffer,
  About,
  OsShell,
  Quit,
  // Commands
  Read,
  Program,
  Compare,
  Check,
  TestOnWrite,
  ProgramSecretBits,
  ProgramEncryptArray,
  Erase,
  ProgramProtection,
  Configuration,
  PowerOff,
  CheckTestVectors,
  Execute,
  IdentInformation,
  // Option
  Port,
  Baud,
  ProgrammingParameters,
  SaveParameters,
  RestoreParameters,
  Options,
  SaveConfiguration,
  RestoreConfiguration,
  // "Configuration ..."
  DefaultFileFormat,
  InitBuffer,
  OnlyJedecEditor,
  JedecChecksum,
  Mcs196Key,
  Sound,
  ProgrammingConfirmation,
  AutoSaveParameters,
  AutoSaveConfiguration,
  Verify,
  CommunicationParameters,
  TmpDirectory,
  // "Communication parameters"
  RetryCounter,
  AnswerTimeout,
  RxSync,
  kCount
};
inline constexpr size_t kMenuItemCount = static_cast<size_t>(MenuId::kCount);

// What the enable rules look at: the current device.
struct MenuContext {
  const DeviceRecord& row;
  const DeviceFamily& family;
  const DeviceState& dev;
  int testVectors;       // loaded with the last JEDEC file
  bool commandFileOpen;  // for "Execute"
};

struct MenuRecord {
  MenuId id;
  MenuHeader App::*menu;
  ItemText MenuItemTexts::*text;
  // A key hint; none for the others (the option values are set from the settings).
  const char* ShellTexts::*rightText = nullptr;
  // None while the command is not part of the program: the item is disabled.
  void (*command)(App&, MenuId) = nullptr;
  // Whether the current device has what the command works on; none: always.
  bool (*offered)(const MenuContext&) = nullptr;
  uint8_t itemFlags = 0;  // kItemHidden for the entry that is never shown
  // The help context pushed while the command runs; none: the item's text.
  const char* ShellTexts::*help = nullptr;
};

// Position and size of a pull-down or list.
struct MenuListRecord {
  MenuHeader App::*menu;
  uint8_t column, row;
  MenuShape ShellTexts::*shape;  // the edition's width and right column, or
  MenuShape fixedShape;          // the same in both editions
  uint16_t menuFlags;
};

std::span<const MenuRecord> menuRecords();
std::span<const MenuListRecord> menuLists();

}  // namespace rz
