// What the logic-editor rigs share: the host that records the command keys,
// and the answer of a run whose script ran dry inside the editor.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "ports/editor.h"
#include "testing/editor_screen.h"

namespace rz::testing {

using rz::kStopped;  // the script ran dry inside the editor

struct FakeEditorHost : EditorHost {
  void drawFrameTitles() override { ++titles; }
  int runCommandKey(uint16_t key) override {
    commandKeys.push_back(key);
    return onCommand ? onCommand(key) : 0;
  }
  int titles = 0;
  std::vector<uint16_t> commandKeys;
  std::function<int(uint16_t)> onCommand;
};

}  // namespace rz::testing
