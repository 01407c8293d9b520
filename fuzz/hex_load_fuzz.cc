// Intel HEX load into the buffer of a real device: whatever the file holds,
// the load touches nothing outside the range it was given (the PIC ID area
// aside), and it fails exactly when it tells the user why.
#include "image_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rz::fuzz;
  run_image_load(data, size, true, [](ImageRig& rig, int r, const uint8_t*, size_t, const MemoryFile::Shape&) {
    check_text_load(rig, r);
  });
  return 0;
}
