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

struct ShellTexts {
  const char* menuTitles[5];  // File, Edit, Device, Commands, Option (with their spacing)
  ItemText fileItems[11];
  ItemText commandItems[14];
  ItemText optionItems[8];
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
};

extern const ShellTexts kShellTextsEn;
extern const ShellTexts kShellTextsRu;

}  // namespace rz
