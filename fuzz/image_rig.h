// The image loads as the Load file command runs them: a memory device of the
// real device table, set up as device selection does, its buffer marked with
// a pattern, then a load of a range from the fuzz bytes.
//
// Input: 8 steering bytes, then the file.
//   0    bit 0 no init before load, bit 1 a part of the device only,
//        bit 2 an unseekable stream (a pipe), bit 3 reads fail from [1] bytes
//        before the end of the file on
//   1    see bit 3
//   2-3  device row among the memory devices of at most 512 KB (little-endian)
//   4-7  start and end of the part, as fractions of the device
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "buffer/image_files.h"
#include "core/device_family.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "ops/device_setup.h"
#include "ports/ui_port.h"
#include "testing/recording_ui.h"
#include "texts/buffer_texts.h"
#include "texts/ops_texts.h"

namespace rz::fuzz {

constexpr uint32_t kLargestDevice = 512 * 1024;

// Memory devices held in memory pages alone: a load never touches a swap file.
inline std::vector<const DeviceRecord*> loadable_devices() {
  std::vector<const DeviceRecord*> rows;
  for (const DeviceRecord& row : deviceTable())
    if (deviceFamily(row).memoryImage() && row.imageSize > 0 && row.imageSize <= kLargestDevice) rows.push_back(&row);
  return rows;
}

static_assert(BufferStore::kWorkAreaSize >= BufferStore::kPageSize && BufferStore::kPageSize % 256 == 0);

// What a store held before the load: distinct from blank and from most data;
// the same in every page.
inline uint8_t mark(int64_t a) { return static_cast<uint8_t>(a * 7 + 0x5A); }

struct ImageRig {
  DeviceState dev;
  Settings settings;
  RecordingUi ui;
  RecordingFileErrors errors;
  BufferStore store{dev, settings, errors, "."};
  ImageFiles files{store, dev, settings, ui, errors, kBufferTextsEn};
  int32_t start = 0, end = 0;
  std::vector<const DeviceRecord*> rows = loadable_devices();

  // Sets the device up and marks every byte of the store's pages. False when
  // the store could not be had (then the input proves nothing).
  bool set_up(Steering& in, uint8_t flags) {
    const uint16_t pick = in.word();
    const DeviceRecord& row = *rows[pick % rows.size()];
    device_setup(row, dev, settings, store, ui, kOpsTextsEn);
    settings.noInitBeforeLoad = flags & 1;
    if (store.ram_size() < static_cast<int32_t>(dev.dev_size)) return false;
    for (int i = 0; i < BufferStore::kPageSize; ++i) page_mark[static_cast<size_t>(i)] = mark(i);
    for (int32_t a = 0; a < store.ram_size(); a += BufferStore::kPageSize) {
      std::copy(page_mark.begin(), page_mark.end(), store.workArea());
      store.buf_write(a, BufferStore::kPageSize);
    }
    start = dev.dev_base;
    end = static_cast<int32_t>(dev.dev_size);
    return true;
  }

  void choose_range(Steering& in, bool part) {
    const uint16_t s = in.word(), e = in.word();
    if (!part) return;
    const int64_t span = int64_t{end} - start;
    start = static_cast<int32_t>(start + span * s / 65536);
    end = static_cast<int32_t>(start + (int64_t{end} - start) * (int64_t{e} + 1) / 65536);
  }

  // The store's bytes as stored, without the device's data-width masks.
  std::vector<uint8_t> raw() {
    const uint16_t even = dev.even_mask, odd = dev.odd_mask;
    dev.even_mask = 0xFFFF;
    dev.odd_mask = 0x00FF;
    std::vector<uint8_t> out(static_cast<size_t>(store.ram_size()));
    for (int32_t a = 0; a < store.ram_size(); a += BufferStore::kPageSize) {
      store.buf_read(a, BufferStore::kPageSize);
      std::copy_n(store.workArea(), BufferStore::kPageSize, out.begin() + a);
    }
    dev.even_mask = even;
    dev.odd_mask = odd;
    return out;
  }

  // Every byte outside the loaded range, the device's end included, kept its
  // mark; [spared_from, spared_to) is a further stretch the load may write
  // (the PIC ID area).
  void check_outside_untouched(const std::vector<uint8_t>& bytes, int64_t spared_from = 0, int64_t spared_to = 0) {
    const auto total = static_cast<int64_t>(bytes.size());
    check_marked(bytes, 0, std::min<int64_t>(start, total), spared_from, spared_to);
    check_marked(bytes, end, total, spared_from, spared_to);
  }

  // [lo, hi) minus the spared stretch holds the marks.
  void check_marked(const std::vector<uint8_t>& bytes, int64_t lo, int64_t hi, int64_t spared_from, int64_t spared_to) {
    if (spared_from < spared_to && spared_from < hi && spared_to > lo) {
      check_marked(bytes, lo, spared_from, 0, 0);
      check_marked(bytes, spared_to, hi, 0, 0);
      return;
    }
    for (int64_t a = lo; a < hi;) {
      const int64_t page_end = std::min(hi, (a / BufferStore::kPageSize + 1) * BufferStore::kPageSize);
      const auto at = static_cast<size_t>(a % BufferStore::kPageSize);
      const auto n = static_cast<size_t>(page_end - a);
      if (std::memcmp(bytes.data() + a, page_mark.data() + at, n) != 0) {
        std::fprintf(stderr, "%s: a byte in [%llX, %llX) outside [%X, %X) of a %X-byte device changed\n", dev.dev_name,
                     static_cast<unsigned long long>(a), static_cast<unsigned long long>(page_end),
                     static_cast<unsigned>(start), static_cast<unsigned>(end), static_cast<unsigned>(dev.dev_size));
        RZ_FUZZ_CHECK(false);
      }
      a = page_end;
    }
  }

  std::array<uint8_t, BufferStore::kPageSize> page_mark{};
};

// What every text image load must keep, whatever the file held: it fails
// exactly when it tells the user why, and it touches nothing outside the
// range it was given (the PIC ID area aside).
inline void check_text_load(ImageRig& rig, int r) {
  RZ_FUZZ_CHECK((r != 0) == !rig.errors.codes.empty());
  const std::vector<uint8_t> bytes = rig.raw();
  const bool pic = rig.dev.family().picAreas && rig.dev.dev_size % 16 != 0;
  const int64_t id_from = pic ? (rig.dev.dev_size & ~uint32_t{15}) : 0;
  rig.check_outside_untouched(bytes, id_from, pic ? rig.dev.dev_size : 0);
}

// Runs one load of the input's file into a fresh rig; `check` sees the rig,
// the load's result and the file bytes.
template <typename Check>
void run_image_load(const uint8_t* data, size_t size, bool hex, Check check) {
  Steering in(data, size);
  ImageRig rig;
  const uint8_t flags = in.byte();
  const uint8_t fail_before_end = in.byte();
  if (!rig.set_up(in, flags)) return;
  rig.choose_range(in, (flags & 2) != 0);
  MemoryFile file(in.rest(), in.rest_size());
  const MemoryFile::Shape shape = MemoryFile::steered(flags, fail_before_end, in.rest_size());
  FileStream stream(file.open(shape));
  RZ_FUZZ_CHECK(static_cast<bool>(stream));
  rig.errors.codes.clear();
  const int r = rig.files.image_load(rig.start, rig.end, stream, hex);
  stream.close();
  RZ_FUZZ_CHECK(r == 0 || r == -1);
  check(rig, r, in.rest(), in.rest_size(), shape);
}

}  // namespace rz::fuzz
