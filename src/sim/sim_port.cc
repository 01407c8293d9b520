/*
 * Connects a serial port to the simulator, directly or at line speed. When paced, writeByte stamps
 * a byte with its arrival time, advance hands over the bytes that are due, and collectOutput
 * stamps the answers for drain to release. txFree_ and rxFree_ keep bytes in one direction from
 * overlapping.
 */
#include "sim/sim_port.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace rz {
namespace {

class SteadyPaceClock : public PaceClock {
 public:
  int64_t nowNs() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void waitUntil(int64_t ns) override {
    for (;;) {
      int64_t left = ns - nowNs();
      if (left <= 0) return;
      if (left > 300'000) {
        // Stops 200 us early, because a sleep may overrun; the rest is spent yielding.
        std::this_thread::sleep_for(std::chrono::nanoseconds(left - 200'000));
      } else {
        std::this_thread::yield();
      }
    }
  }
};

}  // namespace

PaceClock& steadyPaceClock() {
  static SteadyPaceClock clock;  // stateless
  return clock;
}

void SimPort::setBreak(bool on) {
  // Bytes already due must reach the simulator before the break clears its parser.
  if (pace_) advance(pace_->nowNs());
  if (on) {
    ++breaks_;
    sim_.lineBreak();
  }
  if (pace_) tellNextByte();
}

void SimPort::tellNextByte() {
  if (!fromSim_.empty()) {
    // Wakes the reader for the eighth waiting byte, or the last if there are fewer.
    pace_->nextByteAt(fromSim_[std::min(fromSim_.size(), kWakeBatch) - 1].at);
  } else if (!toSim_.empty()) {
    // An answer can start only once what was sent is in.
    pace_->nextByteAt(toSim_.back().at);
  }
}

bool SimPort::writeByte(uint8_t byte) {
  ++sent_;
  if (!pace_) {
    sim_.receive(byte);
    return true;
  }
  // Up to txBuffer_ bytes may wait while the one before them is shifted out.
  int64_t byteTime = byteNs();
  int64_t now = pace_->nowNs();
  // With a buffer of 1, two bytes sent at time 0 go through at once and a third waits until the
  // first has left.
  const int64_t room = txFree_ - txBuffer_ * byteTime;
  if (now < room) {
    pace_->waitUntil(room);
    now = pace_->nowNs();
  }
  int64_t start = now > txFree_ ? now : txFree_;
  txFree_ = start + byteTime;
  toSim_.push_back({txFree_, byte});
  advance(now);
  tellNextByte();
  return true;
}

void SimPort::advance(int64_t now) {
  while (!toSim_.empty() && toSim_.front().at <= now) {
    Timed t = toSim_.front();
    toSim_.pop_front();
    sim_.receive(t.byte);
    // Answers are timed from the byte's arrival, not from this call, so late polling does not
    // delay them.
    collectOutput(t.at);
  }
}

void SimPort::collectOutput(int64_t from) {
  uint8_t buf[512];
  size_t n;
  while ((n = sim_.takeOutput(buf, sizeof buf)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      int64_t start = from > rxFree_ ? from : rxFree_;
      rxFree_ = start + byteNs();
      fromSim_.push_back({rxFree_, buf[i]});
    }
  }
}

size_t SimPort::drain(uint8_t* out, size_t max) {
  size_t got = 0;
  if (!pace_) {
    got = sim_.takeOutput(out, max);
  } else {
    int64_t now = pace_->nowNs();
    advance(now);
    while (got < max && !fromSim_.empty() && fromSim_.front().at <= now) {
      out[got++] = fromSim_.front().byte;
      fromSim_.pop_front();
    }
    tellNextByte();
  }
  received_ += got;
  return got;
}

}  // namespace rz
