// File commands of the File and Option menus: images, key data, parameters.
#include <istream>
#include <sstream>

#include "core/device_table.h"
#include "shell/app.h"
#include "texts/shell_texts.h"
#include "tui/file_chooser.h"

namespace rz {

// The chosen name goes straight into saveFileName, apart from lastFileName, so saving under a new
// name does not change the name the next load proposes.
void App::saveFileCommand() {
  uint16_t format = 0;
  if (dev.family().imageFiles()) {
    format = static_cast<uint16_t>(kShowFormat | (settings.defaultFormat & 1));
    // Families that start with hex get the hex bit whatever bit 0 of the default format says.
    if (dev.family().startsWithHex) format |= kHexFormat;
  }
  if (fileDialog(tui_, shellTexts_.saveFileTitle, saveFileName, dev.dev_extension, format) != 0) return;
  files_.file_load_save(dev.dev_base, static_cast<int32_t>(dev.dev_size), saveFileName, "wb", format & kHexFormat);
  fileMenu.menuFlags |= kCloseAfterChoice;
}

void App::loadFileCommand() {
  uint16_t format = 0;
  if (dev.family().imageFiles()) {
    format = static_cast<uint16_t>(kShowFormat | (settings.defaultFormat & 1));
    if (dev.family().startsWithHex) format |= kHexFormat;
  }
  // The dialog works on a copy, so a cancelled load leaves lastFileName as it was.
  std::string name = lastFileName;
  if (fileDialog(tui_, shellTexts_.loadFileTitle, name, dev.dev_extension, format) != 0) return;
  files_.file_load_save(dev.dev_base, static_cast<int32_t>(dev.dev_size), name, "rb", format & kHexFormat);
  lastFileName = name;
  fileMenu.menuFlags |= kCloseAfterChoice;
  redrawFlags |= dataChanged | fileNameChanged;
}

void App::loadKeyDataCommand(bool securityKeys) {
  // Security keys are a fixed 16 bytes; an encryption table is 16 bytes per key block, so 4 blocks
  // make 64.
  const int length = securityKeys ? 16 : 16 * dev.key_blocks;
  if (fileDialogPlain(tui_, securityKeys ? shellTexts_.loadKeysTitle : shellTexts_.loadEncryptTitle, keyDataFileName,
                      securityKeys ? "key" : "enc") != 0)
    return;
  // A failed load returns before the flags are set: the menu stays open and no redraw is asked
  // for.
  if (files_.load_aux_file(keyDataFileName, length) != 0) return;
  fileMenu.menuFlags |= kCloseAfterChoice;
  redrawFlags |= dataChanged;
}

void App::saveKeyDataCommand(bool securityKeys) {
  const size_t length = securityKeys ? 16 : 16u * dev.key_blocks;
  if (fileDialogPlain(tui_, securityKeys ? shellTexts_.saveKeysTitle : shellTexts_.saveEncryptTitle, keyDataFileName,
                      securityKeys ? "key" : "enc") != 0)
    return;
  FileStream f = files_.open_file(keyDataFileName, "wb");
  if (!f) return;
  bool ok = f.write(dev.aux_image.data(), length) == length;
  // close() is called first in the test, so the file is closed even after a short write, and
  // either failure gives a single error report.
  if (!f.close() || !ok) {
    link_.report_file_error(kWriteFileError);
    return;
  }
  fileMenu.menuFlags |= kCloseAfterChoice;
}

void App::saveParameters() {
  // The parameters are built in memory first, so the file is opened only once all its bytes exist
  // and one length check covers the write.
  std::ostringstream out;
  params_.param_base_save(out);
  FileStream f = files_.open_file(settings.paramFileName, "wb");
  if (!f) return;
  const std::string bytes = out.str();
  bool ok = f.write(bytes.data(), bytes.size()) == bytes.size();
  if (!f.close() || !ok) link_.report_file_error(kWriteFileError);
}

void App::saveParametersCommand() {
  std::string name = settings.paramFileName;
  if (fileDialogPlain(tui_, shellTexts_.saveParamsTitle, name, "par") != 0) return;
  // Must precede saveParameters(), which takes its file name from the settings.
  settings.paramFileName = name;
  saveParameters();
  optionMenu.menuFlags |= kCloseAfterChoice;
}

void App::restoreParametersCommand() {
  std::string name = settings.paramFileName;
  if (fileDialogPlain(tui_, shellTexts_.restoreParamsTitle, name, "par") != 0) return;
  settings.paramFileName = name;
  FileStream f = files_.open_file(name, "rb");
  if (!f) return;
  FileStreamBuf buf(f);
  std::istream in(&buf);
  // A result of 1 is reported as a read error and 0 closes the menu; any other value leaves the
  // menu open with no message from here.
  int r = params_.param_base_load(in, true);
  if (r == 1) {
    link_.report_file_error(kReadFileError);
    return;
  }
  if (r == 0) optionMenu.menuFlags |= kCloseAfterChoice;
}

}  // namespace rz
