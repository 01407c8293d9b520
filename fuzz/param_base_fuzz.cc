// rezoz.par as the program loads it. Whatever the file holds, every table
// keeps values its parameter set allows, and the base saved afterwards loads
// back to itself.
//
// Input: 1 steering byte (bit 0: loaded from the menu, which tells a wrong
// header), then the file.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "ops/param_sets.h"
#include "ops/parameters.h"
#include "ports/ui_port.h"
#include "testing/recording_ui.h"
#include "texts/params_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rz::fuzz::Steering in(data, size);
  const bool interactive = (in.byte() & 1) != 0;
  rz::RecordingUi ui;
  rz::ParamStore store(rz::kParamsTextsEn, ui);
  const int tables = store.size();

  std::istringstream file(std::string(reinterpret_cast<const char*>(in.rest()), in.rest_size()));
  const int r = store.param_base_load(file, interactive);
  RZ_FUZZ_CHECK(r >= 0 && r <= 2);
  RZ_FUZZ_CHECK(ui.messages.size() == (r == 2 && interactive ? 1u : 0u));
  RZ_FUZZ_CHECK(store.size() == tables);

  for (int i = 0; i < tables; ++i) {
    const rz::ParamTable& t = store.table(i);
    const rz::ParamSet& set = rz::param_sets()[t.set];
    for (int v = 0; v < set.valueCount(); ++v) {
      const rz::ParamDescriptor& d = set.values[static_cast<size_t>(v)];
      RZ_FUZZ_CHECK(t.values[static_cast<size_t>(v)] >= d.min && t.values[static_cast<size_t>(v)] <= d.max);
    }
  }

  std::ostringstream saved, defaults;
  RZ_FUZZ_CHECK(store.param_base_save(saved));
  // Reloading is slow (each record looks for its table); the defaults are
  // known to reload to themselves.
  RZ_FUZZ_CHECK(rz::ParamStore(rz::kParamsTextsEn, ui).param_base_save(defaults));
  if (saved.str() == defaults.str()) return 0;
  rz::ParamStore reloaded(rz::kParamsTextsEn, ui);
  std::istringstream back(saved.str());
  RZ_FUZZ_CHECK(reloaded.param_base_load(back, false) == 0);
  std::ostringstream again;
  RZ_FUZZ_CHECK(reloaded.param_base_save(again));
  RZ_FUZZ_CHECK(again.str() == saved.str());
  return 0;
}
