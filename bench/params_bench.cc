// Start-up reads the whole parameter base; every operation builds a block.
#include <benchmark/benchmark.h>

#include <sstream>

#include "ops/parameters.h"
#include "ports/ui_port.h"
#include "testing/recording_ui.h"
#include "texts/params_texts.h"

namespace rz {
namespace {

void BM_ParamBaseLoad(benchmark::State& state) {
  RecordingUi ui;
  ParamStore store(kParamsTextsEn, ui);
  std::ostringstream out;
  // The input is what a newly built store writes out, so the benchmark needs no parameter file on
  // disk.
  store.param_base_save(out);
  const std::string file = out.str();
  for (auto _ : state) {
    // Loading consumes the stream, so each pass needs a new one; copying the text into it is part
    // of the measured time.
    std::istringstream in(file);
    benchmark::DoNotOptimize(store.param_base_load(in, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ParamBaseLoad);

void BM_BuildParameterBlock(benchmark::State& state) {
  RecordingUi ui;
  ParamStore store(kParamsTextsEn, ui);
  DeviceState dev;
  dev.dev_name = "IFX780SRAM";  // the last table: the longest search
  std::array<uint8_t, kParamBlockSize> block{};
  // The block array is reused on every pass, so its set-up is not timed; DoNotOptimize keeps the
  // compiler from discarding the result.
  for (auto _ : state) benchmark::DoNotOptimize(store.build_parameter_block(block, dev, {"ifx780", -1, nullptr}));
}
BENCHMARK(BM_BuildParameterBlock);

}  // namespace
}  // namespace rz

BENCHMARK_MAIN();
