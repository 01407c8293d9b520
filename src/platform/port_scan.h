// The serial ports of the machine, as the production bench looks for its
// programmers.
#pragma once
#include <string>
#include <vector>

namespace rz {

struct SerialPortEntry {
  std::string path;    // as the user would name it
  std::string target;  // what a /dev/serial/by-id name points to; empty for the others
};

// The /dev/serial/by-id names with their devices, then the /dev/ttyUSB*,
// /dev/ttyACM* and the /dev/ttyS* that have a UART, each group sorted by
// name. `devRoot` and `sysRoot` stand for /dev and /sys.
std::vector<SerialPortEntry> listSerialPorts(const std::string& devRoot = "/dev", const std::string& sysRoot = "/sys");

// Whether another program holds the terminal device `path` (an exclusive
// open, a lock on it, or a live UUCP lock file), found without changing its
// lines or settings.
bool portHeldElsewhere(const std::string& path);

// "Permission denied; PATH belongs to group G" for a device the user may not
// open, or the bare reason when its group is not known.
std::string permissionDeniedReason(const std::string& path);
// The name of the group that owns `path`; empty when not known.
std::string groupOfPath(const std::string& path);

}  // namespace rz
