// Binary images (the PIC side areas behind the program bytes) and the key
// and encryption-array files.
#include <algorithm>
#include <array>

#include "buffer/image_files.h"
#include "buffer/image_parts.h"
#include "core/device_table.h"

namespace rz {

// Copies a raw image into the buffer store one window-sized piece at a time, with the store's work
// area in between. For a PIC loaded over its whole range it reads on from the same stream into the
// data-EEPROM and configuration images. A file of known length has to deliver the bytes asked for,
// while a stream of unknown length may end early. The counts kept in tally_ feed load_note. The
// key files take a separate path into the front of aux_image.
int ImageFiles::load_binary(int32_t start, int32_t end, FileStream& file) {
  const int64_t length = file.length();  // -1: read to the end of the stream
  LoadProgress progress(*this, file);
  uint8_t* work = store_.workArea();
  const int64_t ws = store_.window_size();
  int64_t loaded = 0;
  int64_t a = start;
  while (a < end) {
    int64_t k = std::min(ws, int64_t{end} - a);
    // A file shorter than the range brings k down to 0, which ends the loop without an error.
    if (length >= 0) k = std::min(k, length - loaded);
    if (k <= 0) break;
    const std::size_t got = file.read(work, static_cast<std::size_t>(k));
    if (got != static_cast<std::size_t>(k)) {
      if (length >= 0 || file.error()) {
        errors_.report_file_error(kReadFileError);
        return -1;
      }
      // A stream of unknown length ended: keep what came.
      if (got > 0 && store_.buf_write(static_cast<int32_t>(a), static_cast<int>(got)) != 0) return -1;
      loaded += static_cast<int64_t>(got);
      break;
    }
    if (store_.buf_write(static_cast<int32_t>(a), static_cast<int>(k)) != 0) return -1;
    a += k;
    loaded += k;
    if (!progress.advance()) return -1;
  }
  tally_.stored = loaded;

  if (is_pic() && whole_range(start, end) && loaded == int64_t{end} - start) {
    // Behind the program bytes: the data-EEPROM image, then the configuration.
    const int64_t behind = length < 0 ? INT64_MAX : length - static_cast<int64_t>(dev_.dev_size);
    const int aux = std::min<int>(dev_.aux_size, static_cast<int>(dev_.aux_image.size()));
    const int cfg = std::min<int>(dev_.config_size, static_cast<int>(dev_.config_image.size()));
    auto tail = [&](uint8_t* dst, int64_t want) {
      if (want <= 0) return true;
      const std::size_t got = file.read(dst, static_cast<std::size_t>(want));
      tally_.stored += static_cast<int64_t>(got);
      if (got == static_cast<std::size_t>(want) || (length < 0 && !file.error())) return true;
      errors_.report_file_error(kReadFileError);
      return false;
    };
    if (aux != 0 && !tail(dev_.aux_image.data(), std::min<int64_t>(aux, behind))) return -1;
    // The EEPROM image takes its share first: with 76 bytes behind the program and aux at 64, at
    // most 12 are left for the configuration. A rest of zero or less reads nothing.
    if (!tail(dev_.config_image.data(), std::min<int64_t>(cfg, behind - aux))) return -1;
  }

  if (length >= 0) tally_.beyond = std::max<int64_t>(0, length - file.position());
  // Only the part the file did not reach is blanked, and only after a load without errors.
  if (settings_.noInitBeforeLoad == 0 && start + loaded < end) {
    store_.buf_fill(static_cast<int32_t>(start + loaded), end, dev_.blank_value, 0);
  }
  return 0;
}

// ---------------------------------------------------------------- side-image files

int ImageFiles::load_aux_file(const std::string& name, int n) {
  n = std::clamp(n, 0, static_cast<int>(dev_.aux_image.size()));
  FileStream f = open_file(name, "rb");
  if (!f) return -1;
  std::array<uint8_t, 512> bytes{};
  const std::size_t got = f.read(bytes.data(), static_cast<std::size_t>(n));
  f.close();
  if (got != static_cast<std::size_t>(n)) {
    errors_.report_file_error(kReadFileError);
    return -1;
  }
  // Copied only once the full count has arrived, since reading straight into aux_image could leave
  // it half changed.
  std::copy_n(bytes.begin(), n, dev_.aux_image.begin());
  return 0;
}

}  // namespace rz
