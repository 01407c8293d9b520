// The headless driver: the real program on the cell screen with scripted keys
// and mouse presses, the fake clock and (where wanted) the in-process
// programmer simulator. A run ends at the first wait for input after the
// script is used up; the test then reads the screen as the user would see it.
#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/platform.h"
#include "shell/app.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scratch_directory.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"

namespace rz::test {

class Headless {
 public:
  // The simulated programmer is on every COM port unless `withProgrammer` is false.
  explicit Headless(const Edition& edition = englishEdition(), bool withProgrammer = true)
      : platform{clock, keys, nullptr, speaker, host, withProgrammer ? &simPorts : nullptr},
        app(std::make_unique<App>(platform, edition, "rezoz")) {}

  Headless& press(uint16_t k) {
    keys.key(k);
    return *this;
  }
  Headless& type(const std::string& text) {
    keys.text(text);
    return *this;
  }
  // A left press and release at a cell; twice quickly for a double click.
  Headless& click(int col, int row, bool right = false) {
    keys.mouse(MouseState{col, row, !right, right});
    keys.mouse(MouseState{col, row, false, false});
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

  // The files a run writes (configuration, parameters) never meet another test.
  ScratchDirectory scratch{"rezoz-test", ScratchDirectory::Enter::Yes};
  ProgrammerSim sim{deviceTableResolver()};
  SimPortOpener simPorts{sim};
  FakeClock clock;
  ScriptedInput keys;
  RecordingSpeaker speaker;
  FakeHost host{"./"};
  Platform platform;
  std::unique_ptr<App> app;
};

}  // namespace rz::test
