// JEDEC loads (POF first, as the load entry tries it) into the fuse map of a
// real PLM, PAL or PLD device: whatever the file holds, the load leaves the
// fuse-present plane alone, reports a failure exactly once, leaves no test
// vector that is not stored, and what loaded is saved back and reloads to
// the same fuses.
#include "logic_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rz;
  using namespace rz::fuzz;
  run_logic_load(data, size, LogicTarget::Jedec, LogicFormHint::AnyForm, [](LogicRig& rig, const DeviceRecord&, int r) {
    if (r != kLogicOk) return;
    const std::vector<uint8_t> fuses = rig.fuses();
    MemoryOut out;
    RZ_FUZZ_CHECK(rig.logic.saveLogicFile(out.stream(), LogicFileForm::Jedec) == 0);
    const std::vector<uint8_t> saved = out.bytes();
    rig.logic.fillFuses(rig.logic.geometry().blankFuseState ? 0 : 1);
    rig.host.checksum = true;
    RZ_FUZZ_CHECK(rig.reload(saved, LogicFormHint::AnyForm) == kLogicOk);
    RZ_FUZZ_CHECK(rig.fuses() == fuses);
  });
  return 0;
}
