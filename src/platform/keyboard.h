// Keyboard and mouse input as the BIOS and the mouse driver would give it.
#pragma once
#include <cstdint>

namespace rz {

// One mouse state change in text cells: the mouse driver is polled for its
// state, so every press, release and move reported by the terminal becomes one
// state the poller sees in turn.
struct MouseState {
  int col = 0;
  int row = 0;
  bool left = false;
  bool right = false;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // A key waits in the keyboard buffer (the terminal is read without blocking).
  virtual bool keyAvailable() = 0;
  // Takes the waiting key: a character 1-255 or 0x200 + scan code. Only called
  // after keyAvailable() said yes.
  virtual uint16_t takeKey() = 0;
  // Next mouse state change, if any.
  virtual bool takeMouse(MouseState& out) = 0;
  // Whether a mouse can be used at all (detectMouse).
  virtual int mouseButtons() = 0;
  // The terminal size changed since the last call (the screen must be sent again).
  virtual bool takeResize() { return false; }
  // Called on every turn of a loop that waits for a key or a mouse event, before
  // the clock idles. The headless driver's script ends the run here when it has
  // no input left, so a test sees the screen as the user would at that wait.
  virtual void waitingForInput() {}
};

}  // namespace rz
