// The program on the headless driver with a chosen device, past its start-up,
// and a record of every byte sent to the simulated programmer, cut into
// command frames.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/device_table.h"
#include "headless/harness.h"
#include "link/link.h"

namespace rz::test {

// Told the command byte of each frame before the simulator sees it.
using CommandHook = std::function<void(uint8_t command)>;

// The in-process simulator port, with what the program sent kept aside.
class RecordingPort : public SerialPort {
 public:
  RecordingPort(ProgrammerSim& sim, std::vector<uint8_t>& log, const CommandHook& onCommand)
      : inner_(sim), log_(log), onCommand_(onCommand) {}
  void setSpeed(int baud) override { inner_.setSpeed(baud); }
  void setBreak(bool on) override { inner_.setBreak(on); }
  void setModemLines(bool dtr, bool rts) override { inner_.setModemLines(dtr, rts); }
  bool writeByte(uint8_t byte) override {
    if (hungUp) return false;
    log_.push_back(byte);
    // 0F starts a frame unless it is the second of a doubled 0F.
    if (escape_ && byte != LINK_ESCAPE && onCommand_) onCommand_(byte);
    escape_ = !escape_ && byte == LINK_ESCAPE;
    return inner_.writeByte(byte);
  }
  size_t drain(uint8_t* out, size_t max) override { return hungUp ? 0 : inner_.drain(out, max); }
  bool failed() const override { return hungUp; }
  bool hungUp = false;  // the adapter was unplugged

 private:
  SimPort inner_;
  std::vector<uint8_t>& log_;
  const CommandHook& onCommand_;
  bool escape_ = false;
};

class RecordingOpener : public PortOpener {
 public:
  explicit RecordingOpener(ProgrammerSim& sim) : sim_(sim) {}
  std::unique_ptr<SerialPort> open(int, Failure& error) override {
    ++opens;
    if (!failReason.empty()) {
      error = {"/dev/ttyUSB0", failReason, {}};
      return nullptr;
    }
    auto port = std::make_unique<RecordingPort>(sim_, sent, onCommand);
    last = port.get();
    return port;
  }
  std::vector<uint8_t> sent;
  CommandHook onCommand;
  int opens = 0;
  std::string failReason;         // set: the device cannot be opened
  RecordingPort* last = nullptr;  // owned by the program's link

 private:
  ProgrammerSim& sim_;
};

struct Frame {
  uint8_t command = 0;
  std::vector<uint8_t> body;  // prefix and data, escapes undone, without the checksum
  std::vector<uint8_t> raw;   // as on the wire
  uint32_t address() const { return body.size() >= 3 ? body[0] | body[1] << 8 | body[2] << 16 : 0; }
};

// Cuts the bytes sent into frames; bytes outside a frame (the reset's 0xFF)
// are skipped.
inline std::vector<Frame> parseFrames(const std::vector<uint8_t>& bytes) {
  std::vector<Frame> frames;
  size_t i = 0;
  auto next = [&](Frame& f, uint8_t& b) {
    if (i >= bytes.size()) return false;
    b = bytes[i++];
    f.raw.push_back(b);
    if (b == LINK_ESCAPE) {
      if (i >= bytes.size()) return false;
      f.raw.push_back(bytes[i++]);
    }
    return true;
  };
  while (i < bytes.size()) {
    if (bytes[i] != LINK_ESCAPE || i + 1 >= bytes.size()) {
      ++i;
      continue;
    }
    Frame f;
    f.raw = {bytes[i], bytes[i + 1]};
    f.command = bytes[i + 1];
    i += 2;
    size_t size = 0;  // body bytes, checksum excluded
    switch (f.command) {
      case CMD_SET_ADDRESS:
        size = 3;
        break;
      case CMD_READ_BLOCK:
      case CMD_IDENTIFY:
        size = 1;
        break;
      case CMD_BLANK_CHECK:
        size = 0;
        break;
      default:
        size = SIZE_MAX;
        break;  // known from the first bytes
    }
    uint8_t b = 0;
    bool ok = true;
    while (ok && (size == SIZE_MAX || f.body.size() < size)) {
      if (!(ok = next(f, b))) break;
      f.body.push_back(b);
      if (size == SIZE_MAX) {
        if (f.command == CMD_LOAD_PARAMETERS) size = 1 + size_t{f.body[0]};
        if (f.command == CMD_WRITE_BLOCK) size = 1 + size_t{f.body[0] == 0 ? 256u : f.body[0]};
        if (f.command == CMD_VECTOR && f.body.size() == 2) size = 2 + size_t{f.body[1] == 0 ? 256u : f.body[1]};
      }
    }
    if (ok) next(f, b);  // the checksum
    frames.push_back(std::move(f));
  }
  return frames;
}

class OpsHarness {
 public:
  explicit OpsHarness(const char* device, const Edition& edition = englishEdition()) : h(edition), wire(h.sim) {
    h.platform.ports = &wire;
    h.app = std::make_unique<App>(h.platform, edition, "rezoz");
    std::optional<int> index = findDeviceByName(device);
    if (!index) throw std::invalid_argument(device);
    h.app->currentDeviceIndex = *index;
    // The protocol's own exchanges: the verify after program and read is
    // switched on by the tests that are about it.
    h.app->settings.noVerify = 1;
    h.press(key::Esc);  // the About box
    h.run();
    wire.sent.clear();
    h.speaker.tones.clear();
  }
  // The program goes first: its port writes into the record.
  ~OpsHarness() { h.app.reset(); }
  OpsHarness(const OpsHarness&) = delete;
  OpsHarness& operator=(const OpsHarness&) = delete;

  // A key pressed once the program waits for one: keys typed ahead would be
  // taken by the Esc checks of a running transfer.
  OpsHarness& answer(uint16_t k) {
    h.keys.pause(1).key(k);
    return *this;
  }

  App& app() { return *h.app; }
  Operations& ops() { return h.app->ops(); }
  DeviceState& dev() { return h.app->dev; }
  ChipState& chip() { return *h.sim.chipState(); }

  // Runs a command key as the menu bar does. False when the program stopped
  // waiting for a key that the script did not have.
  bool command(uint16_t k) {
    try {
      h.app->runCommandKey(k);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  // Runs an operation; `stopped` tells that it waited for a missing key.
  template <class F>
  int16_t run(F f) {
    stopped = false;
    try {
      return f(ops());
    } catch (const ScriptEnded&) {
      stopped = true;
      return -99;
    }
  }
  bool stopped = false;

  // Buffer bytes, through the work area as the editor would leave them.
  void setBuffer(int32_t address, const std::vector<uint8_t>& bytes) {
    BufferStore& b = h.app->buffer();
    for (size_t i = 0; i < bytes.size(); ++i) {
      b.buf_read(address + static_cast<int32_t>(i), 1);
      b.workArea()[0] = bytes[i];
      b.buf_write(address + static_cast<int32_t>(i), 1);
    }
    b.buf_read(b.window_base(), b.window_size());
  }
  std::vector<uint8_t> buffer(int32_t address, int count) {
    BufferStore& b = h.app->buffer();
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) {
      b.buf_read(address + i, 1);
      out.push_back(b.workArea()[0]);
    }
    b.buf_read(b.window_base(), b.window_size());
    return out;
  }

  std::vector<Frame> frames() const { return parseFrames(wire.sent); }
  std::vector<Frame> framesOf(uint8_t command) const {
    std::vector<Frame> out;
    for (Frame& f : frames())
      if (f.command == command) out.push_back(f);
    return out;
  }
  int count(uint8_t command) const { return static_cast<int>(framesOf(command).size()); }
  int windows() { return h.app->tui().openWindowCount(); }

  Headless h;
  RecordingOpener wire;
};

}  // namespace rz::test
