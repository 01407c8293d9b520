// The platform of the headless driver and of unit tests: a fake clock, a
// scripted keyboard, a recording speaker, a fake host and no display (the
// test reads the cell screen).
//
//   rz::HeadlessPlatform h(ports);
//   h.input.key(rz::key::F10).text("x");
//   rz::Platform p = h.platform();
#pragma once
#include "platform/platform.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scripted_input.h"

namespace rz {

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(PortOpener& ports) : ports_(ports) {}
  Platform platform() { return Platform{clock, input, nullptr, speaker, host, &ports_, monochrome}; }

  FakeClock clock;
  ScriptedInput input;
  RecordingSpeaker speaker;
  FakeHost host;
  bool monochrome = false;

 private:
  PortOpener& ports_;
};

}  // namespace rz
