// The program's platform on a real Linux terminal: owns the terminal, the
// renderer, the keyboard reader, the clock, the bell and the host services,
// and hands them out as one Platform record.
//
//   rz::TerminalPlatform term(rz::kPlatformTextsEn, 437, ports, &wakeups);
//   rz::Platform p = term.platform();
//
// Signals are acted on whenever the program looks at the clock, the keyboard
// or the display: SIGWINCH repaints; SIGTERM, SIGHUP and SIGQUIT run the
// termination hook, restore the terminal and end the process by that signal;
// SIGTSTP gives the terminal back and stops, and the program repaints
// everything once continued.
//
// The display shows the screen it follows at every wait of the clock, at most
// kFrameIntervalMs apart, so what the program draws while it works (a
// progress window) reaches the terminal without the program asking.
#pragma once
#include <functional>

#include "platform/bell_speaker.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/terminal.h"
#include "platform/terminal_clock.h"
#include "platform/terminal_keys.h"
#include "platform/wakeup_fds.h"

namespace rz {

struct PlatformTexts;

// Whether the terminal shows colours: not when NO_COLOR is set to anything
// non-empty, nor for a TERM that has none (unset, dumb, the VT terminals,
// the "-m" and "mono" variants).
ColourMode colourModeFor(const char* noColor, const char* term);

class TerminalPlatform {
 public:
  // Throws TerminalUnavailable (its text in UTF-8) when stdin or stdout is
  // not a terminal. `wakeups` are further descriptors for the clock's idle.
  TerminalPlatform(const PlatformTexts& texts, int codePage, PortOpener& ports,
                   const WakeupDescriptors* wakeups = nullptr, int inputFd = 0, int outputFd = 1);
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  Platform platform();

  // Gives the terminal back now (before a fatal message is printed).
  void restoreTerminal() { terminal_.restore(); }
  // Runs on SIGTERM, SIGHUP or SIGQUIT before the terminal is restored and
  // the process ends (the program may remove its work files there).
  void setTerminationHook(std::function<void(int signal)> hook) { terminationHook_ = std::move(hook); }
  // While the terminal is too small for the screen, keys are dropped; `key`
  // then runs `hook` (the program's own end, without questions), after which
  // the terminal is restored and the process exits with status 0.
  void setQuitKey(uint16_t key, std::function<void()> hook);

  // Frames sent by presentSoon() and the clock's waits are at least this far apart.
  static constexpr uint64_t kFrameIntervalMs = 25;
  // How long start-up waits for a small terminal to grow as asked.
  static constexpr int kRoomWaitMs = 150;

  TerminalClock& clock() { return clock_; }
  TerminalKeys& keys() { return keys_; }
  Terminal& terminal() { return terminal_; }
  bool monochrome() const { return mode_ == ColourMode::Mono; }

 private:
  class SignalAwareDisplay : public Display {
   public:
    explicit SignalAwareDisplay(TerminalPlatform& owner) : owner_(owner) {}
    void present(const CellScreen& screen) override;
    void presentSoon(const CellScreen& screen) override;
    void follow(const CellScreen* screen) override { followed_ = screen; }
    void invalidate() override { owner_.renderer_.invalidate(); }
    // At a wait: the followed screen, unless a frame went out just now.
    void idleFrame();

   private:
    bool due() const;
    TerminalPlatform& owner_;
    const CellScreen* followed_ = nullptr;
    uint64_t lastFrameMs_ = 0;
  };

  void service();
  void terminalReturned();
  void quitNow();

  Terminal terminal_;
  FdSink sink_;
  ColourMode mode_;
  ScreenRenderer renderer_;
  SignalAwareDisplay display_;
  TerminalClock clock_;
  TerminalKeys keys_;
  BellSpeaker speaker_;
  TerminalHost host_;
  PortOpener& ports_;
  unsigned resizesSeen_ = 0;
  std::function<void(int)> terminationHook_;
  std::function<void()> quitHook_;
};

}  // namespace rz
