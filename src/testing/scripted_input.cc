/*
 * Lets a test queue up user actions and plays them back from the front of one deque. The builder
 * calls append and return the object for chaining. A take call succeeds only when the front item
 * is of its kind, so a mouse state queued behind a key stays hidden until that key is taken.
 * Pauses are run down by waitingForInput() alone.
 */
#include "testing/scripted_input.h"

namespace rz {

ScriptedInput& ScriptedInput::key(uint16_t code) {
  items_.push_back({Kind::Key, code});
  return *this;
}

ScriptedInput& ScriptedInput::keys(std::initializer_list<uint16_t> codes) {
  for (uint16_t c : codes) key(c);
  return *this;
}

ScriptedInput& ScriptedInput::text(std::string_view bytes) {
  for (char c : bytes) key(static_cast<uint8_t>(c));
  return *this;
}

ScriptedInput& ScriptedInput::mouse(MouseState state) {
  items_.push_back({Kind::Mouse, 0, state});
  return *this;
}

ScriptedInput& ScriptedInput::click(int col, int row) {
  mouse({col, row, true, false});
  return mouse({col, row, false, false});
}

ScriptedInput& ScriptedInput::pause(uint64_t waits) {
  // A queued count of 0 would wrap at the decrement in waitingForInput() and block the script for
  // 2^64 waits.
  if (waits > 0) items_.push_back({Kind::Pause, 0, {}, waits});
  return *this;
}

ScriptedInput& ScriptedInput::resize() {
  items_.push_back({Kind::Resize});
  return *this;
}

bool ScriptedInput::keyAvailable() { return !items_.empty() && items_.front().kind == Kind::Key; }

uint16_t ScriptedInput::takeKey() {
  if (!keyAvailable()) return 0;
  uint16_t k = items_.front().key;
  consumed();
  return k;
}

bool ScriptedInput::takeMouse(MouseState& out) {
  if (items_.empty() || items_.front().kind != Kind::Mouse) return false;
  out = items_.front().mouse;
  consumed();
  return true;
}

bool ScriptedInput::takeResize() {
  if (items_.empty() || items_.front().kind != Kind::Resize) return false;
  consumed();
  return true;
}

void ScriptedInput::waitingForInput() {
  ++waits_;
  if (items_.empty()) throw ScriptEnded();
  Item& front = items_.front();
  if (front.kind == Kind::Pause) {
    // After pause(2) the second wait removes the item, so what follows can be taken at once. The
    // reference front is dead after consumed().
    if (--front.count == 0) consumed();
    return;
  }
  // With a limit of 2, the third wait on the same untaken item throws; waits spent in a pause are
  // not counted.
  if (++stalled_ > stallLimit_) throw ScriptStalled();
}

}  // namespace rz
