// The headless driver: the real program on the cell screen with scripted keys
// and mouse presses, the fake clock and (where wanted) the in-process
// programmer simulator. A run ends at the first wait for input after the
// script is used up; the test then reads the screen as the user would see it.
#pragma once
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "shell/app.h"
#include "texts/edition.h"

namespace rz::test {

struct ScriptEnded {};

class ScriptedKeys : public KeySource {
 public:
  using Event = std::variant<uint16_t, MouseState>;
  bool keyAvailable() override { return !events.empty() && std::holds_alternative<uint16_t>(events.front()); }
  uint16_t takeKey() override {
    uint16_t k = std::get<uint16_t>(events.front());
    events.pop_front();
    return k;
  }
  bool takeMouse(MouseState& out) override {
    if (events.empty() || !std::holds_alternative<MouseState>(events.front())) return false;
    out = std::get<MouseState>(events.front());
    events.pop_front();
    return true;
  }
  int mouseButtons() override { return 2; }
  void waitingForInput() override {
    if (events.empty()) throw ScriptEnded{};
  }
  std::deque<Event> events;
};

class RecordingSpeaker : public Speaker {
 public:
  void tone(int hertz, int ms) override { tones.push_back({hertz, ms}); }
  std::vector<std::pair<int, int>> tones;
};

class FakeHost : public HostServices {
 public:
  std::string programDirectory() override { return directory; }
  void runShell() override { ++shellRuns; }
  std::string directory = "./";
  int shellRuns = 0;
};

class Headless {
 public:
  explicit Headless(const Edition& edition = englishEdition())
      : platform{clock, keys, nullptr, speaker, host, nullptr}, app(std::make_unique<App>(platform, edition, "rezoz")) {}

  // Queues keys (and text, one key per character).
  Headless& press(uint16_t k) {
    keys.events.emplace_back(k);
    return *this;
  }
  Headless& type(const std::string& text) {
    for (char c : text) press(static_cast<uint8_t>(c));
    return *this;
  }
  // A left press and release at a cell (a click); twice quickly for a double click.
  Headless& click(int col, int row, bool right = false) {
    keys.events.emplace_back(MouseState{col, row, !right, right});
    keys.events.emplace_back(MouseState{col, row, false, false});
    return *this;
  }

  // Runs the program from start-up until the script is used up; returns the
  // exit status when the program ended, -1 when it stopped waiting for input.
  int run() {
    try {
      return app->run();
    } catch (const ScriptEnded&) {
      return -1;
    }
  }

  std::string text(int row, int col = 0, int count = kScreenCols) const {
    return app->tui().cells().text(row, col, count);
  }
  uint8_t attr(int col, int row) const { return app->tui().cells().at(col, row).attr; }
  bool screenHas(const std::string& s) const {
    for (int r = 0; r < kScreenRows; ++r)
      if (text(r).find(s) != std::string::npos) return true;
    return false;
  }

  FakeClock clock;
  ScriptedKeys keys;
  RecordingSpeaker speaker;
  FakeHost host;
  Platform platform;
  std::unique_ptr<App> app;
};

}  // namespace rz::test
