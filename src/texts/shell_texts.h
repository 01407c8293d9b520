#pragma once
#include <cstdint>

namespace rz {

// A menu item's label with the index of its hot letter.
struct ItemText {
  const char* text;
  uint8_t hot;
};

// Size of a pull-down: inside width and the column of the right texts.
struct MenuShape {
  uint8_t width;
  uint8_t rightColumn;
};

// The items of the pull-downs and of the option lists; the shell's menu table
// names each item's text here.
struct MenuItemTexts {
  // File
  ItemText save, load, loadEncryptArray, saveEncryptArray, loadSecurityKeys, saveSecurityKeys, openCommandFile,
      printBuffer, about, osShell, quit;
  // Commands
  ItemText read, program, compare, check, testOnWrite, programSecretBits, programEncryptArray, erase, programProtection,
      configuration, powerOff, checkTestVectors, execute, identInformation;
  // Option
  ItemText port, baud, programmingParameters, saveParameters, restoreParameters, options, saveConfiguration,
      restoreConfiguration;
  // "Configuration ..."
  ItemText defaultFileFormat, initBuffer, onlyJedecEditor, jedecChecksum, mcs196Key, sound, programmingConfirmation,
      autoSaveParameters, autoSaveConfiguration, verify, communicationParameters, tmpDirectory;
  // "Communication parameters"
  ItemText retryCounter, answerTimeout, rxSync;
};

struct ShellTexts {
  const char* menuTitles[5];  // File, Edit, Device, Commands, Option (with their spacing)
  MenuItemTexts items;
  const char* keyF2;
  const char* keyF3;
  const char* keyF5;
  const char* keyF6;
  const char* keyF7;
  const char* keyF8;
  const char* keyF9;
  const char* keyAltX;
  MenuShape fileMenu, commandsMenu, optionMenu;
  const char* statusPlain[8];
  const char* statusAlt[1];
  const char* exitQuestion;  // "Exit programmer ?"
  const char* deviceTitle;   // " Device %s "
  int deviceTitleColumn;     // 60, or 57 for the longer Russian word
  int deviceTitleFill;       // 19 or 22
  // About box.
  const char* aboutTitle;    // " About "
  const char* aboutHeading;  // "Universal programmer"
  const char* notDetected;   // "not detected"
  const char* serialLine;    // "Serial number: %05u (%s)"
  const char* portBaudLine;  // "Port: %s    Baud: %s"
  const char* deviceLine;    // "Device: %s"
  const char* contacts[5];
  // Print buffer and OS shell.
  const char* printTargetTitle;  // "Print buffer to"
  const char* printingTitle;     // "Printing buffer"
  const char* printFailed;       // "Printing failed: %s" (what the print command said, or its name)
  const char* shellMessage;      // "Type EXIT to return to programmer."
  const char* cantRunShell;      // "Can't run %s": no interpreter could be started (the first one tried)
  // Port and speed entries of the Option lists.
  const char* portNames[6];
  const char* baudNames[4];
  uint8_t portHot[6];
  uint8_t baudHot[4];
  // Shapes of the "Configuration ..." and "Communication parameters" lists:
  // inside width and value column.
  MenuShape optionList;
  MenuShape communicationList;
  const char* retryNames[5];
  const char* timeoutNames[5];
  const char* on;                  // "[X]"
  const char* off;                 // "[ ]"
  const char* formatNames[2];      // "BIN", "HEX"
  const char* saveConfigTitle;     // "Save config file"
  const char* loadConfigTitle;     // "Load config file"
  const char* saveParamsTitle;     // "Save parameters"
  const char* restoreParamsTitle;  // "Restore parameters"
  // File commands.
  const char* saveFileTitle;     // "Save file"
  const char* loadFileTitle;     // "Load file"
  const char* loadEncryptTitle;  // "Load Encrypt Array from file"
  const char* loadKeysTitle;     // "Load Security keys from file"
  const char* saveEncryptTitle;  // "Save Encrypt array to file"
  const char* saveKeysTitle;     // "Save Security keys to file"
  const char* noMemory;          // "No enough memory"
};

extern const ShellTexts kShellTextsEn;
extern const ShellTexts kShellTextsRu;

}  // namespace rz
