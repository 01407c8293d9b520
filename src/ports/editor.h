// The buffer editors (the ROM editor and the logic-device editors) as the
// main loop and its refresh step see them. Each editor is one object that
// lives for the whole run: what it keeps (cursor, scroll position, modes,
// marks) stays between openings, and it is brought inside the current device
// whenever the editor is entered or fully redrawn.
#pragma once
#include <cstdint>

namespace rz {

// What every editor needs from the program around it.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  // Draws the device title and the file name onto the top frame line after the
  // editor has drawn its frame.
  virtual void drawFrameTitles() = 0;
  // Runs a command key (F2-F9, Alt-X) as the main menu does;
  // key::CommandRefresh asks for a refresh of the screen (the editor then
  // re-reads its data and redraws).
  virtual int runCommandKey(uint16_t key) = 0;
};

class Editor {
 public:
  virtual ~Editor() = default;
  // The help context the main loop pushes while the editor runs.
  virtual const char* helpTopic() const = 0;
  // Where the editor's title starts on the top frame line (the file name
  // shown there stops short of it).
  virtual int titleColumn() const = 0;
  // Enters the editor (a full redraw first) and runs its key loop; returns the
  // key that ended it: 0 after Esc, F10, or the menu-bar key that leaves.
  virtual uint16_t run() = 0;
  // The whole editor screen; clears editorLayoutChanged and dataChanged.
  virtual void fullRedraw() = 0;
  // The data area only, re-read when dataChanged asks for it; clears it.
  virtual void dataRedraw() = 0;
  // Writes edits the editor still holds back to where the device operations
  // and the file commands read them.
  virtual void flushEdits() = 0;
};

}  // namespace rz
