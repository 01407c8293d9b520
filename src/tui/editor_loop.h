// The key loop every editor runs: the menu-bar keys, Esc and F10 leave, the
// command keys run the main menu's command, a left click and every other key
// go to the editor. The editors supply what is their own.
#pragma once
#include <cstdint>

#include "ports/editor.h"
#include "tui/tui.h"

namespace rz {

class EditorLoop : public Editor {
 public:
  // Enters the editor (a full redraw first) and runs the loop; returns the key
  // that ended it: 0 after Esc, F10 after F10 (so that the menu bar opens a
  // neighbour of Edit at once), or the menu-bar key that leaves.
  uint16_t run() final;

 protected:
  explicit EditorLoop(Tui& tui) : tui_(tui) {}

  // False (after any message) when the editor has nothing to show: the loop
  // does not start and run returns 0.
  virtual bool canOpen() { return true; }
  virtual const Tui::StatusList& statusLine() const = 0;
  // Entering the editor, before its full redraw.
  virtual void enter() {}
  // Puts the text cursor where the editor's cursor stands.
  virtual void placeCursor() = 0;
  // A key the editor takes before the loop looks at it (true: done with it);
  // it may also stand another key in its place.
  virtual bool ownKey(uint16_t& /*key*/) { return false; }
  // A command key; false when the editor must be left afterwards.
  virtual bool commandKey(uint16_t key) = 0;
  // A left click.
  virtual void leftClick() = 0;
  // Any other key.
  virtual void editKey(uint16_t key) = 0;

  // Shows what a command of the main menu changed (`answer` is what the host's
  // runCommandKey returned): the whole editor after a layout change, else the
  // data when the command asks for a refresh or changed it, and the frame's
  // titles when the file or the device changed.
  void showCommandResult(int answer, const uint16_t& redrawFlags, EditorHost& host);

  Tui& tui_;

 private:
  uint16_t leave(uint16_t key);
};

}  // namespace rz
