// The running program: every subsystem and its state, built from the platform
// it is given. A test builds one on the headless platform, drives it and
// throws it away.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "buffer/buffer_store.h"
#include "buffer/help_viewer.h"
#include "buffer/image_files.h"
#include "buffer/rom_editor.h"
#include "core/device_family.h"
#include "core/device_state.h"
#include "core/redraw.h"
#include "core/settings.h"
#include "link/link.h"
#include "logic/jedec_editor.h"
#include "logic/logic_devices.h"
#include "logic/pal_editor.h"
#include "logic/pld_editor.h"
#include "logic/plm_editor.h"
#include "ops/command_file.h"
#include "ops/device_stack.h"
#include "ops/logic_bridge.h"
#include "ops/operations.h"
#include "ops/parameters.h"
#include "ops/screen_ops_ui.h"
#include "platform/platform.h"
#include "shell/device_dialogs.h"
#include "shell/menu_table.h"
#include "tui/tui.h"

namespace rz {

struct Edition;
struct ShellTexts;
class PrintOutput;
class WakeupDescriptors;

// Thrown to end the program (Quit, or a fatal error); the status is the exit code.
struct ProgramExit {
  int status;
};

// Menu-bar positions.
enum MenuIndex { kFileMenu = 0, kEditMenu = 1, kDeviceMenu = 2, kCommandsMenu = 3, kOptionMenu = 4 };

class App : public TuiHost, public RomEditorHost, public CommandFileHost {
 public:
  // `programPath` is the program's own path (argv[0]); its directory is where
  // the data files are looked for after the current directory.
  App(Platform& platform, const Edition& edition, std::string programPath);
  ~App() override;

  // Start-up and the main loop; returns the exit status when the program ends.
  int run();
  void startup();
  [[noreturn]] void mainLoop();

  // ---- TuiHost and RomEditorHost -----------------------------------------
  int runCommandKey(uint16_t key) override;
  void refreshScreen() override;
  bool refreshWanted() override;
  void helpPushContext(const char* name) override { help_.help_push_context(name); }
  void helpPopContext() override { help_.help_pop_context(); }
  void helpShow() override { help_.help_show(); }
  void drawFrameTitles() override;
  int readRange(int32_t start, int32_t end) override;
  int programRange(int32_t start, int32_t end) override;
  int compareRange(int32_t start, int32_t end) override;
  int testRange(int32_t start, int32_t end) override;
  int printRange(int32_t start, int32_t end) override;

  void showFileName();
  void showFileNameNow();
  void showDeviceTitle();
  void exitProgram();
  // What Exit does once the user said Yes, short of the screen: the auto-saves,
  // then the buffer's swap file and the port are released.
  void closeDown();
  void enableMenuItems();
  // The editor the main loop runs for the current device (the ROM editor for
  // memory devices; for logic devices their own or the JEDEC editor as the
  // device and "Use only JeDec editor" say), or none while the editor of its
  // kind is not part of the program.
  Editor* currentEditor();
  void showAbout();
  // Asks the programmer for its identification and shows it on the menu bar.
  void detectProgrammer();
  // Re-initialises the serial link after a change of port or speed, tells the
  // user when the port cannot be opened, and identifies the programmer again.
  void reinitialiseLink();
  // Where the serial port's descriptor is registered for idle waits.
  void setWakeups(WakeupDescriptors* wakeups) { link_.driver().setWakeups(wakeups); }
  // Removes the work files (swap file) when the program is ended by a signal.
  void releaseWorkFiles() { buffer_.buf_release(); }

  // Device selection: the category entries run chooseManufacturer, the
  // manufacturer entries chooseDevice.
  void chooseManufacturer();
  void chooseDevice();
  void drawDeviceLines(int first, int lines, int left, int top);
  void fillCategoryCounts();
  // Makes the row currentDeviceIndex the current device.
  void setUpDevice();
  // Texts of the chosen port and speed entries of the Option lists.
  const char* portText() const;
  const char* baudText() const;

  // The item of a menu record.
  MenuItem& menuItem(MenuId id);

  // Commands.
  void saveFileCommand();
  void loadFileCommand();
  void loadKeyDataCommand(bool securityKeys);
  void saveKeyDataCommand(bool securityKeys);
  void portCommand();
  void baudCommand();
  // The "Configuration ..." switches and the "Communication parameters" values.
  void toggleOption(MenuId id);
  void communicationValue(MenuId id);
  void saveConfigurationCommand();
  void restoreConfigurationCommand();
  void saveParametersCommand();
  void restoreParametersCommand();
  // The device command dialogs (shell/device_dialogs.h).
  void lockBitsCommand();
  void eraseCommand();
  void protectionCommand();
  void configurationCommand();

  // Print buffer and OS shell. printBuffer lists buffer [start, end) to the
  // target the user names: 0 when it was all listed, -1 otherwise.
  void printBufferCommand();
  int printBuffer(int32_t start, int32_t end);
  int printRomTable(PrintOutput& out, bool toPrinter, int32_t start, int32_t end);
  void osShell();
  // The PLM and PAL listings, which come with their editors (with the
  // progress bar or, on the screen, a key awaited at the end): 0 done, -1 stopped.
  std::function<int(PrintOutput& out, bool withProgress)> logicListing;
  int printLogicListing(PrintOutput& out, bool withProgress);
  void checkTestVectorsCommand();
  // Command files: "Open Command File" opens one for "Execute", which runs it
  // from its beginning.
  void openCommandFileCommand();
  void executeCommandFile();
  bool commandFileOpen() const { return static_cast<bool>(commandFile_); }
  // The "Execute" item's text: the open file's name behind "Execute ".
  const std::string& executeItemText() const { return executeText_; }

  // ---- CommandFileHost -------------------------------------------------------
  void selectDevice(int index) override;
  void changed(Change what, std::string_view file) override;

  // Options and the configuration file.
  void updateOptionTexts();
  void saveConfiguration();
  int loadConfiguration(FileStream& f);
  void saveParameters();

  Tui& tui() { return tui_; }
  Link& link() { return link_; }
  BufferStore& buffer() { return buffer_; }
  ImageFiles& files() { return files_; }
  HelpViewer& help() { return help_; }
  ParamStore& params() { return params_; }
  Operations& ops() { return ops_; }
  LogicDevices& logic() { return logic_; }
  const Edition& edition() const { return edition_; }
  const ShellTexts& texts() const { return shellTexts_; }

  // ---- Shell state -----------------------------------------------------------
  Settings settings;
  DeviceState dev;
  int currentDeviceIndex = 0;
  uint16_t redrawFlags = 0;
  std::string lastFileName;  // up to 79 characters
  std::string saveFileName;  // the Save dialog's own name field
  std::string keyDataFileName;
  int menuIndex = kDeviceMenu;
  uint16_t pendingKey = 0;
  uint16_t editorExit = 0;
  bool configFound = false;

  MenuHeader fileMenu, deviceMenu, commandsMenu, optionMenu, manufacturerMenu;
  MenuHeader portList, baudList, optionList, communicationList, retryList, timeoutList;

 private:
  void buildMenus();
  void fillValueLists();
  uint16_t runEditor();
  Editor* editorOf(EditorKind kind);
  void drawDesktop();
  void showPortError();
  std::string programDirectory() const;

  Platform& platform_;
  const Edition& edition_;
  const ShellTexts& shellTexts_;
  std::string programPath_;
  Tui tui_;
  std::unique_ptr<PortOpener> noPorts_;  // when the platform gives no serial ports
  ScreenOpsUi opsUi_;
  DeviceStack stack_;
  Link& link_;
  BufferStore& buffer_;
  ImageFiles& files_;
  ParamStore& params_;
  Operations& ops_;
  LogicBridge& logicBridge_;
  LogicDevices& logic_;
  PalArray& palArray_;
  PlmArray& plmArray_;
  RomEditor romEditor_;
  PldEditor pldEditor_;
  JedecEditor jedecEditor_;
  PalEditor palEditor_;
  PlmEditor plmEditor_;
  HelpViewer help_;
  static constexpr size_t kFileNameRoom = 25;
  int shownFileNameLength_ = 0;
  int deviceTitleColumn_ = -1;
  FileStream commandFile_;  // the open command file, if any
  // The user's own confirmation setting (configuration file, Option menu),
  // which the configuration keeps whatever a command file's "set ask" or
  // "set noask" put in force for the run.
  uint16_t ownNoConfirmation_ = 0;
  std::string executeText_;  // the "Execute" item's text while one is open
  Tui::StatusList mainStatusPlain_, mainStatusAlt_;
  struct ItemPlace {
    MenuHeader* menu = nullptr;
    size_t index = 0;
  };
  std::array<ItemPlace, kMenuItemCount> itemPlaces_{};  // by MenuId
  // Count texts of the category and manufacturer lists: "(%d)" in 7 bytes.
  char categoryCounts_[12][7] = {};
  char manufacturerCounts_[19][7] = {};
  DeviceDialogs dialogs_{*this};  // last: it takes the members above
};

}  // namespace rz
