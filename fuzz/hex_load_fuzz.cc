// Intel HEX load into the buffer of a real device: whatever the file holds,
// the load touches nothing outside the range it was given (the PIC ID area
// aside), and it fails exactly when it tells the user why.
#include "image_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rz::fuzz;
  run_image_load(data, size, true, [](ImageRig& rig, int r, const uint8_t*, size_t, const MemoryFile::Shape&) {
    RZ_FUZZ_CHECK((r != 0) == !rig.errors.codes.empty());
    const std::vector<uint8_t> bytes = rig.raw();
    const bool pic = rig.dev.family().picAreas && rig.dev.dev_size % 16 != 0;
    const int64_t id_from = pic ? (rig.dev.dev_size & ~uint32_t{15}) : 0;
    rig.check_outside_untouched(bytes, id_from, pic ? rig.dev.dev_size : 0);
  });
  return 0;
}
