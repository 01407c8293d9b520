/*
 * Opens the programmer's port at the first request and checks at later ones whether it was lost.
 */
#include "batch/programmer_connection.h"

#include "link/link.h"
#include "platform/screen.h"

namespace rz {

ProgrammerConnection::~ProgrammerConnection() { link_.driver().link_port_release(); }

std::optional<std::string> ProgrammerConnection::ready() {
  if (up_) {
    if (link_.driver().reopenIfLost()) return link_.takePortError();
    return std::nullopt;
  }
  link_.driver().link_port_init();
  if (std::optional<std::string> failure = link_.takePortError()) return failure;
  // Set only once the port is open, so a failed call leaves the next one to start afresh.
  up_ = true;
  CellScreen menuBar;  // where the full-screen programs show the firmware text
  link_.detect_programmer(menuBar);
  return std::nullopt;
}

}  // namespace rz
