// The whole full-screen program, main loop included, fed keys and mouse
// presses on the headless platform with the simulator on every port. A run
// ends when the keys are used up or the program quits. A wait that never
// takes the next key (the script stalls), a crash, or the text cursor off the
// screen afterwards is a finding.
//
// Input: byte 0 chooses the edition (bit 0) and the monochrome mode (bit 1);
// then the keys (program_keys.h).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/keys.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "program_keys.h"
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

namespace {

constexpr size_t kMostKeys = 400;

const rz::ChipResolver& resolver() {
  static const rz::ChipResolver r = rz::deviceTableResolver();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "prn" must not reach a real printer.
  setenv("PATH", "/nonexistent", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rz::fuzz::Steering in(data, size);
  const uint8_t mode = in.byte();

  rz::ScratchDirectory scratch{"rezoz-fuzz", rz::ScratchDirectory::Enter::Yes};
  rz::ProgrammerSim sim(resolver());
  rz::SimPortOpener ports(sim);
  rz::FakeClock clock;
  rz::ScriptedInput keys;
  rz::RecordingSpeaker speaker;
  rz::FakeHost host("./");
  rz::Platform platform{clock, keys, nullptr, speaker, host, &ports, (mode & 2) != 0};

  size_t given = 0;
  while (in.rest_size() > 0 && given < kMostKeys) {
    const uint8_t b = in.byte();
    if (b < rz::fuzz::kKeyCount) {
      keys.key(rz::fuzz::kKeys[b]);
    } else if (b >= rz::fuzz::kMouse) {
      const int col = in.byte() % rz::kScreenCols;
      const int row = in.byte() % rz::kScreenRows;
      keys.click(col, row);
    } else {
      keys.key(static_cast<uint8_t>(rz::fuzz::printable(b)));
    }
    ++given;
  }

  const rz::Edition& edition = (mode & 1) ? rz::russianEdition() : rz::englishEdition();
  auto app = std::make_unique<rz::App>(platform, edition, "rezoz");
  try {
    app->run();
  } catch (const rz::ScriptEnded&) {
  }
  const rz::CellScreen& cells = app->tui().cells();
  RZ_FUZZ_CHECK(cells.cursorCol >= 0 && cells.cursorCol < rz::kScreenCols);
  RZ_FUZZ_CHECK(cells.cursorRow >= 0 && cells.cursorRow < rz::kScreenRows);
  return 0;
}
