// Binary load into the buffer of a real device: the range holds the file's
// bytes and then blank (or what was there, without init before load), nothing
// outside it changes, and a load fails only on a failed read, which it tells.
#include "image_rig.h"

namespace {

using namespace rz::fuzz;

void check(ImageRig& rig, int r, const uint8_t* file, size_t file_size, const MemoryFile::Shape& shape) {
  RZ_FUZZ_CHECK((r != 0) == !rig.errors.codes.empty());
  if (shape.fail_after < 0) RZ_FUZZ_CHECK(r == 0);
  const std::vector<uint8_t> bytes = rig.raw();
  rig.check_outside_untouched(bytes);
  if (r != 0) return;

  const int64_t loaded = std::min<int64_t>(static_cast<int64_t>(file_size), int64_t{rig.end} - rig.start);
  RZ_FUZZ_CHECK(std::memcmp(bytes.data() + rig.start, file, static_cast<size_t>(loaded)) == 0);
  const int64_t rest = rig.start + loaded;
  if (rig.settings.noInitBeforeLoad) {
    rig.check_marked(bytes, rest, rig.end, 0, 0);
    return;
  }
  // The blank value as the fill stores it on a device of this data width.
  const auto g = static_cast<uint16_t>((rig.dev.blank_value * 257) & rig.dev.even_mask);
  for (int64_t a = rest; a < rig.end; ++a)
    RZ_FUZZ_CHECK(bytes[static_cast<size_t>(a)] == static_cast<uint8_t>((a & 1) ? g >> 8 : g));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run_image_load(data, size, false, check);
  return 0;
}
