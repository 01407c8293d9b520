// What users wait for on the largest devices: loading a 2 MB Intel HEX file
// and the whole-buffer operations of a 2 MB device, whose image lies in pages
// and in the swap file; as a yardstick, the same HEX file converted to binary
// by rezoz-batch and by srec_cat, each a whole process. Medians of repeated
// runs; the ratio of the two conversions is printed at the end.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buffer/buffer_store.h"
#include "buffer/image_files.h"
#include "testing/recording_ui.h"
#include "testing/scratch_directory.h"
#include "texts/buffer_texts.h"

namespace rz {
namespace {

constexpr uint32_t k2MB = 2 * 1024 * 1024;

// A 2 MB device with its store in a fresh directory.
struct Rig {
  ScratchDirectory dir;
  DeviceState dev;
  Settings settings;
  RecordingFileErrors errors;
  RecordingUi ui;
  BufferStore store{dev, settings, errors, dir.str()};
  ImageFiles files{store, dev, settings, ui, errors, kBufferTextsEn};

  Rig() {
    dev.dev_size = k2MB;
    dev.window_size = 4096;
    dev.blank_value = 0xFF;
    dev.setKind(kEprom);
    store.buf_alloc();
  }
};

// The HEX file of a random 2 MB image with a few gaps, written by srec_cat.
struct HexCorpus {
  ScratchDirectory dir;
  std::string hex = dir.file("image.hex");
  bool ok = false;

  HexCorpus() {
    std::vector<char> bytes(k2MB);
    std::mt19937 gen(42);
    for (auto& b : bytes) b = static_cast<char>(gen());
    const std::string bin = dir.file("image.bin");
    std::ofstream(bin, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string cmd = "srec_cat " + bin + " -binary -exclude 0x1000 0x1800 -exclude 0x100000 0x100400 -o " + hex +
                            " -intel >/dev/null 2>&1";
    ok = std::system(cmd.c_str()) == 0;
  }
};

const HexCorpus& corpus() {
  static const HexCorpus c;
  return c;
}

void BM_LoadHex2MB(benchmark::State& state) {
  const HexCorpus& c = corpus();
  if (!c.ok) {
    state.SkipWithError("srec_cat is needed to write the HEX file");
    return;
  }
  Rig rig;
  for (auto _ : state) {
    FileStream f = FileStream::open(c.hex, "rb");
    if (rig.files.image_load(0, static_cast<int32_t>(k2MB), f, true) != 0) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(c.hex)));
}

void BM_SrecCatHexToBinary2MB(benchmark::State& state) {
  const HexCorpus& c = corpus();
  if (!c.ok) {
    state.SkipWithError("srec_cat is needed");
    return;
  }
  const std::string cmd = "srec_cat " + c.hex + " -intel -o " + c.dir.file("out.bin") + " -binary >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("srec_cat failed");
  }
}

// The same conversion by the built rezoz-batch (beside this program's folder),
// started the same way.
void BM_BatchHexToBinary2MB(benchmark::State& state) {
  const HexCorpus& c = corpus();
  if (!c.ok) {
    state.SkipWithError("srec_cat is needed to write the HEX file");
    return;
  }
  const std::string batch =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "rezoz-batch").string();
  const std::string cmd = batch + " --yes --port sim -e 'set type 28f016sa' -e 'load " + c.hex + "' -e 'save " +
                          c.dir.file("batch.bin") + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("rezoz-batch failed");
  }
}

void BM_Fill2MB(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.store.buf_fill(0, static_cast<int32_t>(k2MB), 0x5A, 0);
}

void BM_Invert2MB(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.store.buf_fill(0, static_cast<int32_t>(k2MB), 0, BufferStore::kFillInvert);
}

void BM_Reverse2MB(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.store.buf_reverse();
}

void BM_Checksum2MB(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) benchmark::DoNotOptimize(rig.store.buf_checksum(0, static_cast<int32_t>(k2MB - 1)));
}

#define REZOZ_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true)

REZOZ_BENCH(BM_LoadHex2MB);
REZOZ_BENCH(BM_SrecCatHexToBinary2MB);
REZOZ_BENCH(BM_BatchHexToBinary2MB);
REZOZ_BENCH(BM_Fill2MB);
REZOZ_BENCH(BM_Invert2MB);
REZOZ_BENCH(BM_Reverse2MB);
REZOZ_BENCH(BM_Checksum2MB);

// Shows the runs as usual and keeps the medians for the ratio.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace
}  // namespace rz

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rz::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Whole process with whole process: both start, read the HEX file and write the binary.
  const auto batch = reporter.medians.find("BM_BatchHexToBinary2MB");
  const auto srec = reporter.medians.find("BM_SrecCatHexToBinary2MB");
  if (batch != reporter.medians.end() && srec != reporter.medians.end() && srec->second > 0) {
    std::printf("rezoz-batch / srec_cat, HEX to binary, whole processes (medians): %.3f\n",
                batch->second / srec->second);
  }
  benchmark::Shutdown();
  return 0;
}
