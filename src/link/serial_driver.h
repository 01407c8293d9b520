// The serial port driver: single bytes between the program and the programmer's
// port, the 512-byte receive ring, the tick time-outs and the reset signal.
//
// The UART of the PC is stood in for by a SerialPort (termios or the in-process
// simulator). Hooking the receive interrupt of a port becomes feeding the ring
// from that port: received bytes are drained into it whenever the program
// polls. The interrupt vector saved before the hook is the line settings of the
// device, which the port puts back when it is closed.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/wakeup_fds.h"

namespace rz {

// I/O base and IRQ of COM1-COM4, index = link_port.
inline constexpr std::array<uint16_t, 4> port_base_table{0x3F8, 0x2F8, 0x3E8, 0x2E8};
inline constexpr std::array<uint8_t, 4> port_irq_table{4, 3, 4, 3};

// The receive ring as the interrupt handler fills it.
class RxRing {
 public:
  static constexpr uint16_t kSize = 512;
  // One received byte. A full ring still stores it, over its oldest waiting
  // byte, and the count stays at 512.
  void store(uint8_t byte) {
    bytes_[rx_write_] = byte;
    rx_write_ = static_cast<uint16_t>((rx_write_ + 1) % kSize);
    if (rx_count_ < kSize) ++rx_count_;
  }
  // The oldest waiting byte; only called when count() is not 0.
  uint8_t take() {
    --rx_count_;
    uint8_t b = bytes_[rx_read_];
    rx_read_ = static_cast<uint16_t>((rx_read_ + 1) % kSize);
    return b;
  }
  uint16_t count() const { return rx_count_; }
  uint16_t room() const { return static_cast<uint16_t>(kSize - rx_count_); }

 private:
  std::array<uint8_t, kSize> bytes_{};
  uint16_t rx_write_ = 0;
  uint16_t rx_read_ = 0;
  uint16_t rx_count_ = 0;
};

class SerialDriver {
 public:
  SerialDriver(const Settings& settings, TickClock& clock, PortOpener& ports);
  ~SerialDriver();  // the exit handler: link_port_release
  SerialDriver(const SerialDriver&) = delete;
  SerialDriver& operator=(const SerialDriver&) = delete;

  // (Re)initialises the port from link_port, link_speed_code and
  // link_bios_mode, selects the byte operations and sends the reset signal.
  void link_port_init();
  // 0 when the byte was handed over; in BIOS mode 0x8000 when the line did
  // not take it.
  int16_t link_send_byte(uint8_t byte) { return (this->*send_)(byte); }
  // The next byte (0-255), or -1 once more than `timeout` ticks have passed.
  int16_t link_receive_byte(int timeout) { return (this->*receive_)(timeout); }
  // Bytes waiting in the ring (after taking in what the port has received).
  uint16_t rx_count();
  // Drops what the line still holds, once nothing has come for a byte time
  // or two: the rest of an answer whose start was lost, a late answer. The
  // next frame then reads its own answer, not the last one's leftovers.
  void discardStale();
  // Stops feeding the ring and closes the port (its line settings go back).
  void link_port_release();
  // A port that hung up (an adapter unplugged and plugged in again), or that
  // could not be opened again since, is opened afresh and reset as
  // link_port_init() does; true when that was tried.
  bool reopenIfLost();

  // Why the port of the last initialisation could not be opened, once per
  // distinct failure; nothing when it opened or the failure was already told.
  std::optional<PortOpener::Failure> takePortError();

  // For the idle wait of a real clock: readable when bytes arrive; -1 if none.
  int waitDescriptor() const { return port_ ? port_->waitDescriptor() : -1; }
  // Keeps the open port's waitDescriptor() in `wakeups`, whenever the port
  // is opened, opened again or closed.
  void setWakeups(WakeupDescriptors* wakeups);

  // A receive wait that has lasted more than kCancelAfterTicks asks `check`
  // on every turn whether the user wants to stop (Esc). A yes ends that wait
  // as a time-out would and is latched: every later receive fails at once,
  // so retries start no new long waits, until clearCancel().
  static constexpr int kCancelAfterTicks = 18;
  void setCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }
  bool cancelled() const { return cancelled_; }
  void clearCancel() { cancelled_ = false; }

  // Driver state, as the hardware model keeps it.
  uint16_t uart_base() const { return uart_base_; }
  bool hook_installed() const { return hook_installed_; }
  int hooked_port() const { return hooked_port_; }
  bool portOpen() const { return port_ != nullptr; }
  int lineBaud() const { return baud_; }
  bool directModeSelected() const { return send_ == &SerialDriver::directSend; }

 private:
  int16_t directSend(uint8_t byte);
  int16_t biosSend(uint8_t byte);
  int16_t directReceive(int timeout);
  int16_t biosReceive(int timeout);
  void resetSignal();
  void openPort(int port);
  void unhook() { hooked_port_ = -1; }
  void feedRing();
  void updateWakeup();
  uint16_t now() { return static_cast<uint16_t>(clock_.ticks()); }
  // Whether a receive wait begun at t0 is over without a byte: a time-out
  // or a cancel.
  bool waitOver(uint16_t t0, int timeout);
  bool portFailed() const { return port_ && port_->failed(); }
  // The wait of one tick-timed loop turn: wakes by the start of `tick`.
  void idleUntil(uint32_t tick) { clock_.idleUntilTick(tick); }

  const Settings& settings_;
  TickClock& clock_;
  PortOpener& ports_;

  std::unique_ptr<SerialPort> port_;
  int openPortNumber_ = -1;
  int lostPort_ = -1;  // the port that hung up and has not opened since
  WakeupDescriptors* wakeups_ = nullptr;
  int watchedFd_ = -1;
  std::optional<PortOpener::Failure> pendingError_;
  std::optional<PortOpener::Failure> lastToldError_;

  int16_t (SerialDriver::*send_)(uint8_t) = &SerialDriver::biosSend;
  int16_t (SerialDriver::*receive_)(int) = &SerialDriver::biosReceive;
  uint16_t uart_base_ = port_base_table[0];
  int baud_ = 0;
  bool hook_installed_ = false;
  int hooked_port_ = -1;
  RxRing ring_;
  std::function<bool()> cancelCheck_;
  bool cancelled_ = false;
};

}  // namespace rz
