// The simulator behind the serial seam, in this process: bytes sent to it are
// answered at once, or, with pacing on, each byte takes its 11 bit times (8N2
// with the start bit) on the line in each direction, as on a real cable.
// The port has no descriptor to wait on: it tells its pace clock when the
// reader should look again instead.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/serial.h"
#include "platform/terminal_clock.h"
#include "sim/paced_line.h"
#include "sim/programmer_sim.h"

namespace rz {

// REZOZ_COMn=sim runs at the line's rate, like a programmer on a cable: the
// program's waits for the link (its clock's idle) sleep until the simulator's
// next bytes are due.
class LinePace : public PaceClock {
 public:
  int64_t nowNs() override { return steadyPaceClock().nowNs(); }
  void waitUntil(int64_t ns) override { steadyPaceClock().waitUntil(ns); }
  void nextByteAt(int64_t ns) override {
    if (clock_ != nullptr) clock_->wakeWithin(ns - nowNs());
  }
  void wakeThrough(TerminalClock* clock) { clock_ = clock; }

 private:
  TerminalClock* clock_ = nullptr;
};

class SimPort : public SerialPort {
 public:
  explicit SimPort(ProgrammerSim& sim) : sim_(sim) {}
  // Pacing at the rate of the last setSpeed; nullptr switches it off.
  void setPacing(PaceClock* clock) { pace_ = clock; }
  // Line time that may wait to go out before writeByte blocks: none leaves
  // a UART's holding register (one byte); a termios port keeps
  // kTransmitLeadNs in the kernel's buffer.
  void setTransmitLead(int64_t ns) { txLeadNs_ = ns > 0 ? ns : 0; }
  // Received bytes the reader is woken for at once, as a UART's FIFO
  // interrupts at its trigger level (or on the last byte of a burst).
  static constexpr size_t kWakeBatch = 8;

  void setSpeed(int baud) override { baud_ = baud > 0 ? baud : 9600; }
  void setBreak(bool on) override;
  void setModemLines(bool dtr, bool rts) override {
    dtr_ = dtr;
    rts_ = rts;
  }
  bool writeByte(uint8_t byte) override;
  size_t drain(uint8_t* out, size_t max) override;
  bool waitForInput(int64_t ns) override;

  int baud() const { return baud_; }
  bool dtr() const { return dtr_; }
  bool rts() const { return rts_; }
  int breaks() const { return breaks_; }
  // Bytes that crossed the line each way.
  uint64_t bytesSent() const { return sent_; }
  uint64_t bytesReceived() const { return received_; }
  int64_t byteNs() const { return 11'000'000'000LL / baud_; }

 private:
  void tellNextByte();

  ProgrammerSim& sim_;
  PacedLine line_{sim_};
  PaceClock* pace_ = nullptr;
  int baud_ = 9600;
  int64_t txLeadNs_ = 0;
  bool dtr_ = false, rts_ = false;
  int breaks_ = 0;
  uint64_t sent_ = 0, received_ = 0;
};

// What DevicePortOpener attaches for REZOZ_COMn=sim: a port to this
// programmer, paced by `pace` (none: at once) and sending as the termios port
// does; REZOZ_COMn=sim:fast is never paced.
inline DevicePortOpener::SimFactory simPortFactory(ProgrammerSim& sim, PaceClock* pace = nullptr) {
  return [&sim, pace](int, bool fast) -> std::unique_ptr<SerialPort> {
    auto p = std::make_unique<SimPort>(sim);
    p->setPacing(fast ? nullptr : pace);
    p->setTransmitLead(kTransmitLeadNs);
    return p;
  };
}

// Every COM port leads to the same simulated programmer.
class SimPortOpener : public PortOpener {
 public:
  explicit SimPortOpener(ProgrammerSim& sim, PaceClock* pace = nullptr) : sim_(sim), pace_(pace) {}
  std::unique_ptr<SerialPort> open(int, Failure&) override {
    auto p = std::make_unique<SimPort>(sim_);
    p->setPacing(pace_);
    last_ = p.get();
    return p;
  }
  // The port opened last (owned by the driver that opened it).
  SimPort* lastPort() const { return last_; }

 private:
  ProgrammerSim& sim_;
  PaceClock* pace_;
  SimPort* last_ = nullptr;
};

}  // namespace rz
