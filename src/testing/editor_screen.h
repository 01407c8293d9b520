// The screen side of the editor test rigs: a Tui on the scripted platform
// with the menu bar's keys, the keys typed to the editor and the screen it
// drew. A rig derives from EditorScreen<Rig> after the base that holds its
// settings, so that the Tui is built on them.
#pragma once
#include <cstdint>
#include <string>

#include "core/keys.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"
#include "tui/tui.h"

namespace rz {

inline constexpr uint16_t kStopped = 0xFFFF;  // the script ran dry inside the editor

template <class Rig>
class EditorScreen {
 public:
  Rig& press(uint16_t k, int times = 1) {
    for (int i = 0; i < times; ++i) keys.key(k);
    return rig();
  }
  Rig& type(const std::string& s) {
    for (char c : s) keys.key(static_cast<uint8_t>(c));
    return rig();
  }
  Rig& click(int col, int row) {
    keys.mouse(MouseState{col, row, true, false});
    keys.mouse(MouseState{col, row, false, false});
    return rig();
  }

  std::string row(int r, int col = 0, int n = kScreenCols) const { return tui.cells().text(r, col, n); }
  uint8_t ch(int col, int r) const { return tui.cells().at(col, r).ch; }
  uint8_t attr(int col, int r) const { return tui.cells().at(col, r).attr; }
  int cursorCol() const { return tui.cells().cursorCol; }
  int cursorRow() const { return tui.cells().cursorRow; }
  bool screenHas(const std::string& s) const {
    for (int r = 0; r < kScreenRows; ++r)
      if (row(r).find(s) != std::string::npos) return true;
    return false;
  }

  FakeClock clock;
  ScriptedInput keys;
  RecordingSpeaker speaker;
  FakeHost services{"./"};
  Platform platform{clock, keys, nullptr, speaker, services, nullptr};
  Tui tui;

 protected:
  EditorScreen(const Edition& edition, const Settings& settings) : tui(platform, edition, settings) {
    tui.setMenuBar({{"File    ", key::AltF, nullptr},
                    {"Edit    ", key::AltE, nullptr},
                    {"Device    ", key::AltD, nullptr},
                    {"Commands    ", key::AltC, nullptr},
                    {"Option", key::AltO, nullptr}});
    tui.detectMouse();
  }
  // The editor's run: the key that ended it, or kStopped.
  template <class Run>
  static uint16_t untilStopped(Run run) {
    try {
      return run();
    } catch (const ScriptEnded&) {
      return kStopped;
    }
  }

 private:
  Rig& rig() { return static_cast<Rig&>(*this); }
};

}  // namespace rz
