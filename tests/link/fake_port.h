// A serial port for tests: records what the driver does to the line, feeds it
// scripted bytes, and can pass everything on to another port (the simulator).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial.h"

namespace rz::test {

class FakePort : public SerialPort {
 public:
  explicit FakePort(TickClock* clock = nullptr, SerialPort* inner = nullptr) : clock_(clock), inner_(inner) {}

  void setSpeed(int baud) override {
    speeds.push_back(baud);
    if (inner_) inner_->setSpeed(baud);
  }
  void setBreak(bool on) override {
    breaks.push_back({on, clock_ ? clock_->ticks() : 0, written.size()});
    if (inner_) inner_->setBreak(on);
  }
  void setModemLines(bool d, bool r) override {
    dtr = d;
    rts = r;
    ++modemWrites;
  }
  bool writeByte(uint8_t byte) override {
    if (refuseWrites || hungUp) return false;
    written.push_back(byte);
    if (inner_) inner_->writeByte(byte);
    if (afterWrite) afterWrite(*this);
    return true;
  }
  size_t drain(uint8_t* out, size_t max) override {
    if (hungUp) return 0;
    size_t n = 0;
    while (n < max && !incoming.empty()) {
      out[n++] = incoming.front();
      incoming.pop_front();
    }
    if (inner_ && n < max) n += inner_->drain(out + n, max - n);
    return n;
  }

  bool waitForInput(int64_t ns) override {
    quietWaits.push_back(ns);
    if (hungUp) return false;
    if (whileWaiting) whileWaiting(*this);
    if (!incoming.empty()) return true;
    return inner_ && inner_->waitForInput(ns);
  }

  bool failed() const override { return hungUp; }

  void feed(std::initializer_list<uint8_t> bytes) { incoming.insert(incoming.end(), bytes); }

  struct BreakEvent {
    bool on;
    uint32_t tick;
    size_t writtenBefore;
  };
  std::vector<int> speeds;
  std::vector<BreakEvent> breaks;
  std::vector<uint8_t> written;
  std::deque<uint8_t> incoming;
  std::function<void(FakePort&)> afterWrite;
  std::function<void(FakePort&)> whileWaiting;  // what arrives during a wait for input
  std::vector<int64_t> quietWaits;              // the nanoseconds of each such wait
  bool refuseWrites = false;
  bool hungUp = false;  // the line went away: nothing in or out
  bool dtr = false, rts = true;
  int modemWrites = 0;

 private:
  TickClock* clock_;
  SerialPort* inner_;
};

// Opens FakePorts (optionally in front of ports that `innerFactory` makes), or
// fails with the reason it is given.
class FakeOpener : public PortOpener {
 public:
  explicit FakeOpener(TickClock* clock = nullptr) : clock_(clock) {}
  std::unique_ptr<SerialPort> open(int port, Failure& error) override {
    opens.push_back(port);
    if (!failReason.empty()) {
      error.device = "/dev/ttyUSB" + std::to_string(port);
      error.reason = failReason;
      error.group = failGroup;
      return nullptr;
    }
    std::unique_ptr<SerialPort> inner = innerFactory ? innerFactory() : nullptr;
    auto p = std::make_unique<FakePort>(clock_, inner.get());
    last = p.get();
    inners.push_back(std::move(inner));
    return p;
  }
  std::vector<int> opens;
  std::string failReason;
  std::string failGroup;
  FakePort* last = nullptr;  // owned by the driver
  std::function<std::unique_ptr<SerialPort>()> innerFactory;

 private:
  TickClock* clock_;
  std::vector<std::unique_ptr<SerialPort>> inners;
};

// Frames in what the PC wrote: a 0x0F followed by a byte other than 0x0F opens
// a frame with that command.
inline std::vector<uint8_t> frameCommands(const std::vector<uint8_t>& w) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i] != 0x0F) continue;
    if (w[i + 1] == 0x0F) {
      ++i;
      continue;
    }
    out.push_back(w[i + 1]);
    ++i;
  }
  return out;
}

inline int countFrames(const std::vector<uint8_t>& w, uint8_t command) {
  int n = 0;
  for (uint8_t c : frameCommands(w)) n += c == command;
  return n;
}

}  // namespace rz::test
