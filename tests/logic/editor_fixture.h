// Rig of the logic-device editor tests: a device set up as device set-up does
// it (logic_fixture.h), a Tui on the scripted platform with the menu bar's
// keys, and one editor over both.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/redraw.h"
#include "fake_editor_host.h"
#include "logic/jedec_editor.h"
#include "logic/pld_editor.h"
#include "logic_fixture.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scripted_input.h"
#include "texts/editors_texts.h"
#include "tui/tui.h"

namespace rz::testing {

template <class E>
class EditorRig {
 public:
  explicit EditorRig(const char* device, const Edition& edition = englishEdition())
      : logic(device, edition),
        tui(platform, edition, logic.settings),
        editor(tui, logic.logic, logic.host, flags, host, *edition.editors) {
    tui.setMenuBar({{"File    ", key::AltF, nullptr},
                    {"Edit    ", key::AltE, nullptr},
                    {"Device    ", key::AltD, nullptr},
                    {"Commands    ", key::AltC, nullptr},
                    {"Option", key::AltO, nullptr}});
    tui.detectMouse();
  }

  EditorRig& press(uint16_t k, int times = 1) {
    for (int i = 0; i < times; ++i) keys.key(k);
    return *this;
  }
  EditorRig& type(const std::string& s) {
    for (char c : s) keys.key(static_cast<uint8_t>(c));
    return *this;
  }
  EditorRig& click(int col, int row) {
    keys.mouse(MouseState{col, row, true, false});
    keys.mouse(MouseState{col, row, false, false});
    return *this;
  }
  // Runs the editor until it ends (its key) or the script runs dry.
  uint16_t run() {
    try {
      return editor.run();
    } catch (const ScriptEnded&) {
      return kStopped;
    }
  }

  std::string row(int r, int col = 0, int n = kScreenCols) const { return tui.cells().text(r, col, n); }
  uint8_t cell(int col, int r) const { return tui.cells().at(col, r).ch; }
  int cursorCol() const { return tui.cells().cursorCol; }
  int cursorRow() const { return tui.cells().cursorRow; }
  int fuse(uint32_t n) { return logic.logic.testFuse(n) ? 1 : 0; }
  void setFuse(uint32_t n, int v) { logic.logic.setFuse(v, n); }
  const LogicGeometry& geometry() { return logic.logic.geometry(); }
  // Random fuses written as a JEDEC file, the map cleared and the file
  // loaded; the fuses of the file.
  std::vector<uint8_t> loadRandomJedec(uint32_t seed) {
    const auto fuses = LogicRig::randomFuses(geometry().fuseCount, seed);
    logic.setFuses(fuses);
    const std::string file = logic.save(LogicFileForm::Jedec);
    logic.logic.fillFuses(0);
    EXPECT_EQ(logic.load(file), 0);
    return fuses;
  }

  LogicRig logic;
  FakeClock clock;
  ScriptedInput keys;
  RecordingSpeaker speaker;
  rz::FakeHost services{"./"};
  Platform platform{clock, keys, nullptr, speaker, services, nullptr};
  Tui tui;
  uint16_t flags = editorShown;
  FakeEditorHost host;
  E editor;
};

using PldRig = EditorRig<PldEditor>;
using JedecRig = EditorRig<JedecEditor>;

}  // namespace rz::testing
