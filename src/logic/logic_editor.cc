#include "logic/logic_editor.h"

#include "core/redraw.h"

namespace rz {

LogicEditor::LogicEditor(Tui& tui, LogicDevices& logic, LogicHost& logicHost, uint16_t& redrawFlags,
                         EditorHost& host, const char* title, int titleColumn,
                         std::span<const char* const> status, std::span<const uint16_t> statusKeys)
    : tui_(tui),
      logic_(logic),
      redrawFlags_(redrawFlags),
      logicHost_(logicHost),
      host_(host),
      title_(title),
      titleColumn_(titleColumn),
      status_(status.begin(), status.end()),
      statusKeys_(statusKeys.begin(), statusKeys.end()) {}

uint16_t LogicEditor::run() {
  if (logicHost_.fuse_memory_check(false) != 0 || !canShow()) return 0;
  tui_.pushStatusLine(&status_, &status_);
  enter();
  fullRedraw();
  for (;;) {
    placeCursor();
    uint16_t k = tui_.readKey();
    // The status line names the editor's own Alt keys: a click on an entry
    // is that key, whether Alt is held or not.
    if (key::isMouse(k) && tui_.mouseRow() == kScreenRows - 1) {
      uint16_t code = k;
      if (tui_.hitTestLine(code, kScreenRows - 1, status_, 0) != Tui::LineHit::Found) continue;
      const size_t entry = code & 0x1F;
      if (entry >= statusKeys_.size()) continue;
      k = statusKeys_[entry];
    }
    const int cls = tui_.classifyKey(k);
    if (cls == 1) return leave(k);
    if (cls == 2) {
      if (!runCommandKey(k)) return leave(0);
      continue;
    }
    if (k == key::Esc) return leave(0);
    if (k == key::F10) return leave(key::F10);
    if (key::isMouse(k)) {
      if (!(k & key::MouseRightBit)) mouseClick(tui_.mouseColumn(), tui_.mouseRow());
      continue;
    }
    handleKey(k);
  }
}

uint16_t LogicEditor::leave(uint16_t key) {
  tui_.popStatusLine();
  return key;
}

// A command of the main menu; afterwards the screen is redrawn as far as the
// command asks (a load or a read changes the fuses, a command file may even
// change the device).
bool LogicEditor::runCommandKey(uint16_t key) {
  const int answer = host_.runCommandKey(key);
  if (!canShow()) return false;
  if (redrawFlags_ & editorLayoutChanged) {
    fullRedraw();
    return true;
  }
  if (answer == 1 || (redrawFlags_ & dataChanged)) dataRedraw();
  if (redrawFlags_ & (fileNameChanged | deviceChanged)) host_.drawFrameTitles();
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
