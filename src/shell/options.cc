// The Option pull-down: port and speed, the option switches, the link's
// communication parameters, and saving and restoring the configuration and
// the parameter base.
#include <algorithm>
#include <cstring>

#include "core/device_table.h"
#include "ops/param_editor.h"
#include "shell/app.h"
#include "shell/configuration.h"
#include "texts/edition.h"
#include "texts/shell_texts.h"
#include "tui/file_chooser.h"

namespace rz {
namespace {

constexpr uint16_t kSpeedCodes[4] = {7, 8, 10, 11};

MenuItem entry(const char* text, uint8_t hot) {
  MenuItem m;
  m.text = text;
  m.hotIndex = hot;
  return m;
}

// Option-list entries in their order.
enum OptionEntry {
  kDefaultFormat,
  kInitBuffer,
  kOnlyJedec,
  kJedecChecksum,
  kMcs196Key,
  kSound,
  kConfirmation,
  kAutoSaveParameters,
  kAutoSaveConfiguration,
  kVerify,
  kCommunication,
  kTmpDirectory,
  kOptionEntries
};
static_assert(sizeof(ShellTexts::optionEntries) / sizeof(ItemText) == kOptionEntries);

}  // namespace

void App::buildOptionLists() {
  const ShellTexts& t = shellTexts_;
  portList = MenuHeader{.column = 60, .row = 3, .width = 13, .rightColumn = 0, .items = {}};
  for (int i = 0; i < 6; ++i) portList.items.push_back(entry(t.portNames[i], t.portHot[i]));
  portList.menuFlags = kCloseAfterChoice;
  baudList = MenuHeader{.column = 60, .row = 4, .width = 8, .rightColumn = 0, .items = {}};
  for (int i = 0; i < 4; ++i) baudList.items.push_back(entry(t.baudNames[i], t.baudHot[i]));
  baudList.menuFlags = kCloseAfterChoice;

  // One column left of the others' frame so that the longest entry keeps a
  // blank before its value and the value one before the frame at column 79.
  optionList = MenuHeader{.column = 44, .row = 6, .width = t.optionList.width, .rightColumn = t.optionList.rightColumn,
                          .items = {}};
  for (int i = 0; i < kOptionEntries; ++i) {
    optionList.items.push_back(entry(t.optionEntries[i].text, t.optionEntries[i].hot));
    optionList.items.back().handler = [this] { toggleOption(); };
  }
  optionList.items[kCommunication].handler = [this] { communicationParameters(); };
  optionList.items[kTmpDirectory].handler = nullptr;
  optionList.items[kTmpDirectory].itemFlags = kItemHidden;
  // "Auto save Configuration" shares the hot letter of the entry above it.
  optionList.items[kAutoSaveConfiguration].hotIndex = t.optionEntries[kAutoSaveConfiguration].hot;

  communicationList = MenuHeader{.column = 37, .row = 16, .width = t.communicationList.width,
                                 .rightColumn = t.communicationList.rightColumn, .items = {}};
  for (int i = 0; i < 3; ++i) {
    communicationList.items.push_back(entry(t.communicationEntries[i].text, t.communicationEntries[i].hot));
    communicationList.items.back().handler = [this] { communicationValue(); };
  }
  retryList = MenuHeader{.column = 75, .row = 19, .width = 4, .rightColumn = 0, .items = {}};
  for (const char* n : t.retryNames) retryList.items.push_back(entry(n, 0));
  retryList.menuFlags = kCloseAfterChoice;
  timeoutList = MenuHeader{.column = 71, .row = 19, .width = 8, .rightColumn = 0, .items = {}};
  for (const char* n : t.timeoutNames) timeoutList.items.push_back(entry(n, 0));
  timeoutList.menuFlags = kCloseAfterChoice;

  optionMenu.items[0].handler = [this] { portCommand(); };
  optionMenu.items[1].handler = [this] { baudCommand(); };
  optionMenu.items[2].handler = [this] { param_editor(tui_, params_, dev, *edition_.params); };
  optionMenu.items[3].handler = [this] { saveParametersCommand(); };
  optionMenu.items[4].handler = [this] { restoreParametersCommand(); };
  optionMenu.items[5].handler = [this] { tui_.runMenu(optionList); };
  optionMenu.items[6].handler = [this] { saveConfigurationCommand(); };
  optionMenu.items[7].handler = [this] { restoreConfigurationCommand(); };
  updateOptionTexts();
}

void App::updateOptionTexts() {
  const ShellTexts& t = shellTexts_;
  optionMenu.items[0].rightText = portText();
  optionMenu.items[1].rightText = baudText();
  auto flag = [&](bool on) { return on ? t.on : t.off; };
  optionList.items[kDefaultFormat].rightText = t.formatNames[settings.defaultFormat & 1];
  optionList.items[kInitBuffer].rightText = flag(settings.noInitBeforeLoad == 0);
  optionList.items[kOnlyJedec].rightText = flag(settings.nativeEditors == 0);
  optionList.items[kJedecChecksum].rightText = flag(settings.noJedecChecksum == 0);
  optionList.items[kMcs196Key].rightText = flag(settings.mcs196Key != 0);
  optionList.items[kSound].rightText = flag(settings.soundOff == 0);
  optionList.items[kConfirmation].rightText = flag(settings.noConfirmation == 0);
  optionList.items[kAutoSaveParameters].rightText = flag((settings.autoSaveFlags & 2) == 0);
  optionList.items[kAutoSaveConfiguration].rightText = flag((settings.autoSaveFlags & 1) == 0);
  optionList.items[kVerify].rightText = flag(settings.noVerify == 0);
  // A file may hold any index; the lists show the nearest entry.
  communicationList.items[0].rightText = t.retryNames[std::min<int>(settings.retry_index, 4)];
  communicationList.items[1].rightText = t.timeoutNames[std::min<int>(settings.answer_timeout_index, 4)];
  communicationList.items[2].rightText = flag(settings.rx_sync_option != 0);
}

void App::portCommand() {
  const int kept = settings.link_bios_mode * 4 + settings.link_port;
  portList.current = static_cast<uint8_t>(std::clamp(kept, 0, 5));
  if (tui_.runMenu(portList) != 0) {
    portList.current = static_cast<uint8_t>(std::clamp(kept, 0, 5));
    return;
  }
  settings.link_port = portList.current & 3;
  settings.link_bios_mode = portList.current / 4;
  if (settings.link_bios_mode && settings.link_speed_code > 7) settings.link_speed_code = 7;
  updateOptionTexts();
  optionMenu.menuFlags |= kCloseAfterChoice;
  reinitialiseLink();
}

void App::baudCommand() {
  for (int i = 1; i < 4; ++i)
    baudList.items[static_cast<size_t>(i)].itemFlags = settings.link_bios_mode ? kItemHidden : 0;
  int current = 2;
  for (int i = 0; i < 4; ++i)
    if (kSpeedCodes[i] == settings.link_speed_code) current = i;
  baudList.current = static_cast<uint8_t>(current);
  if (tui_.runMenu(baudList) != 0) return;
  settings.link_speed_code = kSpeedCodes[std::min<int>(baudList.current, 3)];
  updateOptionTexts();
  optionMenu.menuFlags |= kCloseAfterChoice;
  reinitialiseLink();
}

void App::toggleOption() {
  switch (optionList.current) {
    case kDefaultFormat:
      settings.defaultFormat ^= 1;
      break;
    case kInitBuffer:
      settings.noInitBeforeLoad ^= 1;
      break;
    case kOnlyJedec:
      settings.nativeEditors ^= 1;
      redrawFlags |= editorLayoutChanged;
      break;
    case kJedecChecksum:
      settings.noJedecChecksum ^= 1;
      break;
    case kMcs196Key:
      settings.mcs196Key ^= 1;
      redrawFlags |= editorLayoutChanged;
      break;
    case kSound:
      settings.soundOff ^= 1;
      break;
    case kConfirmation:
      settings.noConfirmation ^= 1;
      break;
    case kAutoSaveParameters:
      settings.autoSaveFlags ^= 2;
      break;
    case kAutoSaveConfiguration:
      settings.autoSaveFlags ^= 1;
      break;
    case kVerify:
      settings.noVerify ^= 1;
      break;
    default:
      break;
  }
  updateOptionTexts();
}

void App::communicationParameters() { tui_.runMenu(communicationList); }

void App::communicationValue() {
  switch (communicationList.current) {
    case 0:
      retryList.current = static_cast<uint8_t>(std::min<int>(settings.retry_index, 4));
      if (tui_.runMenu(retryList) == 0) settings.retry_index = retryList.current;
      break;
    case 1:
      timeoutList.current = static_cast<uint8_t>(std::min<int>(settings.answer_timeout_index, 4));
      if (tui_.runMenu(timeoutList) == 0) settings.answer_timeout_index = timeoutList.current;
      break;
    default:
      settings.rx_sync_option ^= 1;
      break;
  }
  updateOptionTexts();
}

void App::saveConfiguration() {
  FileStream f = files_.open_file(settings.configFileName, "wb");
  if (!f) return;
  auto bytes = encodeConfiguration(settings, dev.dev_name);
  bool ok = f.write(bytes.data(), bytes.size()) == bytes.size();
  if (!f.close() || !ok) link_.report_file_error(4);
}

int App::loadConfiguration(FileStream& f) {
  uint8_t bytes[kConfigFileSize];
  size_t n = f.read(bytes, sizeof bytes);
  f.close();
  std::string name;
  int r = decodeConfiguration(bytes, n, settings, name);
  if (r != 0) return r;
  updateOptionTexts();
  if (auto index = findDeviceByName(name.c_str())) {
    currentDeviceIndex = *index;
    saveFileName.clear();
    lastFileName.clear();
  }
  return 0;
}

void App::saveConfigurationCommand() {
  std::string name = settings.configFileName;
  if (fileDialogPlain(tui_, shellTexts_.saveConfigTitle, name, "cfg") != 0) return;
  settings.configFileName = name;
  saveConfiguration();
  optionMenu.menuFlags |= kCloseAfterChoice;
}

void App::restoreConfigurationCommand() {
  std::string name = settings.configFileName;
  if (fileDialogPlain(tui_, shellTexts_.loadConfigTitle, name, "cfg") != 0) return;
  settings.configFileName = name;
  FileStream f = files_.open_file(name, "rb");
  if (!f) return;
  int r = loadConfiguration(f);
  if (r != 0) {
    link_.report_file_error(r);
    return;
  }
  setUpDevice();
  reinitialiseLink();
  lastFileName.clear();
  redrawFlags |= editorLayoutChanged | fileNameChanged | deviceChanged;
  optionMenu.menuFlags |= kCloseAfterChoice;
}

}  // namespace rz
