/*
 * Runs the screen side shared by the full-screen logic-device editors, while derived classes
 * supply the contents and the device limits. A full redraw first lets the derived editor adopt the
 * current device, then draws the frame, the contents and the cursor. A data redraw falls back to
 * the full one until a frame has been drawn, or when the device has changed since. Both clear
 * their bits in the redraw word shared by reference.
 */
#include "logic/logic_editor.h"

#include "core/redraw.h"

namespace rz {

LogicEditor::LogicEditor(Tui& tui, LogicDevices& logic, LogicHost& logicHost, uint16_t& redrawFlags, EditorHost& host,
                         const char* title, int titleColumn, std::span<const char* const> status,
                         std::span<const uint16_t> statusKeys)
    : EditorLoop(tui),
      logic_(logic),
      redrawFlags_(redrawFlags),
      logicHost_(logicHost),
      host_(host),
      title_(title),
      titleColumn_(titleColumn),
      status_(status.begin(), status.end()),
      statusKeys_(statusKeys.begin(), statusKeys.end()) {}

bool LogicEditor::canOpen() { return logicHost_.fuse_memory_check(false) == 0 && canShow(); }

// A clicked entry puts its key in k and returns false, as for an ordinary key; true is left for
// bottom-row clicks that yield no key.
bool LogicEditor::ownKey(uint16_t& k) {
  if (!key::isMouse(k) || tui_.mouseRow() != kScreenRows - 1) return false;
  uint16_t code = k;
  if (tui_.hitTestLine(code, kScreenRows - 1, status_, 0) != Tui::LineHit::Found) return true;
  const size_t entry = code & 0x1F;
  if (entry >= statusKeys_.size()) return true;
  k = statusKeys_[entry];
  return false;
}

// A command of the main menu; afterwards the screen is redrawn as far as the
// command asks (a load or a read changes the fuses, a command file may even
// change the device).
bool LogicEditor::commandKey(uint16_t key) {
  const int answer = host_.runCommandKey(key);
  if (!canShow()) return false;
  showCommandResult(answer, redrawFlags_, host_);
  return true;
}

void LogicEditor::fullRedraw() {
  if (canShow()) {
    adoptDevice();
    drawnOnce_ = true;
    drawFrame();
    drawContents();
    placeCursor();
  }
  // Cleared even when nothing could be shown, so the request does not stay pending.
  clearFlags(editorLayoutChanged | dataChanged);
}

void LogicEditor::dataRedraw() {
  if (!drawnOnce_ || !canShow() || otherDevice()) {
    fullRedraw();
    return;
  }
  drawData();
  placeCursor();
  clearFlags(dataChanged);
}

void LogicEditor::drawFrame() {
  tui_.fillRect(1, 2, 78, 22, tui_.colour(editorTextColour));
  tui_.drawFrame(0, 1, 79, 23, tui_.colour(frameColour));
  tui_.gotoXY(titleColumn_, 1);
  tui_.putTextAttr(title_, tui_.colour(titleColour));
  host_.drawFrameTitles();
}

}  // namespace rz
