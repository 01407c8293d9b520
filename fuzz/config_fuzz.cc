// rezoz.cfg as the program loads it at start-up and from the Option menu. A
// file that loads leaves every setting in the range the rest of the program
// relies on, and saving it again gives a file that loads to the same
// settings; one that does not load changes nothing.
//
// Input: 1 steering byte (bit 0: the Russian edition, bit 1: an unseekable
// stream), then the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "buffer/file_stream.h"
#include "core/configuration.h"
#include "core/device_table.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "shell/app.h"
#include "testing/fake_clock.h"
#include "testing/fake_host.h"
#include "testing/recording_speaker.h"
#include "testing/scripted_input.h"
#include "texts/edition.h"

namespace {

void check_in_range(const rz::Settings& s) {
  RZ_FUZZ_CHECK(s.link_port <= 3 && s.link_bios_mode <= 1);
  const uint16_t speed = s.link_speed_code;
  RZ_FUZZ_CHECK(speed == 7 || speed == 8 || speed == 10 || speed == 11);
  RZ_FUZZ_CHECK(!s.link_bios_mode || speed == 7);
  // The Port list has BIOS entries for COM1 and COM2 only: the port used must be one it can show.
  RZ_FUZZ_CHECK(!s.link_bios_mode || s.link_port <= 1);
  RZ_FUZZ_CHECK(s.display_mode <= 7 && (s.display_mode & 3) != 2);
  for (uint16_t flag :
       {s.soundOff, s.defaultFormat, s.noJedecChecksum, s.nativeEditors, s.noConfirmation, s.noInitBeforeLoad})
    RZ_FUZZ_CHECK(flag <= 1);
  RZ_FUZZ_CHECK(s.noVerify <= 1);
  RZ_FUZZ_CHECK(s.autoSaveFlags <= 3);
  RZ_FUZZ_CHECK(s.tmpDirectory.size() < 40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rz::fuzz::Steering in(data, size);
  const uint8_t flags = in.byte();
  const rz::Edition& edition = (flags & 1) ? rz::russianEdition() : rz::englishEdition();

  rz::FakeClock clock;
  rz::ScriptedInput keys;
  rz::RecordingSpeaker speaker;
  rz::FakeHost host;
  rz::Platform platform{clock, keys, nullptr, speaker, host, nullptr};
  rz::App app(platform, edition, "rezoz");
  const auto before = rz::encodeConfiguration(app.settings, app.dev.dev_name);
  const int device_before = app.currentDeviceIndex;

  rz::fuzz::MemoryFile file(in.rest(), in.rest_size());
  rz::fuzz::MemoryFile::Shape shape;
  shape.seekable = (flags & 2) == 0;
  rz::FileStream stream(file.open(shape));
  RZ_FUZZ_CHECK(static_cast<bool>(stream));
  const int r = app.loadConfiguration(stream);

  if (r != 0) {
    // 3 short file, 6 checksum: nothing taken from it.
    RZ_FUZZ_CHECK(r == 3 || r == 6);
    RZ_FUZZ_CHECK(rz::encodeConfiguration(app.settings, app.dev.dev_name) == before);
    RZ_FUZZ_CHECK(app.currentDeviceIndex == device_before);
    return 0;
  }
  check_in_range(app.settings);
  RZ_FUZZ_CHECK(app.currentDeviceIndex >= 0 && static_cast<size_t>(app.currentDeviceIndex) < rz::deviceTable().size());
  RZ_FUZZ_CHECK(app.portText() != nullptr && app.baudText() != nullptr);

  const char* device = rz::deviceTable()[static_cast<size_t>(app.currentDeviceIndex)].name;
  const auto saved = rz::encodeConfiguration(app.settings, device);
  rz::Settings again;
  std::string name;
  RZ_FUZZ_CHECK(rz::decodeConfiguration(saved.data(), saved.size(), again, name) == 0);
  RZ_FUZZ_CHECK(rz::encodeConfiguration(again, name.c_str()) == saved);
  return 0;
}
