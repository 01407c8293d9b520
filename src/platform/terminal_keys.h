// The real keyboard and mouse: reads what the terminal sent, without
// blocking, through the key decoder. Keys and mouse states wait in separate
// queues, as the BIOS keyboard buffer and the mouse driver are separate: a
// mouse state nobody polls never holds up a key (old states are dropped
// beyond kMaxMouseStates; the poller only compares states).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace rz {

class TerminalKeys : public KeySource {
 public:
  static constexpr size_t kMaxMouseStates = 64;

  // `service` runs before every look at the input (the platform acts on
  // signals there); `nowMs` is the clock of the Esc pause.
  TerminalKeys(int inputFd, int codePage, std::function<void()> service = {}, std::function<uint64_t()> nowMs = {});

  bool keyAvailable() override;
  uint16_t takeKey() override;
  bool takeMouse(MouseState& out) override;
  int mouseButtons() override { return 2; }
  bool takeResize() override;

  void noteResize() { resized_ = true; }
  // While `held` says so (the screen cannot be shown), keys and mouse states
  // are dropped as they arrive, so nothing acts unseen; only `quitKey` still
  // does something: it runs `onQuit`.
  void holdWhile(std::function<bool()> held, uint16_t quitKey, std::function<void()> onQuit) {
    held_ = std::move(held);
    quitKey_ = quitKey;
    onQuit_ = std::move(onQuit);
  }
  // Reads and drops what waits while held, so that keys typed blind are gone
  // even if nobody asks for a key before the screen can be shown again.
  void dropWhileHeld() {
    if (holding()) pump();
  }
  // Drops whatever is queued or half-read (after a shell escape).
  void reset();

 private:
  void pump();
  void take(const InputEvent& e);
  bool holding() const;

  int fd_;
  KeyDecoder decoder_;
  std::function<void()> service_;
  std::function<uint64_t()> nowMs_;
  std::deque<uint16_t> keys_;
  std::deque<MouseState> mice_;
  bool resized_ = false;
  std::function<bool()> held_;
  uint16_t quitKey_ = 0;
  std::function<void()> onQuit_;
};

}  // namespace rz
