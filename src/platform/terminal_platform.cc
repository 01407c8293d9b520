/*
 * Chooses colour or mono and ties the terminal's parts together through one shared routine,
 * service(). The clock's and keyboard's callbacks and each presented frame lead there; it handles
 * a pending termination first, then job control, then a changed size. A shared resize count tells
 * which changes have already been acted on.
 */
#include "platform/terminal_platform.h"

#include <cstdlib>
#include <string_view>

#include "platform/codepage.h"
#include "platform/monotonic.h"
#include "platform/platform_texts.h"

namespace rz {

ColourMode colourModeFor(const char* noColor, const char* term) {
  if (noColor && *noColor) return ColourMode::Mono;
  std::string_view t = term ? term : "";
  if (t.empty() || t == "dumb") return ColourMode::Mono;
  // The length test keeps size() - 2 from wrapping round, which would make substr throw. "linux-m"
  // gives Mono here.
  if (t.size() >= 2 && t.substr(t.size() - 2) == "-m") return ColourMode::Mono;
  if (t.find("mono") != std::string_view::npos) return ColourMode::Mono;
  // The digit at index 2 separates "vt220" (Mono) from "vte", which falls through to Colour.
  if (t.size() > 2 && t.substr(0, 2) == "vt" && t[2] >= '0' && t[2] <= '9') return ColourMode::Mono;  // vt100 ...
  return ColourMode::Colour;
}

namespace {
std::string utf8Text(int codePage, const char* text) { return toUtf8(codePage, text ? text : ""); }
}  // namespace

TerminalPlatform::TerminalPlatform(const PlatformTexts& texts, int codePage, PortOpener& ports,
                                   const WakeupDescriptors* wakeups, int inputFd, int outputFd)
    : terminal_(inputFd, outputFd, utf8Text(codePage, texts.notATerminal).c_str()),
      sink_(outputFd),
      mode_(colourModeFor(std::getenv("NO_COLOR"), std::getenv("TERM"))),
      renderer_(sink_, codePage, mode_, texts),
      display_(*this),
      clock_(inputFd, wakeups,
             [this] {
               service();
               keys_.dropWhileHeld();
             }),
      keys_(inputFd, codePage, [this] { service(); }),
      speaker_(sink_, monotonicMs),
      host_(terminal_, codePage, [this] { terminalReturned(); }),
      ports_(ports) {
  // The first frame at the size the terminal was asked for, not a passing
  // "too small" note.
  terminal_.waitForRoom(kRoomWaitMs);
  // Resizes during the wait above count as seen, so the first service() does not handle them
  // again.
  resizesSeen_ = terminal_.resizeCount();
  TerminalSize s = terminal_.size();
  renderer_.setTerminalSize(s.cols, s.rows);
  clock_.setBeforeWait([this] { display_.idleFrame(); });
}

void TerminalPlatform::setQuitKey(uint16_t key, std::function<void()> hook) {
  quitHook_ = std::move(hook);
  keys_.holdWhile([this] { return renderer_.tooSmall(); }, key, [this] { quitNow(); });
}

void TerminalPlatform::quitNow() {
  if (!quitHook_) return;
  auto hook = std::move(quitHook_);  // once, even if the hook waits for a key
  hook();
  // std::exit does not destroy automatic objects, so the terminal is restored explicitly first.
  terminal_.restore();
  std::exit(0);
}

Platform TerminalPlatform::platform() {
  return Platform{clock_, keys_, &display_, speaker_, host_, &ports_, mode_ == ColourMode::Mono};
}

void TerminalPlatform::service() {
  if (int sig = terminal_.pendingTermination()) {
    if (terminationHook_) {
      auto hook = std::move(terminationHook_);  // once, even if the hook waits
      hook(sig);
    }
    terminal_.terminate(sig);
  }
  if (terminal_.serviceJobControl()) {
    // terminalReturned() measures the terminal itself, so taking the count first keeps the check
    // below from repeating that work; a resize during its wait still shows up there.
    resizesSeen_ = terminal_.resizeCount();
    terminalReturned();
  }
  unsigned resizes = terminal_.resizeCount();
  if (resizes != resizesSeen_) {
    // Stored before the size is read: a resize arriving in between makes the counts differ at the
    // next call and is handled then.
    resizesSeen_ = resizes;
    TerminalSize s = terminal_.size();
    renderer_.setTerminalSize(s.cols, s.rows);
    keys_.noteResize();
  }
}

// After the terminal was someone else's (a shell, a stop): its size may have
// changed (it may be growing as asked again), what it shows is unknown, and
// half-read input is stale.
void TerminalPlatform::terminalReturned() {
  terminal_.waitForRoom(kRoomWaitMs);
  TerminalSize s = terminal_.size();
  renderer_.setTerminalSize(s.cols, s.rows);
  keys_.reset();
  keys_.noteResize();
}

// With the last frame at 1000 ms, the next is due from 1025 ms on.
bool TerminalPlatform::SignalAwareDisplay::due() const { return monotonicMs() - lastFrameMs_ >= kFrameIntervalMs; }

void TerminalPlatform::SignalAwareDisplay::present(const CellScreen& screen) {
  owner_.service();
  owner_.renderer_.present(screen);
  lastFrameMs_ = monotonicMs();
}

// A frame that comes too early is dropped, not queued; a followed screen gets its next chance in
// idleFrame().
void TerminalPlatform::SignalAwareDisplay::presentSoon(const CellScreen& screen) {
  if (due()) present(screen);
}

void TerminalPlatform::SignalAwareDisplay::idleFrame() {
  if (followed_ != nullptr && due()) present(*followed_);
}

}  // namespace rz
