// Saving and loading the JEDEC file of the largest fuse map, the 5AC324's
// 47493 fuses, as a user does it: written to a file, then read back with its
// transmission checksum checked. Medians of repeated runs.
#include <benchmark/benchmark.h>
#include <random>

#include "bench_support.h"

#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "logic/logic_devices.h"
#include "ops/device_setup.h"
#include "testing/recording_ui.h"
#include "testing/scratch_directory.h"
#include "texts/edition.h"

namespace rz {
namespace {

struct QuietHost : LogicHost {
  int16_t fuse_memory_check(bool) override { return 0; }
  uint16_t keyBox(MessageKind, std::string_view, int, std::span<const BoxLine>) override { return 13; }
  bool checkJedecChecksum() const override { return true; }
};

// Calls that would exchange data with a programmer return -1, so a save or load that came to
// depend on one would get an error, not made-up data. The progress and difference calls do nothing
// or return 0.
struct NoLink : LogicLink {
  void progress_range(int32_t, int32_t) override {}
  int16_t progress_advance(int32_t) override { return 0; }
  void progress_bar(int) override {}
  int16_t link_set_address_or_report(uint32_t) override { return -1; }
  int16_t link_read_block_or_report(uint8_t*, int) override { return -1; }
  int16_t link_write_block_or_report(const uint8_t*, int) override { return -1; }
  int16_t link_vector(const uint8_t*, uint8_t*, int, uint8_t) override { return -1; }
  int16_t show_differences(DiffMode, uint32_t, uint16_t, uint16_t) override { return 0; }
  int differencesPending() const override { return 0; }
};

// Only the save and the load are timed. The device set-up and the fuse filling come before the
// loop and run again each time the library calls this function.
void BM_Jedec5ac324SaveAndLoad(benchmark::State& state) {
  ScratchDirectory dir;
  DeviceState dev;
  Settings settings;
  RecordingUi ui;
  RecordingFileErrors errors;
  QuietHost host;
  NoLink link;
  BufferStore buffer(dev, settings, errors, dir.str());
  LogicDevices logic(dev, buffer, {ui, errors, host, link}, *englishEdition().logic, dir.str());
  // The device must be set up before the logic part, and both before the fuse loop, which takes
  // its bound from the geometry. The looked-up index is dereferenced unchecked, so the name has to
  // stay in the device table.
  device_setup(deviceTable()[static_cast<size_t>(*findDeviceByName("5AC324"))], dev, settings, buffer, ui,
               *englishEdition().ops);
  logic.setUpDevice();
  // The fixed seed gives the same fuse pattern in every run, so repetitions save and load equal
  // data.
  std::mt19937 rng(5);
  for (uint32_t n = 0; n < logic.geometry().fuseCount; ++n) logic.setFuse(static_cast<int>(rng() & 1), n);
  const std::string path = dir.file("5ac324.jed");
  for (auto _ : state) {
    FileStream out = FileStream::open(path, "wb");
    // The close counts as part of the save and happens before the same path is opened for reading,
    // so the load finds the whole file. It is reached only if the save returned 0.
    if (logic.saveLogicFile(out, LogicFileForm::Jedec) != 0 || !out.close()) state.SkipWithError("save failed");
    FileStream in = FileStream::open(path, "rb");
    if (logic.loadLogicFile(in, LogicFormHint::AnyForm) != 0) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_Jedec5ac324SaveAndLoad)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace rz

BENCHMARK_MAIN();
