// The serial line to the programmer as the UART register writes of the driver
// reach it: line settings, break, modem lines, one byte out, received bytes in.
// A real port is a termios device; the in-process simulator is another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rz {

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // 8 data bits, no parity, 2 stop bits at the given rate (9600, 19200,
  // 57600 or 115200).
  virtual void setSpeed(int baud) = 0;
  virtual void setBreak(bool on) = 0;
  virtual void setModemLines(bool dtr, bool rts) = 0;
  // Hands one byte to the transmitter; false when the line did not take it
  // (the device went away, or it stayed full for longer than a second).
  virtual bool writeByte(uint8_t byte) = 0;
  // Moves up to `max` received bytes into `out` without waiting; returns how
  // many were moved.
  virtual size_t drain(uint8_t* out, size_t max) = 0;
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
// control, without becoming the controlling terminal. Its line settings are
// put back when the port is closed.
// Denied for lack of rights, the device's group goes to `deniedGroup` when
// given, else it is named in `reason`.
std::unique_ptr<SerialPort> openTermiosPort(const std::string& path, std::string& reason,
                                            std::string* deniedGroup = nullptr);

}  // namespace rz
