// The key reader: keys and mouse clicks, the help key, the two sounds, and
// where a click fell.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "tui/tui_screen.h"

namespace rz {

// What the menu driver needs from the program around it.
class TuiHost {
 public:
  virtual ~TuiHost() = default;
  // Runs the command of a command key (F2-F9, Alt-X); 1 asks for a refresh.
  virtual int runCommandKey(uint16_t key) = 0;
  // Redraws what the refresh flags ask for (the editor under the menus).
  virtual void refreshScreen() = 0;
  // Whether the refresh flags ask for more than the editor image being there.
  virtual bool refreshWanted() = 0;
  // Help topics (the help viewer).
  virtual void helpPushContext(const char*) {}
  virtual void helpPopContext() {}
  // F1 pressed while waiting for a key.
  virtual void helpShow() {}
};

class TuiInput : public TuiScreen {
 public:
  using TuiScreen::TuiScreen;

  void setHost(TuiHost* host) { host_ = host; }

  // ---- Mouse -----------------------------------------------------------------
  void detectMouse();
  uint16_t pollMouse();
  int mouseColumn() const { return mouseCol_; }
  int mouseRow() const { return mouseRow_; }
  void forgetDoubleClick() { lastPressTick_ = kNoPress; }
  // Returns non-zero (with the code's hit bits set) for a cancel, a press on
  // the frame or outside; 0 with the inside row in the low bits.
  uint16_t hitTestWindow(uint16_t& code);
  enum class LineHit { Cancel, NotOnLine, Found, BeyondEnd };
  LineHit hitTestLine(uint16_t& code, int row, const std::vector<const char*>& texts, int startColumn);

  // ---- Keyboard and sounds -------------------------------------------------
  uint16_t readKeyRaw();
  uint16_t readKey();
  // readKey, but 0 (no key has that code) when `ticks` clock ticks pass with
  // nothing typed; F1 shows help and the wait starts again.
  uint16_t readKeyWithin(std::optional<uint32_t> ticks);
  uint16_t readKeyUpper();
  int escPressed();
  // Takes a waiting key, if any, and tells whether it was Esc; no window is
  // touched (the link asks this while it waits for the programmer).
  bool escTyped();
  // Takes a waiting key, if any: whether one was typed.
  bool keyTyped();
  uint16_t foldCase(uint16_t key) const;
  bool sameLetter(uint16_t a, uint16_t b) const;
  void beep();
  void errorTune();

  // The help context of a dialog, for as long as it runs (HelpContextScope).
  void pushHelpContext(const std::string& name) {
    if (host_ != nullptr) host_->helpPushContext(name.c_str());
  }
  void popHelpContext() {
    if (host_ != nullptr) host_->helpPopContext();
  }

 protected:
  TuiHost* host_ = nullptr;
  int mouseCol_ = 0, mouseRow_ = 0;

 private:
  uint16_t nextInput(std::optional<uint32_t> withinTicks);

  int mouseButtons_ = 0;
  MouseState mouse_;
  static constexpr uint32_t kNoPress = 0xFFFFFFFF;
  uint32_t lastPressTick_ = kNoPress;
  int lastPressCol_ = -1, lastPressRow_ = -1;
};

// Makes a dialog's title its help context while the dialog runs.
class HelpContextScope {
 public:
  HelpContextScope(TuiInput& tui, std::string_view name) : tui_(tui) { tui_.pushHelpContext(std::string(name)); }
  ~HelpContextScope() { tui_.popHelpContext(); }
  HelpContextScope(const HelpContextScope&) = delete;
  HelpContextScope& operator=(const HelpContextScope&) = delete;

 private:
  TuiInput& tui_;
};

}  // namespace rz
