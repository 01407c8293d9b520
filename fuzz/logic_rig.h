// The fuse-file loads as the Load file command runs them: a device of the
// real device table that takes JEDEC or POF files (PLM, PAL, PLD, and the
// configuration EPROMs' POF images), set up as device selection does, then a
// load of the fuzz bytes through the logic subsystem's load entry.
//
// Input: 4 steering bytes, then the file.
//   0    bit 0 the checksum option off, bit 1 Esc answers the load warnings,
//        bit 2 an unseekable stream (a pipe), bit 3 reads fail from [1]
//        bytes before the end of the file on
//   1    see bit 3
//   2-3  device row among the devices that take the target's files
//        (little-endian)
#pragma once
#include <stdio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "buffer/logic_files.h"
#include "core/device_family.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/keys.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "logic/logic_devices.h"
#include "ops/device_setup.h"
#include "testing/recording_ui.h"
#include "texts/logic_texts.h"
#include "texts/ops_texts.h"

namespace rz::fuzz {

enum class LogicTarget { Jedec, Pof };

// PLM and fuse-map devices; for POF also the configuration EPROMs.
inline std::vector<const DeviceRecord*> logic_file_devices(LogicTarget target) {
  std::vector<const DeviceRecord*> rows;
  for (const DeviceRecord& row : deviceTable()) {
    const DeviceFamily& f = deviceFamily(row);
    if (!f.memoryImage() || (target == LogicTarget::Pof && f.pofImage)) rows.push_back(&row);
  }
  return rows;
}

// Answers the load warnings with Enter or Esc; no fuse-map store is ever
// missing (the rig allocates like device set-up).
struct FuzzHost : LogicHost {
  int16_t fuse_memory_check(bool) override { return 0; }
  uint16_t keyBox(MessageKind, std::string_view, int, std::span<const BoxLine>) override {
    ++boxes;
    return esc ? key::Esc : key::Enter;
  }
  bool checkJedecChecksum() const override { return checksum; }
  bool esc = false;
  bool checksum = true;
  int boxes = 0;
};

// The programmer's side of the vector check: every vector passes.
struct EchoLink : LogicLink {
  void progress_range(int32_t, int32_t) override {}
  int16_t progress_advance(int32_t) override { return 0; }
  void progress_bar(int) override {}
  int16_t link_set_address_or_report(uint32_t) override { return 0; }
  int16_t link_read_block_or_report(uint8_t* b, int n) override {
    std::memset(b, 0, static_cast<size_t>(n));
    return 0;
  }
  int16_t link_write_block_or_report(const uint8_t*, int) override { return 0; }
  int16_t link_vector(const uint8_t* out, uint8_t* in, int n, uint8_t) override {
    RZ_FUZZ_CHECK(n >= 0 && n <= FuseMap::kMaxPins);
    std::memcpy(in, out, static_cast<size_t>(n));
    ++vectors;
    return 0;
  }
  int16_t show_differences(DiffMode, uint32_t, uint16_t, uint16_t) override { return 0; }
  int differencesPending() const override { return 0; }
  int vectors = 0;
};

// A stream the program writes into memory (open_memstream).
class MemoryOut {
 public:
  MemoryOut() : stream_(open_memstream(&data_, &size_)) { RZ_FUZZ_CHECK(static_cast<bool>(stream_)); }
  ~MemoryOut() { std::free(data_); }
  MemoryOut(const MemoryOut&) = delete;
  MemoryOut& operator=(const MemoryOut&) = delete;
  FileStream& stream() { return stream_; }
  // The bytes written, once the stream is closed.
  std::vector<uint8_t> bytes() {
    RZ_FUZZ_CHECK(stream_.close());
    return std::vector<uint8_t>(data_, data_ + size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  FileStream stream_;
};

struct LogicRig {
  DeviceState dev;
  Settings settings;
  RecordingUi ui;
  RecordingFileErrors errors;
  BufferStore store{dev, settings, errors, "."};
  FuzzHost host;
  EchoLink link;
  LogicDevices logic{dev, store, {ui, errors, host, link}, kLogicTextsEn};

  bool set_up(const DeviceRecord& row) { return device_setup(row, dev, settings, store, ui, kOpsTextsEn, &logic) >= 0; }
  bool fuse_map() const { return dev.family().fuseMap(); }

  std::vector<uint8_t> fuses() {
    std::vector<uint8_t> out(logic.geometry().fuseCount);
    for (uint32_t n = 0; n < out.size(); ++n) out[n] = logic.testFuse(n) ? 1 : 0;
    return out;
  }
  std::vector<uint8_t> present_plane() const {
    const FuseMap& map = const_cast<LogicDevices&>(logic).fuseMap();
    if (map.presentPlane() == nullptr) return {};
    return std::vector<uint8_t>(map.presentPlane(), map.presentPlane() + map.planeSize());
  }
  // The device image in the buffer (configuration EPROMs).
  std::vector<uint8_t> image() {
    std::vector<uint8_t> out(dev.dev_size);
    for (uint32_t a = 0; a < dev.dev_size; a += dev.window_size) {
      const int n = static_cast<int>(std::min<uint32_t>(dev.window_size, dev.dev_size - a));
      RZ_FUZZ_CHECK(store.buf_read(static_cast<int32_t>(a), n) == 0);
      std::copy_n(store.workArea(), n, out.begin() + a);
    }
    return out;
  }

  // Every vector the load left is fetched and checked to its end.
  void check_vectors() {
    const int count = logic.vectorCount();
    int i = 0;
    int16_t r = 0;
    for (; (r = logic.checkTestVector(i)) == 0; ++i) RZ_FUZZ_CHECK(i < count);
    RZ_FUZZ_CHECK(r == 1 || r == 2);
    RZ_FUZZ_CHECK(i <= count);
  }

  // Loads `bytes` (the program's own file) into this rig's device as the
  // user would; its result.
  int reload(const std::vector<uint8_t>& bytes, LogicFormHint hint) {
    MemoryFile file(bytes.data(), bytes.size());
    FileStream stream(file.open({}));
    return logic.loadLogicFile(stream, hint);
  }
};

// Runs one load of the input's file into a fresh rig; `check` sees the rig,
// the row and the load's result.
template <typename Check>
void run_logic_load(const uint8_t* data, size_t size, LogicTarget target, LogicFormHint hint, Check check) {
  Steering in(data, size);
  static const std::vector<const DeviceRecord*> rows = logic_file_devices(target);
  const uint8_t flags = in.byte();
  const uint8_t fail_before_end = in.byte();
  const DeviceRecord& row = *rows[in.word() % rows.size()];
  LogicRig rig;
  if (!rig.set_up(row)) return;
  rig.host.checksum = (flags & 1) == 0;
  rig.host.esc = (flags & 2) != 0;
  const std::vector<uint8_t> present = rig.present_plane();

  MemoryFile file(in.rest(), in.rest_size());
  const MemoryFile::Shape shape = MemoryFile::steered(flags, fail_before_end, in.rest_size());
  FileStream stream(file.open(shape));
  RZ_FUZZ_CHECK(static_cast<bool>(stream));
  const int r = rig.logic.loadLogicFile(stream, hint);
  stream.close();

  RZ_FUZZ_CHECK(r <= kLogicOk && r >= kLogicBadPofCrc);
  // A load reports its failure in one box, unless it was refused (the
  // refusal said why) or, for PofOnly, the file was simply not POF. (Code 0,
  // a vector work file that could not be written, may come on the way.)
  const bool silent =
      r == kLogicOk || r == kLogicRefused || (hint == LogicFormHint::PofOnly && r == kLogicNotThisFormat);
  const auto reported = std::count_if(rig.errors.codes.begin(), rig.errors.codes.end(), [](int c) { return c != 0; });
  RZ_FUZZ_CHECK(reported == (silent ? 0 : 1));
  RZ_FUZZ_CHECK(rig.present_plane() == present);  // a load moves fuse states only
  rig.check_vectors();
  check(rig, row, r);
}

}  // namespace rz::fuzz
