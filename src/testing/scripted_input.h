// Test double of the keyboard and mouse for the headless driver: a script of
// keys, mouse states, pauses and resizes, taken strictly in order. When the
// program waits for input and the script is empty, waitingForInput() throws
// ScriptEnded, so the test stops at that wait and sees the screen as a user
// would. A script that is not consumed (the program waits, but never takes
// what is at the front) ends with ScriptStalled instead of hanging.
#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "platform/keyboard.h"

namespace rz {

struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the scripted input has ended") {}
};

struct ScriptStalled : std::runtime_error {
  ScriptStalled() : std::runtime_error("the program waits without taking the next scripted input") {}
};

class ScriptedInput : public KeySource {
 public:
  static constexpr uint64_t kDefaultStallLimit = 100000;

  ScriptedInput& key(uint16_t code);
  ScriptedInput& keys(std::initializer_list<uint16_t> codes);
  // Each byte as a key (code-page bytes, as a keyboard would give them).
  ScriptedInput& text(std::string_view bytes);
  ScriptedInput& mouse(MouseState state);
  // Left button pressed and released at a cell (two mouse states).
  ScriptedInput& click(int col, int row);
  // Lets `waits` waits for input pass with nothing to read (time-outs run).
  ScriptedInput& pause(uint64_t waits);
  // The terminal size changes (takeResize() answers yes once).
  ScriptedInput& resize();

  bool keyAvailable() override;
  uint16_t takeKey() override;
  bool takeMouse(MouseState& out) override;
  int mouseButtons() override { return mouseButtons_; }
  bool takeResize() override;
  void waitingForInput() override;

  void setMouseButtons(int buttons) { mouseButtons_ = buttons; }
  void setStallLimit(uint64_t waits) { stallLimit_ = waits; }
  size_t remaining() const { return items_.size(); }
  // Drops what is left of the script.
  void clear() { items_.clear(); }
  // Every call of waitingForInput() so far.
  uint64_t waits() const { return waits_; }

 private:
  enum class Kind { Key, Mouse, Pause, Resize };
  struct Item {
    Kind kind;
    uint16_t key = 0;
    MouseState mouse{};
    uint64_t count = 0;
  };
  void consumed() {
    items_.pop_front();
    stalled_ = 0;
  }

  std::deque<Item> items_;
  int mouseButtons_ = 2;
  uint64_t waits_ = 0;
  uint64_t stalled_ = 0;
  uint64_t stallLimit_ = kDefaultStallLimit;
};

}  // namespace rz
