// The logic transfers against the in-process programmer simulator, through
// the real link: a thin adapter stands for the operations' frame.
#pragma once
#include <string>
#include <vector>

#include "link/link.h"
#include "link/link_fixture.h"
#include "logic/logic_ports.h"
#include "logic_fixture.h"
#include "sim/chip_model.h"

namespace rz::testing {

struct SimLogicLink : LogicLink {
  explicit SimLogicLink(Link& l) : link(l) {}
  void progress_range(int32_t, int32_t) override {}
  int16_t progress_advance(int32_t) override { return 0; }
  void progress_bar(int percent) override { bars.push_back(percent); }
  int16_t link_set_address_or_report(uint32_t a) override { return link.link_set_address_or_report(a); }
  int16_t link_read_block_or_report(uint8_t* b, int n) override { return link.link_read_block_or_report(b, n); }
  int16_t link_write_block_or_report(const uint8_t* d, int n) override { return link.link_write_block_or_report(d, n); }
  int16_t link_vector(const uint8_t* out, uint8_t* in, int n, uint8_t flags) override {
    return link.link_vector(out, in, n, flags);
  }
  int16_t show_differences(DiffMode mode, uint32_t, uint16_t, uint16_t) override {
    if (mode == DiffMode::Add) ++differences;
    return 0;
  }
  int differencesPending() const override { return 0; }
  Link& link;
  int differences = 0;
  std::vector<int> bars;
};

// A logic device with its chip in the simulator's socket.
struct LogicOnSim : test::LinkFixture {
  void SetUp() override { start(); }
  // Makes `name` the current device with its chip in the socket.
  void use(const char* name) {
    const DeviceRecord& d = testing::row(name);
    device_setup(d, device, settings, buffer, ui, *englishEdition().ops);
    ASSERT_TRUE(logic.setUpDevice());
    chips = {chipModelFor(d, nullptr)};
    block = test::blockFor(d.parameterKey);
    ASSERT_EQ(link.link_load_parameters(), 0);
  }
  int load(const std::string& bytes) {
    const std::string path = scratch.file("in.jed");
    testing::writeBytes(path, bytes);
    FileStream f = FileStream::open(path, "rb");
    return logic.loadLogicFile(f, LogicFormHint::AnyForm);
  }
  // Runs the vectors as the operation does: 0 all passed, 2 one failed.
  int checkVectors() {
    for (int i = 0;; ++i) {
      const int r = logic.checkTestVector(i);
      if (r == 1) return 0;
      if (r != 0) return r;
    }
  }

  testing::ScratchDir scratch;
  RecordingFileErrors fileErrors;
  testing::FakeHost host;
  SimLogicLink logicLink{link};
  BufferStore buffer{device, settings, fileErrors, scratch.dir()};
  LogicDevices logic{device, buffer, {ui, fileErrors, host, logicLink}, *englishEdition().logic, scratch.dir()};
};

}  // namespace rz::testing
