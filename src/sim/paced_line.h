// A serial line between the PC and a peer (the simulated programmer) at a
// given rate: every byte takes 11 bit times (start bit, 8 data bits, 2 stop
// bits) in each direction. A byte the PC sends reaches the peer only once it
// would have crossed the line, and the peer's answer follows right behind the
// byte that prompted it, each answer byte behind the one before, as on a
// cable kept busy by a fast UART. Times are nanoseconds on any clock the
// caller keeps.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/pty.h"

namespace rz {

// Time for pacing: nanoseconds on a monotonic clock, and a wait.
class PaceClock {
 public:
  virtual ~PaceClock() = default;
  virtual int64_t nowNs() = 0;
  virtual void waitUntil(int64_t ns) = 0;
  // Bytes for the reader (or a command's last byte for the programmer) are
  // due at `ns`: a wait for the line need not sleep past it.
  virtual void nextByteAt(int64_t ns) { (void)ns; }
};

// The steady clock; waits sleep, then spin for the last stretch, so a byte
// time of 95 us at 115200 baud is kept.
PaceClock& steadyPaceClock();

class PacedLine {
 public:
  explicit PacedLine(ByteServer& peer) : peer_(peer) {}

  // A USB serial adapter's latency timer on the PC's side: each byte from the
  // peer is held until `ns` after the first byte of its burst has arrived
  // (0: passed on as it arrives).
  void setHold(int64_t ns) { holdNs_ = ns > 0 ? ns : 0; }

  // Puts `count` bytes on the line towards the peer at `now`; `byteNs` is the
  // time of one byte.
  void send(int64_t now, const uint8_t* data, size_t count, int64_t byteNs);
  // Hands the peer every byte that has arrived by `now` and schedules what it
  // answers, at `byteNs` a byte.
  void advance(int64_t now, int64_t byteNs);
  // Moves up to `max` answer bytes that have arrived by `now` into `out`.
  size_t receive(int64_t now, uint8_t* out, size_t max);
  // When the next byte arrives at either end; -1 when the line is quiet.
  int64_t nextArrival() const;
  // Bytes sent but not yet arrived at the peer.
  size_t inFlight() const { return toPeer_.size(); }
  // When the last byte sent so far will have arrived.
  int64_t sentUntil() const { return toPeerFree_; }
  // When the first `k` answer bytes on their way will all have arrived (fewer
  // when fewer are on their way); -1 when none is.
  int64_t answerArrival(size_t k) const {
    if (fromPeer_.empty() || k == 0) return -1;
    return fromPeer_[std::min(k, fromPeer_.size()) - 1].at;
  }

  // Bytes that have crossed the line each way.
  uint64_t bytesToPeer() const { return toPeerCount_.load(std::memory_order_relaxed); }
  uint64_t bytesFromPeer() const { return fromPeerCount_.load(std::memory_order_relaxed); }

 private:
  struct Timed {
    int64_t at;  // when its last stop bit has arrived
    uint8_t byte;
  };

  ByteServer& peer_;
  std::deque<Timed> toPeer_;
  std::deque<Timed> fromPeer_;
  int64_t toPeerFree_ = 0;    // when the line towards the peer is free
  int64_t fromPeerFree_ = 0;  // when the line back is free
  int64_t holdNs_ = 0;
  int64_t burstEnd_ = -1;  // when the held burst is passed on; -1: none yet
  // Read by benchmarks and tests from another thread while the line runs.
  std::atomic<uint64_t> toPeerCount_{0};
  std::atomic<uint64_t> fromPeerCount_{0};
};

// The peer behind a pseudo-terminal (PtyMaster::serve) over a paced line.
class PacedLineServer : public ByteServer {
 public:
  // The line rate in baud, asked whenever bytes are put on the line (the rate
  // the program has set, or a fixed one); 0 or less counts as 9600.
  using BaudSource = std::function<int()>;
  // Bytes are taken from the pseudo-terminal as the line carries them: only
  // while less than this many byte times are still on their way, so the
  // writer sees what it sent wait in its output queue as on a real port, and
  // the server is not woken for every byte a fast writer hands over.
  static constexpr int kLeadBytes = 2;
  static constexpr size_t kMaxRead = 4096;

  PacedLineServer(ByteServer& peer, PaceClock& clock, BaudSource baud)
      : line_(peer), clock_(clock), baud_(std::move(baud)) {}

  void onBytes(const uint8_t* data, size_t count) override;
  size_t takeOutput(uint8_t* out, size_t max) override;
  int64_t nextEventInNs() override;
  size_t inputRoom() override;

  const PacedLine& line() const { return line_; }
  void setHold(int64_t ns) { line_.setHold(ns); }
  int64_t byteNs() const;

 private:
  PacedLine line_;
  PaceClock& clock_;
  BaudSource baud_;
};

}  // namespace rz
