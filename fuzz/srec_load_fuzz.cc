// Motorola S-record load into the buffer of a real device (a file loaded as
// HEX whose first record starts with 'S'): it keeps what every HEX load
// keeps, and whatever a load that succeeded left in the range, the range
// saved as S-records and loaded back is the same, side images included.
// The writer's least address width (2, 3 or 4 bytes) follows the file's size.
#include <cstdlib>

#include "image_rig.h"
#include "platform/fs_posix.h"

namespace {

using namespace rz::fuzz;

// The range as the writer sees it: through the device's data-width masks.
std::vector<uint8_t> range_bytes(ImageRig& rig) {
  std::vector<uint8_t> out;
  for (int64_t a = rig.start; a < rig.end;) {
    const int k = static_cast<int>(std::min<int64_t>(rz::BufferStore::kWorkAreaSize, rig.end - a));
    rig.store.buf_read(static_cast<int32_t>(a), k);
    out.insert(out.end(), rig.store.workArea(), rig.store.workArea() + k);
    a += k;
  }
  return out;
}

void check(ImageRig& rig, int r, const uint8_t*, size_t file_size, const MemoryFile::Shape&) {
  check_text_load(rig, r);
  if (r != 0) return;

  const std::vector<uint8_t> loaded = range_bytes(rig);
  const auto aux = rig.dev.aux_image;
  const auto cfg = rig.dev.config_image;
  char* text = nullptr;
  size_t text_size = 0;
  rz::FileStream out(rz::files::openMemoryStream(&text, &text_size));
  RZ_FUZZ_CHECK(static_cast<bool>(out));
  RZ_FUZZ_CHECK(rig.files.image_save_srec(rig.start, rig.end, out, 2 + static_cast<int>(file_size % 3)) == 0);
  RZ_FUZZ_CHECK(out.close());

  // Back into a range made blank first, over other bytes.
  rig.settings.noInitBeforeLoad = 0;
  rig.store.buf_fill(rig.start, rig.end, static_cast<uint8_t>(~rig.dev.blank_value), 0);
  rig.dev.aux_image.fill(0x33);
  rig.dev.config_image.fill(0x33);
  rig.errors.codes.clear();
  MemoryFile saved(reinterpret_cast<const uint8_t*>(text), text_size);
  rz::FileStream in(saved.open({}));
  RZ_FUZZ_CHECK(rig.files.image_load(rig.start, rig.end, in, true) == 0);
  in.close();
  std::free(text);
  RZ_FUZZ_CHECK(rig.errors.codes.empty());
  RZ_FUZZ_CHECK(range_bytes(rig) == loaded);
  const bool whole = rig.start == rig.dev.dev_base && rig.end == static_cast<int32_t>(rig.dev.dev_size);
  if (rig.dev.family().picAreas && whole) {
    const auto aux_n = std::min<size_t>(rig.dev.aux_size, aux.size());
    const auto cfg_n = std::min<size_t>(rig.dev.config_size, cfg.size());
    RZ_FUZZ_CHECK(std::equal(aux.begin(), aux.begin() + aux_n, rig.dev.aux_image.begin()));
    RZ_FUZZ_CHECK(std::equal(cfg.begin(), cfg.begin() + cfg_n, rig.dev.config_image.begin()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run_image_load(data, size, true, check);
  return 0;
}
