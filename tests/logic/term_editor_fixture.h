// Rig of the PAL and PLM editor tests: a logic device set up from its table
// row (logic_fixture.h), a Tui on the scripted platform, a host that records
// the command keys, and a print sink that keeps the listing.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/redraw.h"
#include "fake_editor_host.h"
#include "logic/print_sink.h"
#include "logic/term_editor.h"
#include "logic_fixture.h"
#include "testing/editor_screen.h"
#include "texts/editors_texts.h"

namespace rz::testing {

// The listing as text; stops when asked before the `stopAt`-th term.
struct StringSink : ListingSink {
  void printText(std::string_view t) override { text += t; }
  void printRepeat(char ch, int count) override { text.append(static_cast<size_t>(count), ch); }
  bool stopRequested() override { return ++asked == stopAt; }
  void progressBar(int percent) override { bars.push_back(percent); }
  void awaitKey() override { ++keysAwaited; }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      out.push_back(text.substr(at, nl - at));
    out.push_back(text.substr(at));
    return out;
  }
  std::string text;
  int asked = 0, stopAt = -1, keysAwaited = 0;
  std::vector<int> bars;
};

// A device, its logic subsystem and a Tui; Editor is PalEditor or PlmEditor
// over Array.
template <typename Array, typename Editor>
struct TermEditorRig : LogicRigBase, EditorScreen<TermEditorRig<Array, Editor>> {
  explicit TermEditorRig(const char* device, const Edition& ed = englishEdition())
      : LogicRigBase(device, ed),
        EditorScreen<TermEditorRig>(ed, logic.settings),
        array(makeArray()),
        editor(this->tui, array, flags, host, *ed.editors) {}
  Array makeArray();

  uint16_t run() {
    return this->untilStopped([this] { return editor.run(); });
  }
  // A JEDEC file holding `fuses` from fuse 0 on.
  static std::string jedec(const std::vector<uint8_t>& fuses) {
    std::string body =
        "\x02"
        "design*QF" +
        std::to_string(fuses.size()) + "*F0*L0 ";
    for (uint8_t f : fuses) body += static_cast<char>('0' + f);
    return body +
           "*\x03"
           "0000";
  }

  uint16_t flags = editorShown;
  FakeEditorHost host;
  Array array;
  Editor editor;
};

}  // namespace rz::testing
