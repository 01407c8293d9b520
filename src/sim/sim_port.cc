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
  if (pace_) line_.advance(pace_->nowNs(), byteNs());
  if (on) {
    ++breaks_;
    sim_.lineBreak();
  }
  if (pace_) tellNextByte();
}

void SimPort::tellNextByte() {
  if (const int64_t answer = line_.answerArrival(kWakeBatch); answer >= 0) {
    pace_->nextByteAt(answer);
  } else if (line_.inFlight() > 0) {
    // An answer can start only once what was sent is in.
    pace_->nextByteAt(line_.sentUntil());
  }
}

bool SimPort::writeByte(uint8_t byte) {
  ++sent_;
  if (!pace_) {
    sim_.receive(byte);
    return true;
  }
  // At least the byte being shifted out may be queued; a longer lead is
  // topped up by halves, as the termios port does.
  const int64_t byteTime = byteNs();
  int64_t now = pace_->nowNs();
  const int64_t lead = std::max(txLeadNs_, byteTime);
  if (line_.sentUntil() - now > lead) {
    pace_->waitUntil(line_.sentUntil() - std::max(lead / 2, byteTime));
    now = pace_->nowNs();
  }
  line_.send(now, &byte, 1, byteTime);
  line_.advance(now, byteTime);
  tellNextByte();
  return true;
}

bool SimPort::waitForInput(int64_t ns) {
  if (!pace_) return sim_.hasOutput();
  const int64_t byteTime = byteNs();
  const int64_t until = pace_->nowNs() + ns;
  for (;;) {
    const int64_t now = pace_->nowNs();
    line_.advance(now, byteTime);
    const int64_t next = line_.answerArrival(1);
    if (next >= 0 && next <= now) return true;
    if (now >= until) return false;
    // An answer can start only once what was sent is in.
    int64_t wake = next >= 0 ? next : line_.inFlight() > 0 ? line_.sentUntil() : until;
    pace_->waitUntil(std::min(wake, until));
  }
}

size_t SimPort::drain(uint8_t* out, size_t max) {
  size_t got = 0;
  if (!pace_) {
    got = sim_.takeOutput(out, max);
  } else {
    const int64_t now = pace_->nowNs();
    line_.advance(now, byteNs());
    got = line_.receive(now, out, max);
    tellNextByte();
  }
  received_ += got;
  return got;
}

}  // namespace rz
