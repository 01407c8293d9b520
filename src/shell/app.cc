#include "shell/app.h"

#include <algorithm>
#include <cstring>
#include <istream>

#include "core/device_table.h"
#include "ops/device_setup.h"
#include "ops/screen_command_file_window.h"
#include "platform/wakeup_fds.h"
#include "texts/edition.h"
#include "texts/ops_texts.h"
#include "texts/shell_texts.h"
#include "tui/file_chooser.h"

namespace rz {
namespace {

// Serial ports when the platform has none: every port stays closed, silently.
class NoPorts : public PortOpener {
 public:
  std::unique_ptr<SerialPort> open(int, Failure& error) override {
    error = {};
    return nullptr;
  }
};

// A path as the frame shows it: only a drive prefix and the file name.
std::string shownFileName(std::string_view path) {
  // restart marks where the name begins after a drive prefix, and each slash cuts back to it.
  // "c:\work\a.bin" becomes "c:a.bin", "/tmp/a.bin" becomes "a.bin", and a path ending in a slash
  // leaves just the prefix or nothing.
  std::string shown;
  size_t restart = 0;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      shown.resize(restart);
      continue;
    }
    shown.push_back(c);
    if (c == ':') restart = shown.size();
  }
  return shown;
}

// Characters of the "Execute" item: a field of 24 with its terminator.
constexpr size_t kExecuteItemRoom = 23;

}  // namespace

// The stack is given noPorts_ by dereferencing it, so that object has to exist first; it is made
// only when the platform brings no ports. link_, buffer_ and the names after them up to plmArray_
// come from parts inside stack_. The device lambda looks up currentDeviceIndex at each call, so it
// follows later selections.
App::App(Platform& platform, const Edition& edition, std::string programPath)
    : platform_(platform),
      edition_(edition),
      shellTexts_(*edition.shell),
      programPath_(std::move(programPath)),
      tui_(platform, edition, settings),
      noPorts_(platform.ports != nullptr ? nullptr : std::make_unique<NoPorts>()),
      opsUi_(tui_),
      stack_(settings, dev, platform.clock, platform.ports != nullptr ? *platform.ports : *noPorts_, opsUi_, edition,
             [this]() -> const DeviceRecord& { return deviceTable()[static_cast<size_t>(currentDeviceIndex)]; }),
      link_(stack_.link),
      buffer_(stack_.buffer),
      files_(stack_.files),
      params_(stack_.params),
      ops_(stack_.ops),
      logicBridge_(stack_.logicBridge),
      logic_(stack_.logic),
      palArray_(stack_.palArray),
      plmArray_(stack_.plmArray),
      romEditor_(tui_, buffer_, files_, dev, settings, redrawFlags, *this, *edition.romed),
      pldEditor_(tui_, logic_, logicBridge_, redrawFlags, *this, *edition.editors),
      jedecEditor_(tui_, logic_, logicBridge_, redrawFlags, *this, *edition.editors),
      palEditor_(tui_, palArray_, redrawFlags, *this, *edition.editors),
      plmEditor_(tui_, plmArray_, redrawFlags, *this, *edition.editors),
      help_(tui_, edition) {
  tui_.setHost(this);
  logicListing = [this](PrintOutput& out, bool withProgress) { return printLogicListing(out, withProgress); };
  link_.setCancelCheck([this] { return tui_.escTyped(); });
  for (const char* s : shellTexts_.statusPlain) mainStatusPlain_.push_back(s);
  for (const char* s : shellTexts_.statusAlt) mainStatusAlt_.push_back(s);
  buildMenus();
}

App::~App() = default;

// The result keeps its trailing slash: "/opt/rz/prog" gives "/opt/rz/". A bare program name has no
// directory part, so the host is asked.
std::string App::programDirectory() const {
  size_t slash = programPath_.find_last_of('/');
  return slash == std::string::npos ? platform_.host.programDirectory() : programPath_.substr(0, slash + 1);
}

// mainLoop() has no way out of its own; ProgramExit ends it from any depth of menus and editors.
int App::run() {
  try {
    startup();
    mainLoop();
  } catch (const ProgramExit& e) {
    return e.status;
  }
}

void App::drawDesktop() {
  tui_.fillRect(0, 1, 79, 23, tui_.colour(desktopColour));
  tui_.drawFrame(0, 1, 79, 23, tui_.colour(frameColour));
}

void App::startup() {
  // The help database, the configuration and the parameter base: in the
  // current directory, else beside the program (help also at its end).
  const std::string dir = programDirectory();
  help_.help_open(dir, platform_.host.programFile());
  if (FileStream cfg = open_in_program_dir("rezoz.cfg", dir)) {
    loadConfiguration(cfg);
    configFound = true;
  }
  if (FileStream par = open_in_program_dir("rezoz.par", dir)) {
    FileStreamBuf buf(par);
    std::istream in(&buf);
    params_.param_base_load(in, false);
  }

  // Screen set-up and the serial link. The screen goes out before the link's
  // reset signal, which takes a few ticks.
  tui_.adaptColours(platform_.monochrome);
  help_.setMonochrome(platform_.monochrome);
  updateOptionTexts();
  tui_.hideCursor();
  drawDesktop();
  tui_.detectMouse();
  tui_.pushStatusLine(&mainStatusPlain_, &mainStatusAlt_);
  tui_.drawMenuBar(kDeviceMenu);

  setUpDevice();
  showDeviceTitle();
  tui_.present();
  link_.driver().link_port_init();
  showPortError();

  if (configFound) {
    detectProgrammer();
  } else {
    showAbout();
  }
  helpPushContext(shellTexts_.menuTitles[kDeviceMenu]);
  fillCategoryCounts();
}

void App::setUpDevice() {
  const auto table = deviceTable();
  // The table must hold at least one entry, because an index outside it falls back to entry 0.
  if (currentDeviceIndex < 0 || currentDeviceIndex >= static_cast<int>(table.size())) currentDeviceIndex = 0;
  device_setup(table[static_cast<size_t>(currentDeviceIndex)], dev, settings, buffer_, tui_, *edition_.ops, &logic_);
  pldEditor_.resetState();
}

void App::detectProgrammer() { link_.detect_programmer(tui_.cells()); }

void App::showPortError() {
  if (auto text = link_.takePortError()) tui_.showMessage(MessageKind::Error, *text);
}

void App::reinitialiseLink() {
  link_.driver().link_port_init();
  showPortError();
  detectProgrammer();
}

// The program's editors by kind.
Editor* App::editorOf(EditorKind kind) {
  switch (kind) {
    case EditorKind::Rom:
      return &romEditor_;
    case EditorKind::Plm:
      return &plmEditor_;
    case EditorKind::Pal:
      return &palEditor_;
    case EditorKind::Pld:
      return &pldEditor_;
    case EditorKind::Jedec:
      return &jedecEditor_;
  }
  return nullptr;
}

Editor* App::currentEditor() {
  const DeviceRecord& row = deviceTable()[static_cast<size_t>(currentDeviceIndex)];
  return editorOf(chooseEditor(dev.family(), row.jedecOnly(), settings.nativeEditors));
}

uint16_t App::runEditor() {
  Editor* editor = currentEditor();
  // Without an editor the result is 0, which the main loop takes as no pending key. The help topic
  // is pushed only after this test, so push and pop stay paired.
  if (editor == nullptr) return 0;
  helpPushContext(editor->helpTopic());
  uint16_t k = editor->run();
  helpPopContext();
  return k;
}

void App::drawFrameTitles() {
  showDeviceTitle();
  showFileName();
}

// The ROM editor's block commands R, W, V and T on the marked range.
int App::readRange(int32_t start, int32_t end) {
  int r = ops_.op_read(start, end);
  redrawFlags |= dataChanged;
  return r;
}
int App::programRange(int32_t start, int32_t end) { return ops_.op_program(start, end); }
int App::compareRange(int32_t start, int32_t end) { return ops_.op_compare(start, end); }
int App::testRange(int32_t start, int32_t end) { return ops_.op_test_on_write(start, end); }
int App::printRange(int32_t start, int32_t end) { return printBuffer(start, end); }
void App::checkTestVectorsCommand() { ops_.op_check_test_vectors(); }

namespace {
// editorExit: the key that ended the editor (any of these bits), and whether a
// pull-down has run since.
constexpr uint16_t kEditorKeyBits = 0x2FF;
// Bit 0x800 lies outside 0x2FF, so it can be added to the editor's key without disturbing the test
// for that key.
constexpr uint16_t kPullDownSinceEditor = 0x800;
}  // namespace

void App::mainLoop() {
  for (;;) {
    // Back into the editor when a pull-down opened from it has closed.
    if ((editorExit & kPullDownSinceEditor) && (editorExit & kEditorKeyBits) &&
        (pendingKey == 0 || pendingKey == key::Esc)) {
      tui_.drawMenuTitle(menuIndex, false);
      menuIndex = kEditMenu;
      pendingKey = 0;
    } else {
      refreshScreen();
      menuIndex = tui_.runMenuBar(pendingKey, menuIndex) & 7;
    }
    if (menuIndex == kEditMenu) {
      if (pendingKey != 0) continue;
      tui_.drawMenuTitle(kEditMenu, false);
      tui_.showCursor();
      redrawFlags |= editorShown;
      refreshScreen();
      uint16_t k = runEditor();
      editorExit = k;
      pendingKey = k;
      tui_.hideCursor();
      continue;
    }
    enableMenuItems();
    MenuHeader* menus[5] = {&fileMenu, nullptr, &deviceMenu, &commandsMenu, &optionMenu};
    MenuHeader* menu = menus[std::clamp(menuIndex, 0, 4)];
    pendingKey = menu != nullptr ? static_cast<uint16_t>(tui_.runMenu(*menu)) : 0;
    editorExit |= kPullDownSinceEditor;
  }
}

void App::refreshScreen() {
  if ((redrawFlags & editorShown) && (redrawFlags & (dataChanged | editorLayoutChanged))) {
    if (Editor* editor = currentEditor()) {
      // When both bits are set, only the full redraw runs.
      if (redrawFlags & editorLayoutChanged) {
        editor->fullRedraw();
      } else {
        editor->dataRedraw();
      }
    } else {
      // With no editor nothing would use these bits, so they are cleared here rather than left for
      // the next refresh.
      redrawFlags &= static_cast<uint16_t>(~(dataChanged | editorLayoutChanged));
    }
  }
  if (redrawFlags & fileNameChanged) showFileName();
  if (redrawFlags & deviceChanged) showDeviceTitle();
}

bool App::refreshWanted() {
  // dataChanged alone does not ask for a refresh: with no editor shown there is no data view to
  // redraw.
  return (redrawFlags & (editorShown | fileNameChanged | deviceChanged)) != 0 && redrawFlags > 1;
}

// Under an open pull-down the name waits for the refresh under the menus, so
// that it lands in the screen image beneath them rather than over them.
void App::showFileNameNow() {
  if (tui_.openWindowCount() == 0) showFileName();
}

void App::showFileName() {
  std::string shown = shownFileName(lastFileName);
  // Long names of this file system stop short of the editor's title.
  const Editor* editor = currentEditor();
  // The editor's title column limits the name: column 30 leaves 21 characters, column 20 still
  // leaves 14, and kFileNameRoom caps both.
  const size_t room = editor != nullptr ? static_cast<size_t>(std::max(14, editor->titleColumn() - 9)) : kFileNameRoom;
  if (shown.size() > std::min(room, kFileNameRoom)) shown.resize(std::min(room, kFileNameRoom));
  tui_.gotoXY(8, 1);
  tui_.putTextAttr(shown, tui_.colour(titleColour));
  // The frame line also covers what a longer name before it left there.
  int fill = std::max(14, shownFileNameLength_) - static_cast<int>(shown.size());
  // After a name of 20 characters, one of 8 is followed by 12 frame characters; after a short one,
  // the minimum of 14 makes it 6.
  if (fill > 0) tui_.repeatCharAttr(0xC4, tui_.colour(frameColour), fill);
  shownFileNameLength_ = static_cast<int>(shown.size());
  redrawFlags &= static_cast<uint16_t>(~fileNameChanged);
}

void App::showDeviceTitle() {
  const char* name = dev.dev_name != nullptr ? dev.dev_name : "";
  int n = static_cast<int>(std::strlen(name));
  // Names beyond 10 characters move the title left: 14 characters give e = 4, so it starts 4
  // columns earlier and the fill below allows for 4 more.
  int e = std::max(0, n - 10);
  int col = shellTexts_.deviceTitleColumn - e;
  // A title that starts further right than the last one leaves frame to mend.
  if (deviceTitleColumn_ >= 0 && deviceTitleColumn_ < col) {
    tui_.gotoXY(deviceTitleColumn_, 1);
    tui_.repeatCharAttr(0xC4, tui_.colour(frameColour), col - deviceTitleColumn_);
  }
  deviceTitleColumn_ = col;
  tui_.gotoXY(col, 1);
  int written = tui_.printAttr(tui_.colour(titleColour), shellTexts_.deviceTitle, name);
  int fill = shellTexts_.deviceTitleFill + e - written;
  // A title that reaches column 79 overwrites the frame's corner, so the corner is put back.
  if (col + written - 1 >= 79) {
    tui_.putCharAttrAt(79, 1, 0xBF, tui_.colour(frameColour));
  } else if (fill > 0) {
    tui_.repeatCharAttr(0xC4, tui_.colour(frameColour), fill);
  }
  redrawFlags &= static_cast<uint16_t>(~deviceChanged);
}

void App::exitProgram() {
  if (tui_.confirmBox(shellTexts_.exitQuestion, false) != 0) return;
  closeDown();
  tui_.fillRect(0, 0, kScreenCols - 1, kScreenRows - 1, 0x07);
  tui_.showCursor();
  tui_.gotoXY(0, 0);
  tui_.cells().cursorCol = 0;
  tui_.cells().cursorRow = 0;
  tui_.present();
  throw ProgramExit{0};
}

// A set bit suppresses its save: autoSaveFlags 1 saves just the parameters, 2 just the
// configuration, 0 both and 3 neither.
void App::closeDown() {
  if ((settings.autoSaveFlags & 1) == 0) saveConfiguration();
  if ((settings.autoSaveFlags & 2) == 0) saveParameters();
  buffer_.buf_release();
  link_.driver().link_port_release();
}

void App::openCommandFileCommand() {
  const OpsTexts& t = *edition_.ops;
  std::string name = "*.cmd";
  if (fileDialogPlain(tui_, t.openCommandFile, name, "cmd") != 0) return;
  // Cancelling the dialog keeps the open file. From here the old file and its menu text go first,
  // so a failed open leaves neither behind.
  commandFile_ = FileStream();
  executeText_.clear();
  commandFile_ = files_.open_file(name, "rb");  // tells the user when it cannot
  if (!commandFile_) return;
  executeText_ = t.executeItem + shownFileName(name);
  if (executeText_.size() > kExecuteItemRoom) executeText_.resize(kExecuteItemRoom);
}

void App::executeCommandFile() {
  if (!commandFile_) return;
  ScreenCommandFileWindow window(tui_);
  CommandFile run({ops_, files_, dev, settings, link_, *edition_.ops}, window, *this);
  run.run_command_file(&commandFile_);
  updateOptionTexts();  // set ask and set noask last for the rest of the run
  // The run may have changed the device the pull-down was enabled for.
  commandsMenu.menuFlags |= kCloseAfterChoice;
}

void App::selectDevice(int index) {
  // The index is stored first because setUpDevice() reads it and may correct it. The file names
  // are cleared because they belonged to the former device.
  currentDeviceIndex = index;
  setUpDevice();
  saveFileName.clear();
  lastFileName.clear();
}

void App::changed(Change what, std::string_view file) {
  switch (what) {
    case Change::Data:
      redrawFlags |= dataChanged;
      break;
    case Change::Loaded:
      lastFileName.assign(file.substr(0, 79));
      redrawFlags |= dataChanged | fileNameChanged;
      break;
    case Change::Read:
      lastFileName.clear();
      redrawFlags |= dataChanged | fileNameChanged;
      break;
    case Change::Device:
      redrawFlags |= dataChanged | editorLayoutChanged | deviceChanged | fileNameChanged;
      break;
  }
  // Behind the command-file window (and the pull-down under it).
  tui_.swapWindows(1);
  refreshScreen();
  tui_.swapWindows(0);
}

int App::runCommandKey(uint16_t k) {
  const bool wasVisible = tui_.hideCursor();
  // The commands read and write the buffer behind the editor.
  if (Editor* editor = currentEditor()) editor->flushEdits();
  // This answer stands for unlisted keys and when Alt-X is declined; on consent exitProgram()
  // throws, so the lines after the switch are not reached.
  int answer = key::CommandNotRun;
  switch (k) {
    case key::F2:
      saveFileCommand();
      answer = key::CommandDone;
      break;
    case key::F3:
      loadFileCommand();
      showFileNameNow();
      answer = key::CommandRefresh;
      break;
    case key::F5:
      // Base and size span the whole device. The file name is cleared afterwards, since the buffer
      // is no longer taken to be that file's content.
      ops_.op_read(dev.dev_base, static_cast<int32_t>(dev.dev_size));
      lastFileName.clear();
      redrawFlags |= dataChanged | fileNameChanged;
      showFileNameNow();
      answer = key::CommandRefresh;
      break;
    case key::F6:
      ops_.op_program(dev.dev_base, static_cast<int32_t>(dev.dev_size));
      answer = key::CommandDone;
      break;
    case key::F7:
      ops_.op_compare(dev.dev_base, static_cast<int32_t>(dev.dev_size));
      answer = key::CommandDone;
      break;
    case key::F8:
      ops_.op_blank_check();
      answer = key::CommandDone;
      break;
    case key::F9:
      ops_.op_test_on_write(dev.dev_base, static_cast<int32_t>(dev.dev_size));
      answer = key::CommandDone;
      break;
    case key::AltX:
      exitProgram();
      break;
    default:
      break;
  }
  if (wasVisible) tui_.showCursor();
  return answer;
}

}  // namespace rz
