/*
 * Runs the modal loop of an editor: its own hook sees a key first, then the classification, and
 * what remains is edited. The status line pushed at entry is popped in leave(), which each exit
 * past the canOpen() check goes through.
 */
#include "tui/editor_loop.h"

#include "core/redraw.h"

namespace rz {

uint16_t EditorLoop::run() {
  if (!canOpen()) return 0;
  tui_.pushStatusLine(&statusLine(), &statusLine());
  enter();
  fullRedraw();
  for (;;) {
    placeCursor();
    uint16_t k = tui_.readKey();
    if (ownKey(k)) continue;
    // May rewrite k: a click on a menu title becomes that menu's Alt key, which leave() then hands
    // back.
    const KeyClass cls = tui_.classifyKey(k);
    if (cls == KeyClass::MenuBar) return leave(k);
    if (cls == KeyClass::Command) {
      if (!commandKey(k)) return leave(0);
      continue;
    }
    if (k == key::Esc) return leave(0);
    if (k == key::F10) return leave(key::F10);
    if (key::isMouse(k)) {
      if (!(k & key::MouseRightBit)) leftClick();
      continue;
    }
    editKey(k);
  }
}

uint16_t EditorLoop::leave(uint16_t key) {
  flushEdits();
  tui_.popStatusLine();
  return key;
}

void EditorLoop::showCommandResult(int answer, const uint16_t& redrawFlags, EditorHost& host) {
  if (redrawFlags & editorLayoutChanged) {
    fullRedraw();
    return;
  }
  if (answer == key::CommandRefresh || (redrawFlags & dataChanged)) dataRedraw();
  if (redrawFlags & (fileNameChanged | deviceChanged)) host.drawFrameTitles();
}

}  // namespace rz
