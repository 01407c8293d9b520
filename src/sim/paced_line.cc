/*
 * Delays bytes between the program and a simulated peer as a serial cable would. Each direction is
 * a queue of bytes stamped with their arrival times; advance moves due bytes into the peer and
 * queues its answers, and receive hands over those that are due. PacedLineServer drives both from
 * takeOutput, advancing first so that fresh answers can be collected in the same call.
 */
#include "sim/paced_line.h"

#include <algorithm>

namespace rz {

void PacedLine::send(int64_t now, const uint8_t* data, size_t count, int64_t byteNs) {
  for (size_t i = 0; i < count; ++i) {
    // At 100 ns a byte, two bytes sent at 0 arrive at 100 and 200; one sent at 150 waits its turn
    // and arrives at 300.
    toPeerFree_ = std::max(now, toPeerFree_) + byteNs;
    toPeer_.push_back({toPeerFree_, data[i]});
  }
}

void PacedLine::advance(int64_t now, int64_t byteNs) {
  while (!toPeer_.empty() && toPeer_.front().at <= now) {
    const Timed t = toPeer_.front();
    toPeer_.pop_front();
    toPeerCount_.fetch_add(1, std::memory_order_relaxed);
    peer_.onBytes(&t.byte, 1);
    // The answer starts once the byte that prompted it is in.
    uint8_t buf[512];
    for (size_t n; (n = peer_.takeOutput(buf, sizeof buf)) > 0;) {
      for (size_t i = 0; i < n; ++i) {
        // Counted from the byte's arrival, not from `now`, so a late call does not stretch the
        // timing.
        fromPeerFree_ = std::max(t.at, fromPeerFree_) + byteNs;
        int64_t due = fromPeerFree_;
        if (holdNs_ > 0) {
          // With a hold of 250, arrivals at 100, 200 and 300 are all passed on at 350; one at 400
          // opens a burst ending at 650.
          if (burstEnd_ < 0 || due > burstEnd_) burstEnd_ = due + holdNs_;  // the first byte of a burst
          due = burstEnd_;
        }
        fromPeer_.push_back({due, buf[i]});
      }
    }
  }
}

size_t PacedLine::receive(int64_t now, uint8_t* out, size_t max) {
  size_t n = 0;
  while (n < max && !fromPeer_.empty() && fromPeer_.front().at <= now) {
    out[n++] = fromPeer_.front().byte;
    fromPeer_.pop_front();
  }
  fromPeerCount_.fetch_add(n, std::memory_order_relaxed);
  return n;
}

int64_t PacedLine::nextArrival() const {
  int64_t next = -1;
  if (!toPeer_.empty()) next = toPeer_.front().at;
  if (!fromPeer_.empty() && (next < 0 || fromPeer_.front().at < next)) next = fromPeer_.front().at;
  return next;
}

int64_t PacedLineServer::byteNs() const {
  int baud = baud_ ? baud_() : 0;
  return 11'000'000'000LL / (baud > 0 ? baud : 9600);
}

void PacedLineServer::onBytes(const uint8_t* data, size_t count) { line_.send(clock_.nowNs(), data, count, byteNs()); }

size_t PacedLineServer::inputRoom() {
  return line_.sentUntil() - clock_.nowNs() < kLeadBytes * byteNs() ? kMaxRead : 0;
}

size_t PacedLineServer::takeOutput(uint8_t* out, size_t max) {
  const int64_t now = clock_.nowNs();
  if (line_.inFlight() > 0) line_.advance(now, byteNs());
  return line_.receive(now, out, max);
}

int64_t PacedLineServer::nextEventInNs() {
  const int64_t next = line_.nextArrival();
  if (next < 0) return -1;
  return std::max<int64_t>(0, next - clock_.nowNs());
}

}  // namespace rz
