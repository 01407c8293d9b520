// Shared rig of the logic-device tests: a device set up from its table row,
// the subsystem over fakes of its two ports, and a fake programmer that holds
// a fuse map as the transfers address it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/keys.h"
#include "core/settings.h"
#include "logic/logic_devices.h"
#include "ops/device_setup.h"
#include "ports/ui_port.h"
#include "testing/recording_ui.h"
#include "texts/edition.h"
#include "texts/logic_texts.h"
#include "texts/ops_texts.h"

namespace rz::testing {

inline const DeviceRecord& row(const char* name) {
  const auto index = findDeviceByName(name);
  if (!index) throw std::runtime_error(std::string("no device ") + name);
  return deviceTable()[static_cast<size_t>(*index)];
}

class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() / ("rezoz-logic-" + std::to_string(rd()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string dir() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}
inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FakeHost : LogicHost {
  struct Box {
    MessageKind kind;
    std::string title;
    int width;
    std::vector<BoxLine> lines;
  };
  int16_t fuse_memory_check(bool close) override {
    if (!storeMissing) return 0;
    ++refusals;
    if (close) ++windowsClosed;
    return -1;
  }
  uint16_t keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) override {
    boxes.push_back({kind, std::string(title), width, {lines.begin(), lines.end()}});
    if (keys.empty()) return key::Enter;
    const uint16_t k = keys.front();
    keys.erase(keys.begin());
    return k;
  }
  bool checkJedecChecksum() const override { return checksumOn; }
  // Texts of the first line of every box, in order.
  std::vector<std::string> firstLines() const {
    std::vector<std::string> out;
    for (const Box& b : boxes) out.push_back(b.lines.empty() ? std::string() : b.lines[0].text);
    return out;
  }

  bool storeMissing = false;
  bool checksumOn = true;
  std::vector<uint16_t> keys;  // answers to the boxes; Enter when none is left
  std::vector<Box> boxes;
  int refusals = 0;
  int windowsClosed = 0;
};

// The programmer's side: a fuse plane that reads return (area 0 and the
// blank-check area alike unless `blankArea` is filled), written with (state,
// present) pairs; every command logged.
struct FakeLink : LogicLink {
  struct Command {
    char what;  // 'A' address, 'R' read, 'W' write, 'V' vector
    uint32_t address;
    std::vector<uint8_t> data;
    uint8_t flags = 0;
  };
  struct Difference {
    uint32_t address;
    uint16_t map, device;
  };

  void progress_range(int32_t start, int32_t end) override { total = end - start; }
  int16_t progress_advance(int32_t n) override {
    done += n;
    ++advances;
    return escAtAdvance == advances ? -1 : 0;
  }
  void progress_bar(int percent) override { bars.push_back(percent); }
  int16_t link_set_address_or_report(uint32_t a) override {
    log.push_back({'A', a, {}});
    address = a;
    return fails() ? 0x4D : 0;
  }
  int16_t link_read_block_or_report(uint8_t* buffer, int count) override {
    if (beforeRead) beforeRead(++reads);
    const bool blankArea = (address >> 16) == 0xA0;
    const uint32_t at = address & (blankArea ? 0xFFFFu : 0xFFFFFFu);
    std::vector<uint8_t>& source = blankArea && !this->blankArea.empty() ? this->blankArea : chip;
    for (int i = 0; i < count; ++i) {
      const uint32_t a = at + static_cast<uint32_t>(i);
      buffer[i] = a < source.size() ? source[a] : (ident.count(a) ? ident[a] : 0xEE);
    }
    log.push_back({'R', address, {buffer, buffer + count}});
    address += static_cast<uint32_t>(count);
    return fails() ? 0x4D : 0;
  }
  int16_t link_write_block_or_report(const uint8_t* data, int count) override {
    log.push_back({'W', address, {data, data + count}});
    if (fails()) return 0x4D;
    if ((address >> 16) == 0) {
      for (int i = 0; i + 1 < count; i += 2) {
        const uint32_t a = address / 2 + static_cast<uint32_t>(i / 2);
        if (a < chip.size()) chip[a] = static_cast<uint8_t>((chip[a] & ~data[i + 1]) | (data[i] & data[i + 1]));
      }
    }
    return 0;
  }
  int16_t link_vector(const uint8_t* out, uint8_t* in, int count, uint8_t flags) override {
    log.push_back({'V', 0, {out, out + count}, flags});
    std::memcpy(in, out, static_cast<size_t>(count));
    if (vectorAnswer) vectorAnswer(in, count);
    return vectorCode;
  }
  int16_t show_differences(DiffMode mode, uint32_t a, uint16_t map, uint16_t device) override {
    if (mode == DiffMode::Add) {
      differences.push_back({a, map, device});
      if (++pending < 16) return 0;
    }
    lists.push_back({mode, pending});
    pending = 0;
    return escInList ? -1 : 0;
  }
  int differencesPending() const override { return pending; }

  std::vector<Command> commands(char what) const {
    std::vector<Command> out;
    for (const Command& c : log) {
      if (c.what == what) out.push_back(c);
    }
    return out;
  }
  bool fails() { return ++calls == failAtCall; }

  std::vector<uint8_t> chip;
  std::vector<uint8_t> blankArea;
  std::map<uint32_t, uint8_t> ident;
  uint32_t address = 0;
  std::vector<Command> log;
  int calls = 0, failAtCall = -1;
  int32_t total = 0, done = 0;
  int advances = 0, escAtAdvance = -1;
  std::vector<int> bars;                            // every progress_bar percentage
  std::function<void(uint8_t*, int)> vectorAnswer;  // alters the echo
  std::function<void(int read)> beforeRead;         // told the number of each read (from 1)
  int reads = 0;
  int16_t vectorCode = 0;
  std::vector<Difference> differences;
  std::vector<std::pair<DiffMode, int>> lists;  // shown lists: mode and entries
  int pending = 0;
  bool escInList = false;
};

// One logic device set up as device set-up does it, with the subsystem.
class LogicRig {
 public:
  explicit LogicRig(const char* name, const Edition& edition = englishEdition())
      : buffer(dev, settings, fileErrors, scratch.dir()),
        logic(dev, buffer, {ui, fileErrors, host, link}, *edition.logic, scratch.dir()) {
    select(name);
  }
  // Makes another device current, as choosing it in the device list does.
  bool select(const char* name) {
    device_setup(row(name), dev, settings, buffer, ui, *englishEdition().ops);
    return logic.setUpDevice();
  }

  // Loads `bytes` through the load entry.
  int load(const std::string& bytes, LogicFormHint hint = LogicFormHint::AnyForm) {
    const std::string path = scratch.file("in.bin");
    writeBytes(path, bytes);
    FileStream f = FileStream::open(path, "rb");
    return logic.loadLogicFile(f, hint);
  }
  // Saves through the save entry and returns the file's bytes.
  std::string save(LogicFileForm form, int* result = nullptr) {
    const std::string path = scratch.file("out.bin");
    FileStream f = FileStream::open(path, "wb");
    const int r = logic.saveLogicFile(f, form);
    f.close();
    if (result) *result = r;
    return readBytes(path);
  }

  // Every fuse, as testFuse answers.
  std::vector<uint8_t> fuses() {
    std::vector<uint8_t> out(logic.geometry().fuseCount);
    for (uint32_t n = 0; n < out.size(); ++n) out[n] = logic.testFuse(n) ? 1 : 0;
    return out;
  }
  void setFuses(const std::vector<uint8_t>& f) {
    for (uint32_t n = 0; n < f.size(); ++n) logic.setFuse(f[n], n);
  }
  static std::vector<uint8_t> randomFuses(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> f(n);
    for (auto& b : f) b = static_cast<uint8_t>(rng() & 1);
    return f;
  }

  ScratchDir scratch;
  DeviceState dev;
  Settings settings;
  RecordingUi ui;
  RecordingFileErrors fileErrors;
  FakeHost host;
  FakeLink link;
  BufferStore buffer;
  LogicDevices logic;
};

// The logic device of a rig that builds more on it (the editor rigs): a base
// ahead of the others, so that it stands when they are built.
struct LogicRigBase {
  LogicRigBase(const char* device, const Edition& ed) : edition(ed), logic(device, ed) {}
  const Edition& edition;
  LogicRig logic;
};

}  // namespace rz::testing
