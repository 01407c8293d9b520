// The Option pull-down: port and speed, the option switches, the link's
// communication parameters, and saving and restoring the configuration and
// the parameter base.
#include <algorithm>
#include <cstring>

#include "core/configuration.h"
#include "core/device_table.h"
#include "shell/app.h"
#include "texts/shell_texts.h"
#include "tui/file_chooser.h"

namespace rz {
namespace {

// Runs parallel to the entries of baudList: the row is the index, so row 0 means code 7 and row 3
// code 11. Reordering one without the other would set the wrong speed.
constexpr uint16_t kSpeedCodes[4] = {7, 8, 10, 11};

}  // namespace

// Rewrites the right texts from the settings, so it must follow each change to them and needs the
// items already built. Several settings are stored as negatives, which is why a stored 0 often
// shows as on.
void App::updateOptionTexts() {
  const ShellTexts& t = shellTexts_;
  menuItem(MenuId::Port).rightText = portText();
  menuItem(MenuId::Baud).rightText = baudText();
  auto flag = [&](MenuId id, bool on) { menuItem(id).rightText = on ? t.on : t.off; };
  menuItem(MenuId::DefaultFileFormat).rightText = t.formatNames[settings.defaultFormat & 1];
  flag(MenuId::InitBuffer, settings.noInitBeforeLoad == 0);
  flag(MenuId::OnlyJedecEditor, settings.nativeEditors == 0);
  flag(MenuId::JedecChecksum, settings.noJedecChecksum == 0);
  flag(MenuId::Mcs196Key, settings.mcs196Key != 0);
  flag(MenuId::Sound, settings.soundOff == 0);
  flag(MenuId::ProgrammingConfirmation, settings.noConfirmation == 0);
  // A set bit means off: with autoSaveFlags at 2, saving the parameters shows off and saving the
  // configuration on.
  flag(MenuId::AutoSaveParameters, (settings.autoSaveFlags & 2) == 0);
  flag(MenuId::AutoSaveConfiguration, (settings.autoSaveFlags & 1) == 0);
  flag(MenuId::Verify, settings.noVerify == 0);
  // A file may hold any index; the lists show the nearest entry.
  menuItem(MenuId::RetryCounter).rightText = t.retryNames[std::min<int>(settings.retry_index, 4)];
  menuItem(MenuId::AnswerTimeout).rightText = t.timeoutNames[std::min<int>(settings.answer_timeout_index, 4)];
  flag(MenuId::RxSync, settings.rx_sync_option != 0);
}

// The list joins mode and port in one row, mode * 4 + port. The clamp keeps the bar within the six
// entries, whatever the settings hold.
void App::portCommand() {
  const int kept = settings.link_bios_mode * 4 + settings.link_port;
  portList.current = static_cast<uint8_t>(std::clamp(kept, 0, 5));
  if (tui_.runMenu(portList) != 0) {
    portList.current = static_cast<uint8_t>(std::clamp(kept, 0, 5));
    return;
  }
  // Splits the row again: row 5 gives port 1 and mode 1, row 2 gives port 2 and mode 0.
  settings.link_port = portList.current & 3;
  settings.link_bios_mode = portList.current / 4;
  // BIOS mode goes no higher than code 7, the one speed baudCommand leaves visible in that mode.
  if (settings.link_bios_mode && settings.link_speed_code > 7) settings.link_speed_code = 7;
  updateOptionTexts();
  optionMenu.menuFlags |= kCloseAfterChoice;
  reinitialiseLink();
}

void App::baudCommand() {
  // Set on each call, so the three faster entries come back once BIOS mode is left.
  for (int i = 1; i < 4; ++i)
    baudList.items[static_cast<size_t>(i)].itemFlags = settings.link_bios_mode ? kItemHidden : 0;
  // A stored code that is not in the table, such as 9, opens the list on row 2.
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

void App::toggleOption(MenuId id) {
  switch (id) {
    case MenuId::DefaultFileFormat:
      settings.defaultFormat ^= 1;
      break;
    case MenuId::InitBuffer:
      settings.noInitBeforeLoad ^= 1;
      break;
    case MenuId::OnlyJedecEditor:
      settings.nativeEditors ^= 1;
      redrawFlags |= editorLayoutChanged;
      break;
    case MenuId::JedecChecksum:
      settings.noJedecChecksum ^= 1;
      break;
    case MenuId::Mcs196Key:
      settings.mcs196Key ^= 1;
      redrawFlags |= editorLayoutChanged;
      break;
    case MenuId::Sound:
      settings.soundOff ^= 1;
      break;
    case MenuId::ProgrammingConfirmation:
      settings.noConfirmation ^= 1;
      ownNoConfirmation_ = settings.noConfirmation;
      break;
    case MenuId::AutoSaveParameters:
      settings.autoSaveFlags ^= 2;
      break;
    case MenuId::AutoSaveConfiguration:
      settings.autoSaveFlags ^= 1;
      break;
    case MenuId::Verify:
      settings.noVerify ^= 1;
      break;
    default:
      break;
  }
  updateOptionTexts();
}

// A list opens on the nearest valid row, but the setting changes only on a choice: a stored 9
// opens on row 4 and stays 9 if the list is cancelled.
void App::communicationValue(MenuId id) {
  switch (id) {
    case MenuId::RetryCounter:
      retryList.current = static_cast<uint8_t>(std::min<int>(settings.retry_index, 4));
      if (tui_.runMenu(retryList) == 0) settings.retry_index = retryList.current;
      break;
    case MenuId::AnswerTimeout:
      timeoutList.current = static_cast<uint8_t>(std::min<int>(settings.answer_timeout_index, 4));
      if (tui_.runMenu(timeoutList) == 0) settings.answer_timeout_index = timeoutList.current;
      break;
    case MenuId::RxSync:
      settings.rx_sync_option ^= 1;
      break;
    default:
      break;
  }
  updateOptionTexts();
}

void App::saveConfiguration() {
  FileStream f = files_.open_file(settings.configFileName, "wb");
  if (!f) return;
  Settings kept = settings;
  kept.noConfirmation = ownNoConfirmation_;
  auto bytes = encodeConfiguration(kept, dev.dev_name);
  bool ok = f.write(bytes.data(), bytes.size()) == bytes.size();
  if (!f.close() || !ok) link_.report_file_error(kWriteFileError);
}

int App::loadConfiguration(FileStream& f) {
  uint8_t bytes[kConfigFileSize];
  size_t n = f.read(bytes, sizeof bytes);
  f.close();
  std::string name;
  int r = decodeConfiguration(bytes, n, settings, name);
  if (r != 0) return r;
  ownNoConfirmation_ = settings.noConfirmation;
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
  // Must come before the save, which takes its file name from the settings.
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
    link_.report_file_error(static_cast<FileError>(r));
    return;
  }
  // Follows the load because that may have changed currentDeviceIndex.
  setUpDevice();
  reinitialiseLink();
  lastFileName.clear();
  redrawFlags |= editorLayoutChanged | fileNameChanged | deviceChanged;
  optionMenu.menuFlags |= kCloseAfterChoice;
}

}  // namespace rz
