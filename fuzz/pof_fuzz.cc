// POF loads into a real device: the fuse map of a PLM, PAL or PLD device, or
// the buffer of a configuration EPROM. Whatever the file holds, the load
// leaves the fuse-present plane alone and reports a failure exactly once (a
// file that is not POF silently, for the image loads to take it), and what
// loaded is saved back as POF and reloads to the same fuses or image.
#include "logic_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rz;
  using namespace rz::fuzz;
  run_logic_load(data, size, LogicTarget::Pof, LogicFormHint::PofOnly, [](LogicRig& rig, const DeviceRecord&, int r) {
    if (r != kLogicOk) return;
    const bool image = rig.dev.family().memoryImage();
    const std::vector<uint8_t> before = image ? rig.image() : rig.fuses();
    MemoryOut out;
    RZ_FUZZ_CHECK(
        rig.logic.saveLogicFile(out.stream(), image ? LogicFileForm::PofMemoryImage : LogicFileForm::PofFuseMap) == 0);
    const std::vector<uint8_t> saved = out.bytes();
    if (!image) rig.logic.fillFuses(rig.logic.geometry().blankFuseState ? 0 : 1);
    rig.host.checksum = true;
    RZ_FUZZ_CHECK(rig.reload(saved, LogicFormHint::PofOnly) == kLogicOk);
    RZ_FUZZ_CHECK((image ? rig.image() : rig.fuses()) == before);
  });
  return 0;
}
