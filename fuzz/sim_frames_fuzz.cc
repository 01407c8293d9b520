// The simulated programmer's frame reader fed whatever a program may send:
// commands cut short, bad checksums, escapes in odd places, parameter blocks
// of any length. Each byte in sends a bounded answer out (at most one data
// frame), and after the reset signal the programmer answers an identify with
// its own 40 bytes, whatever came before.
//
// Input: the bytes sent to the programmer, as they are.
#include <algorithm>
#include <array>
#include <cstdint>

#include "core/device_state.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "link/link.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "texts/link_texts.h"

namespace {

// The largest answer one byte can complete: an acknowledgement, then a data
// frame of 256 bytes, every byte escaped, with its checksum.
constexpr size_t kMostPerByte = 2 + 2 * (256 + 2) + 2;

const rz::ChipResolver& resolver() {
  static const rz::ChipResolver r = rz::deviceTableResolver();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rz::ProgrammerSim sim(resolver());
  uint8_t out[1024];
  for (size_t i = 0; i < size; ++i) {
    sim.receive(data[i]);
    RZ_FUZZ_CHECK(sim.pendingOutput() <= kMostPerByte);
    while (sim.takeOutput(out, sizeof out) > 0) {
    }
  }

  // What the program does at start-up: the reset signal, then an identify.
  rz::Settings settings;
  settings.link_speed_code = 11;
  rz::FakeClock clock(1000000);
  rz::SimPortOpener opener(sim);
  rz::RecordingUi ui;
  rz::DeviceState device;
  rz::Link link(settings, clock, opener, ui, rz::kLinkTextsEn, device);
  link.driver().link_port_init();
  std::array<uint8_t, 40> ident{};
  RZ_FUZZ_CHECK(link.link_identify(ident.data(), 40) == 0);
  RZ_FUZZ_CHECK(std::equal(ident.begin(), ident.end(), sim.identification().begin()));
  return 0;
}
