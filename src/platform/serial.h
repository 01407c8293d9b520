// The serial line to the programmer as the UART register writes of the driver
// reach it: line settings, break, modem lines, one byte out, received bytes in.
// A real port is a termios device; the in-process simulator is another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rz {

// Line time a port hands over ahead of the wire. The UART took a byte only
// when its transmitter had room, so the answer time-out after a frame began
// with the frame all but sent; a port that queued a whole write block (0.3 s
// at 9600 baud) would start that time-out long before the block has left.
inline constexpr int64_t kTransmitLeadNs = 4'000'000;

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // 8 data bits, no parity, 2 stop bits at the given rate (9600, 19200,
  // 57600 or 115200).
  virtual void setSpeed(int baud) = 0;
  virtual void setBreak(bool on) = 0;
  virtual void setModemLines(bool dtr, bool rts) = 0;
  // Hands one byte to the transmitter; a port on a line first waits while
  // more than kTransmitLeadNs of line time is still to go out. False when the
  // line did not take it (the device went away, or it stayed full for over a
  // second).
  virtual bool writeByte(uint8_t byte) = 0;
  // Moves up to `max` received bytes into `out` without waiting; returns how
  // many were moved.
  virtual size_t drain(uint8_t* out, size_t max) = 0;
  // Waits up to `ns` nanoseconds for a received byte; true when one is there
  // to drain. A port that answers at once has nothing more to wait for.
  virtual bool waitForInput(int64_t ns) {
    (void)ns;
    return false;
  }
  // Descriptor that becomes readable when bytes arrive, for an idle wait; -1
  // when the port has none (the in-process simulator answers at once) or has
  // failed.
  virtual int waitDescriptor() const { return -1; }
  // The line hung up or the device went away (an unplugged adapter, a peer
  // that closed its end): nothing will come in or go out until the device is
  // opened again.
  virtual bool failed() const { return false; }
};

// Opens COM port n (0-3) for the link driver.
class PortOpener {
 public:
  virtual ~PortOpener() = default;
  // The port, or nullptr with `error` set to the user's explanation, in the
  // operating system's words (for example "/dev/ttyS0" and "Permission denied").
  struct Failure {
    std::string device;
    std::string reason;
    std::string group;  // who may open it, when the user lacks the rights
  };
  virtual std::unique_ptr<SerialPort> open(int port, Failure& error) = 0;
};

// The real opener: REZOZ_COM1 ... REZOZ_COM4 name the device of each port
// (defaults /dev/ttyS0 ... /dev/ttyS3). The value "sim" attaches whatever the
// simulator factory makes, which keeps this layer free of the simulator;
// "sim:fast" asks it for a port that answers at once (`fast`).
class DevicePortOpener : public PortOpener {
 public:
  using SimFactory = std::function<std::unique_ptr<SerialPort>(int port, bool fast)>;
  using EnvLookup = std::function<const char*(const char* name)>;
  explicit DevicePortOpener(SimFactory simFactory, EnvLookup env = {});
  std::unique_ptr<SerialPort> open(int port, Failure& error) override;
  // The device path that port n maps to ("sim" for the simulator).
  std::string devicePath(int port) const;

 private:
  SimFactory simFactory_;
  EnvLookup env_;
};

// Opens a terminal device the way the link needs it: exclusively (TIOCEXCL and
// an advisory lock, so a second program cannot share it), raw, 8N2, no flow
// control, without becoming the controlling terminal, and with the driver
// asked not to hold received bytes back (askLowLatency). Its line settings
// and that flag are put back when the port is closed.
// Denied for lack of rights, the device's group goes to `deniedGroup` when
// given, else it is named in `reason`.
std::unique_ptr<SerialPort> openTermiosPort(const std::string& path, std::string& reason,
                                            std::string* deniedGroup = nullptr);

// The flags word of a serial driver (TIOCGSERIAL / TIOCSSERIAL); false where
// the device has none (a pseudo-terminal, most USB drivers but one) or
// refuses the change.
class SerialFlags {
 public:
  virtual ~SerialFlags() = default;
  virtual bool read(int& flags) = 0;
  virtual bool write(int flags) = 0;
};
// ASYNC_LOW_LATENCY: the driver passes each received byte on at once (a USB
// adapter of the common kind then sets its latency timer to 1 ms).
extern const int kLowLatencyFlag;
// Switches the flag on; true when this did it, so that giveBackLowLatency
// puts it back off at release. A device without the flag is left as it is.
bool askLowLatency(SerialFlags& device);
void giveBackLowLatency(SerialFlags& device);

// The latency timer of the USB serial adapter behind a device: how long it
// holds received bytes before passing them on.
struct LatencyTimer {
  int ms = 0;
  std::string path;       // its sysfs file, where it is set (as root)
  std::string driver;     // the adapter's driver (ftdi_sio), when sysfs names it
  std::string subsystem;  // and the bus of that file's device (usb-serial)
  // Above 2 ms every answer of the programmer waits that long: worth setting.
  bool slow() const { return ms > 2; }
};
// Looks for latency_timer beside the tty of `devicePath` in sysfs
// (`sysRoot`/class/tty/NAME/device, then its parents up to the USB device);
// nothing for a device without one (a UART, a pseudo-terminal, another
// driver) or a value that is not a number.
std::optional<LatencyTimer> readLatencyTimer(const std::string& devicePath, const std::string& sysRoot = "/sys");
// How to set it to 1 ms: at once (as root), and for good (a udev rule line
// for /etc/udev/rules.d/, matching the adapter's driver).
std::string latencyTimerSetCommand(const LatencyTimer& timer);
std::string latencyTimerUdevRule(const LatencyTimer& timer);

}  // namespace rz
