#include "shell/app.h"

#include <algorithm>
#include <cstring>

#include "shell/device_table.h"
#include "texts/edition.h"
#include "texts/shell_texts.h"

namespace rz {

App::App(Platform& platform, const Edition& edition, std::string programPath)
    : platform_(platform),
      edition_(edition),
      shellTexts_(*edition.shell),
      programPath_(std::move(programPath)),
      tui_(platform, edition, settings) {
  tui_.setHost(this);
  for (const char* s : shellTexts_.statusPlain) mainStatusPlain_.push_back(s);
  for (const char* s : shellTexts_.statusAlt) mainStatusAlt_.push_back(s);
  buildMenus();
}

App::~App() = default;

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
  // Screen set-up.
  tui_.adaptColours(platform_.monochrome);
  tui_.hideCursor();
  drawDesktop();
  tui_.detectMouse();
  tui_.showMousePointer();
  tui_.pushStatusLine(&mainStatusPlain_, &mainStatusAlt_);
  tui_.drawMenuBar(kDeviceMenu);

  setUpDevice();
  showDeviceTitle();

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
  if (currentDeviceIndex < 0 || currentDeviceIndex >= static_cast<int>(table.size())) currentDeviceIndex = 0;
  const DeviceRecord& d = table[static_cast<size_t>(currentDeviceIndex)];
  dev.dev_name = d.name;
  dev.dev_size = d.imageSize;
  dev.dev_extension = d.defaultExtension;
  dev.dev_kind = d.kind;
  dev.dev_features = d.features;
}

void App::detectProgrammer() {
  // Without a link there is nobody to ask.
  programmer = ProgrammerIdent{};
}

uint16_t App::runEditor() { return 0; }

void App::mainLoop() {
  for (;;) {
    // Back into the editor when a pull-down opened from it has closed.
    if ((editorExit & 0x800) && (editorExit & 0x2FF) && (pendingKey == 0 || pendingKey == key::Esc)) {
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
    editorExit |= 0x800;
  }
}

void App::refreshScreen() {
  if (redrawFlags & fileNameChanged) showFileName();
  if (redrawFlags & deviceChanged) showDeviceTitle();
}

bool App::refreshWanted() {
  return (redrawFlags & (editorShown | fileNameChanged | deviceChanged)) != 0 && redrawFlags > 1;
}

void App::showFileName() {
  // Only a drive prefix and the file name are shown.
  std::string shown;
  size_t restart = 0;
  for (char c : lastFileName) {
    if (c == '\\' || c == '/') {
      shown.resize(restart);
      continue;
    }
    shown.push_back(c);
    if (c == ':') restart = shown.size();
  }
  if (shown.size() > 60) shown.resize(60);
  tui_.gotoXY(8, 1);
  tui_.putTextAttr(shown, tui_.colour(titleColour));
  int fill = 14 - static_cast<int>(shown.size());
  if (fill > 0) tui_.repeatCharAttr(0xC4, tui_.colour(frameColour), fill);
  redrawFlags &= static_cast<uint16_t>(~fileNameChanged);
}

void App::showDeviceTitle() {
  const char* name = dev.dev_name != nullptr ? dev.dev_name : "";
  int n = static_cast<int>(std::strlen(name));
  int e = std::max(0, n - 10);
  int col = shellTexts_.deviceTitleColumn - e;
  tui_.gotoXY(col, 1);
  int written = tui_.printAttr(tui_.colour(titleColour), shellTexts_.deviceTitle, name);
  int fill = shellTexts_.deviceTitleFill + e - written;
  if (col + written - 1 >= 79) {
    tui_.putCharAttrAt(79, 1, 0xBF, tui_.colour(frameColour));
  } else if (fill > 0) {
    tui_.repeatCharAttr(0xC4, tui_.colour(frameColour), fill);
  }
  redrawFlags &= static_cast<uint16_t>(~deviceChanged);
}

void App::exitProgram() {
  if (tui_.confirmBox(shellTexts_.exitQuestion, false) != 0) return;
  tui_.hideMousePointer();
  tui_.fillRect(0, 0, kScreenCols - 1, kScreenRows - 1, 0x07);
  tui_.showCursor();
  tui_.present();
  throw ProgramExit{0};
}

int App::runCommandKey(uint16_t k) {
  bool wasVisible = tui_.hideCursor();
  int answer = 0;
  switch (k) {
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
