// The About box.
#include <algorithm>

#include "core/device_table.h"
#include "shell/app.h"
#include "texts/shell_texts.h"

namespace rz {

// Mode and port fold into one index: mode 1 with port 1 gives 5, mode 0 with port 2 gives 2.
// Clamping keeps odd settings within the six names used here.
const char* App::portText() const {
  int entry = std::clamp(settings.link_bios_mode * 4 + settings.link_port, 0, 5);
  return shellTexts_.portNames[entry];
}

// Codes other than 7, 8 and 11 share the name at index 2, so an unknown setting still yields text.
const char* App::baudText() const {
  switch (settings.link_speed_code) {
    case 7:
      return shellTexts_.baudNames[0];
    case 8:
      return shellTexts_.baudNames[1];
    case 11:
      return shellTexts_.baudNames[3];
    default:
      return shellTexts_.baudNames[2];
  }
}

void App::showAbout() {
  // Detection comes first, so that the identity read below reflects its result.
  detectProgrammer();
  const ShellTexts& t = shellTexts_;
  const ProgrammerIdent& id = link_.ident();
  const std::string serialText = id.detected ? id.serialText() : std::string();
  const std::string firmware = id.firmwareText();
  const bool hasSerial = !serialText.empty();
  const int lines = hasSerial ? 12 : 11;
  Tui::WindowRecord& box = tui_.openDialog(t.aboutTitle, DialogLayout::framed(50), lines, tui_.colour(aboutColour));
  int line = 0;
  tui_.printCentered(line++, "%s", t.aboutHeading);
  tui_.printCentered(line++, "%s", id.detected && !firmware.empty() ? firmware.c_str() : t.notDetected);
  if (hasSerial) tui_.printCentered(line++, t.serialLine, id.serialNumber(), serialText.c_str());
  tui_.printCentered(line++, t.portBaudLine, portText(), baudText());
  tui_.printCentered(line++, t.deviceLine, dev.dev_name);
  ++line;  // an empty line
  const int dividerRow = tui_.windowOriginRow() + line++;
  tui_.putCharAttrAt(box.left, dividerRow, 0xC7, tui_.colour(aboutColour));
  for (int c = box.left + 1; c < box.right; ++c) tui_.putCharAttrAt(c, dividerRow, 0xC4, tui_.colour(aboutColour));
  tui_.putCharAttrAt(box.right, dividerRow, 0xB6, tui_.colour(aboutColour));
  for (const char* contact : t.contacts) tui_.printCentered(line++, "%s", contact);
  tui_.readKey();
  tui_.closeWindow();
}

}  // namespace rz
