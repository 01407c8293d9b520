// A link on the fake clock whose port records the wire and leads to the
// in-process simulator holding chips the tests construct.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fake_port.h"
#include "link/link.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "texts/link_texts.h"

namespace rz::test {

// The parameter block of the worked 27C256 example: key "27256", set 2.
inline constexpr std::array<uint8_t, 24> kBlock27C256{0x17, '2',  '7',  '2',  '5',  '6',  ' ',  ' ',
                                                      ' ',  ' ',  ' ',  0x02, 0x84, 0x46, 0x3A, 0x35,
                                                      0x00, 0x02, 0x0A, 0x02, 0x4A, 0x00, 0x19, 0x00};

inline ChipModel eprom27C256() {
  ChipModel m;
  m.name = "27C256";
  m.key = "27256";
  m.kind = kEprom;
  m.size = 32768;
  m.arrayTop = 32768;
  m.blank = 0xFF;
  m.signature.fill(0xFF);
  m.signature[0] = 0x89;
  m.signature[1] = 0x8C;
  return m;
}

inline std::vector<uint8_t> blockFor(const std::string& key) {
  std::vector<uint8_t> b(kBlock27C256.begin(), kBlock27C256.end());
  for (size_t i = 0; i < 10; ++i) b[1 + i] = i < key.size() ? static_cast<uint8_t>(key[i]) : ' ';
  return b;
}

struct LinkFixture : ::testing::Test {
  LinkFixture() {
    opener.innerFactory = [this] {
      auto p = std::make_unique<SimPort>(sim);
      simPort = p.get();
      return p;
    };
    link.setParameterBlockBuilder([this](uint8_t* out) {
      ++blocksBuilt;
      if (block.empty()) return -1;
      // The buffer holds 100 bytes; a longer block only claims its length.
      std::copy_n(block.begin(), std::min<size_t>(block.size(), 100), out);
      return static_cast<int>(block.size()) - 1;
    });
  }

  // Opens the port (reset signal and all) and forgets what that wrote.
  void start() {
    link.driver().link_port_init();
    port().written.clear();
  }
  FakePort& port() { return *opener.last; }
  const std::vector<uint8_t>& wire() { return opener.last->written; }

  std::vector<ChipModel> chips{eprom27C256()};
  ProgrammerSim sim{[this](std::string_view key) { return resolverOver(chips)(key); }};
  SimPort* simPort = nullptr;
  Settings settings;
  FakeClock clock;
  FakeOpener opener{&clock};
  RecordingUi ui;
  DeviceState device;
  std::vector<uint8_t> block{kBlock27C256.begin(), kBlock27C256.end()};
  int blocksBuilt = 0;
  Link link{settings, clock, opener, ui, kLinkTextsEn, device};
};

}  // namespace rz::test
