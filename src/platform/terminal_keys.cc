/*
 * Turns terminal bytes into queued keys and mouse states without blocking. Key and mouse calls go
 * through pump(), which runs the service hook, feeds the decoder and passes each event to take()
 * to be queued or dropped. Both recheck the hold.
 */
#include "platform/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/monotonic.h"

namespace rz {

TerminalKeys::TerminalKeys(int inputFd, int codePage, std::function<void()> service, std::function<uint64_t()> nowMs)
    : fd_(inputFd), decoder_(codePage), service_(std::move(service)), nowMs_(std::move(nowMs)) {
  if (!nowMs_) nowMs_ = monotonicMs;
}

bool TerminalKeys::holding() const { return held_ && held_(); }

void TerminalKeys::pump() {
  if (service_) service_();
  // Keys typed blind are dropped rather than kept: played back later they
  // would still act on a screen nobody saw.
  if (holding()) {
    keys_.clear();
    mice_.clear();
  }
  char buf[512];
  // At most 16 reads of 512 bytes, 8192 in all, so steady input cannot trap the caller.
  for (int rounds = 0; rounds < 16; ++rounds) {
    pollfd pfd{fd_, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0 || !(pfd.revents & POLLIN)) break;
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), nowMs_());
    if (static_cast<size_t>(n) < sizeof buf) break;
  }
  // Needed even when no byte came: the Esc pause ends by time alone.
  decoder_.expire(nowMs_());
  InputEvent e;
  while (decoder_.next(e)) take(e);
}

void TerminalKeys::take(const InputEvent& e) {
  if (holding()) {
    if (e.kind == InputEvent::Kind::Key && e.key == quitKey_ && onQuit_) onQuit_();
    return;
  }
  if (e.kind == InputEvent::Kind::Key) {
    keys_.push_back(e.key);
  } else {
    // With 64 states waiting, the 65th pushes out the oldest.
    if (mice_.size() >= kMaxMouseStates) mice_.pop_front();
    mice_.push_back(e.mouse);
  }
}

bool TerminalKeys::keyAvailable() {
  // A queued key needs no read, but while held pump() must clear it first.
  if (keys_.empty() || holding()) pump();
  return !keys_.empty();
}

uint16_t TerminalKeys::takeKey() {
  if (keys_.empty() || holding()) pump();
  if (keys_.empty()) return 0;
  uint16_t k = keys_.front();
  keys_.pop_front();
  return k;
}

bool TerminalKeys::takeMouse(MouseState& out) {
  pump();
  if (mice_.empty()) return false;
  out = mice_.front();
  mice_.pop_front();
  return true;
}

bool TerminalKeys::takeResize() {
  // Runs first, so a resize noted by the hook is reported at once.
  if (service_) service_();
  bool r = resized_;
  resized_ = false;
  return r;
}

void TerminalKeys::reset() {
  decoder_.reset();
  keys_.clear();
  mice_.clear();
}

}  // namespace rz
