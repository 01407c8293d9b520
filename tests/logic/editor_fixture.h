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
#include "testing/editor_screen.h"
#include "texts/editors_texts.h"

namespace rz::testing {

template <class E>
class EditorRig : public LogicRigBase, public EditorScreen<EditorRig<E>> {
 public:
  explicit EditorRig(const char* device, const Edition& edition = englishEdition())
      : LogicRigBase(device, edition),
        EditorScreen<EditorRig<E>>(edition, logic.settings),
        editor(this->tui, logic.logic, logic.host, flags, host, *edition.editors) {}

  // Runs the editor until it ends (its key) or the script runs dry.
  uint16_t run() {
    return this->untilStopped([this] { return editor.run(); });
  }

  uint8_t cell(int col, int r) const { return this->ch(col, r); }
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

  uint16_t flags = editorShown;
  FakeEditorHost host;
  E editor;
};

using PldRig = EditorRig<PldEditor>;
using JedecRig = EditorRig<JedecEditor>;

}  // namespace rz::testing
