#include "link/serial_driver.h"

#include <algorithm>

namespace rz {
namespace {

int baudForDivisor(int divisor) { return 115200 / divisor; }

bool sameFailure(const PortOpener::Failure& a, const PortOpener::Failure& b) {
  return a.device == b.device && a.reason == b.reason;
}

}  // namespace

SerialDriver::SerialDriver(const Settings& settings, TickClock& clock, PortOpener& ports)
    : settings_(settings), clock_(clock), ports_(ports) {}

SerialDriver::~SerialDriver() { link_port_release(); }

void SerialDriver::openPort(int port) {
  // A port that failed (hung up, unplugged) is opened afresh.
  if (port_ && openPortNumber_ == port && !port_->failed()) return;
  if (port_ && openPortNumber_ == port) lostPort_ = port;
  port_.reset();
  openPortNumber_ = -1;
  PortOpener::Failure failure;
  port_ = ports_.open(port, failure);
  updateWakeup();
  if (port_) {
    openPortNumber_ = port;
    lostPort_ = -1;
    pendingError_.reset();
    lastToldError_.reset();
    return;
  }
  if (lostPort_ != port) lostPort_ = -1;
  // A silent link: the program goes on as with no programmer attached. The
  // user hears why once for each new failure; an opener without a reason
  // (no ports at all) has nothing to tell.
  if (failure.reason.empty()) return;
  if (!lastToldError_ || !sameFailure(*lastToldError_, failure)) pendingError_ = failure;
}

std::optional<PortOpener::Failure> SerialDriver::takePortError() {
  auto e = std::move(pendingError_);
  pendingError_.reset();
  if (e) lastToldError_ = e;
  return e;
}

void SerialDriver::link_port_init() {
  cancelled_ = false;
  int port = settings_.link_port & 3;
  int code = settings_.link_speed_code;

  // 1-2. The BIOS implementations, and the BIOS initialisation of the port:
  // parameter byte 0xE7, 9600 baud, no parity, 2 stop bits, 8 data bits.
  send_ = &SerialDriver::biosSend;
  receive_ = &SerialDriver::biosReceive;
  openPort(port);
  baud_ = 9600;
  if (port_) port_->setSpeed(baud_);

  // 3.
  uart_base_ = port_base_table[port];

  // 4. Divisor 6 / (code - 7): 19200, 57600 or 115200 baud.
  if (code > 7) {
    int divisor = 6 / (code - 7);
    if (divisor < 1) divisor = 1;  // codes above 13 from a hand-made file
    baud_ = baudForDivisor(divisor);
    if (port_) port_->setSpeed(baud_);
  }

  if (settings_.link_bios_mode == 0) {
    // 5. Direct mode.
    send_ = &SerialDriver::directSend;
    receive_ = &SerialDriver::directReceive;
    if (hook_installed_ && hooked_port_ != port) unhook();
    if (!hook_installed_) {
      hook_installed_ = true;  // the destructor is the exit handler
      hooked_port_ = -1;
    }
    // Hooking the port means: from now on its bytes go into the ring.
    if (port_) port_->setModemLines(true, false);  // modem control 0x0D
    hooked_port_ = port;
  } else if (hooked_port_ >= 0) {
    // The BIOS service must see the received bytes itself, so a hook left
    // over from direct mode is taken off. What it had put in the ring would
    // never be read now, yet would make every frame wait to drop it.
    unhook();
    ring_ = RxRing{};
  }

  // 6.
  resetSignal();
}

void SerialDriver::resetSignal() {
  // Line control 0x47 (break on), more than 2 ticks, line control 0x07, 0xFF.
  if (port_) port_->setBreak(true);
  const uint32_t start = clock_.ticks();
  const uint16_t t0 = static_cast<uint16_t>(start);
  while (static_cast<uint16_t>(now() - t0) <= 2) idleUntil(start + 3);
  if (port_) port_->setBreak(false);
  link_send_byte(0xFF);
}

void SerialDriver::link_port_release() {
  unhook();
  port_.reset();
  openPortNumber_ = -1;
  lostPort_ = -1;
  updateWakeup();
}

bool SerialDriver::reopenIfLost() {
  if (!portFailed() && !(port_ == nullptr && lostPort_ == (settings_.link_port & 3))) return false;
  link_port_init();
  return true;
}

void SerialDriver::setWakeups(WakeupDescriptors* wakeups) {
  if (wakeups_ != nullptr) wakeups_->remove(watchedFd_);
  wakeups_ = wakeups;
  watchedFd_ = -1;
  updateWakeup();
}

void SerialDriver::updateWakeup() {
  if (wakeups_ == nullptr) return;
  wakeups_->remove(watchedFd_);
  watchedFd_ = waitDescriptor();
  wakeups_->add(watchedFd_);
}

void SerialDriver::feedRing() {
  if (!port_ || hooked_port_ < 0) return;
  // Only as many as there is room for: the rest waits in the device, where a
  // frame that arrived whole is not overwritten before it is read.
  uint8_t buf[RxRing::kSize];
  size_t n = port_->drain(buf, ring_.room());
  for (size_t i = 0; i < n; ++i) ring_.store(buf[i]);
}

uint16_t SerialDriver::rx_count() {
  feedRing();
  return ring_.count();
}

int16_t SerialDriver::directSend(uint8_t byte) {
  if (port_) port_->writeByte(byte);
  return 0;
}

int16_t SerialDriver::biosSend(uint8_t byte) {
  if (!port_ || !port_->writeByte(byte)) return static_cast<int16_t>(0x8000);
  return 0;
}

bool SerialDriver::waitOver(uint16_t t0, int timeout) {
  int waited = static_cast<uint16_t>(now() - t0);
  if (waited > timeout) return true;
  if (waited > kCancelAfterTicks && cancelCheck_ && cancelCheck_()) cancelled_ = true;
  return cancelled_;
}

int16_t SerialDriver::directReceive(int timeout) {
  if (cancelled_) return -1;
  // A byte already there needs no clock (a read of megabytes asks for each).
  if (rx_count() != 0) return ring_.take();
  const uint32_t start = clock_.ticks();
  const uint16_t t0 = static_cast<uint16_t>(start);
  while (rx_count() == 0) {
    // Nothing more comes from a port that failed: waiting out the time-out
    // would only keep the user from the report.
    if (portFailed()) return -1;
    idleUntil(start + static_cast<uint32_t>(timeout) + 1);
    if (waitOver(t0, timeout)) return -1;
  }
  return ring_.take();
}

int16_t SerialDriver::biosReceive(int timeout) {
  if (cancelled_) return -1;
  const uint32_t start = clock_.ticks();
  const uint16_t t0 = static_cast<uint16_t>(start);
  for (;;) {
    uint8_t b;
    if (port_ && port_->drain(&b, 1) == 1) return b;
    if (portFailed() || waitOver(t0, timeout)) return -1;
    idleUntil(start + static_cast<uint32_t>(timeout) + 1);
  }
}

void SerialDriver::discardStale() {
  ring_ = RxRing{};
  if (!port_) return;
  // Two byte times, but no less than a millisecond: a pseudo-terminal or a
  // USB adapter passes bytes on in bursts with such gaps between them.
  const int64_t quietNs = std::max<int64_t>(2 * 11'000'000'000LL / (baud_ > 0 ? baud_ : 9600), 1'000'000);
  // A line that never falls quiet (noise) is given up on after this much.
  constexpr size_t kMostDropped = 4 * RxRing::kSize;
  uint8_t scratch[256];
  size_t dropped = 0;
  for (;;) {
    for (size_t n; dropped < kMostDropped && (n = port_->drain(scratch, sizeof scratch)) > 0;) dropped += n;
    if (dropped >= kMostDropped || portFailed() || !port_->waitForInput(quietNs)) return;
  }
}

}  // namespace rz
