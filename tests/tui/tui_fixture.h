/*
 * Gives each test a Tui on a scripted platform: the helpers queue keys and mouse states, the Tui
 * takes them when a test calls it, and row() reads the resulting cells.
 */
#pragma once
#include <gtest/gtest.h>

#include "core/settings.h"
#include "headless/harness.h"
#include "testing/fake_clock.h"
#include "texts/edition.h"
#include "tui/tui.h"

namespace rz::test {

// A bare Tui on the scripted platform, without the program around it.
class TuiTest : public ::testing::Test {
 protected:
  explicit TuiTest(const Edition& edition = englishEdition())
      : platform{clock, keys, nullptr, speaker, host, nullptr}, tui(platform, edition, settings) {}

  void press(uint16_t k) { keys.key(k); }
  void type(const std::string& s) { keys.text(s); }
  void mouse(int col, int row, bool left, bool right = false) { keys.mouse(MouseState{col, row, left, right}); }
  std::string row(int r, int col = 0, int n = kScreenCols) const { return tui.cells().text(r, col, n); }

  // The order matters: platform and tui are built from the members above them and must come last.
  FakeClock clock;
  ScriptedInput keys;
  RecordingSpeaker speaker;
  FakeHost host;
  Settings settings;
  Platform platform;
  Tui tui;
};

}  // namespace rz::test
