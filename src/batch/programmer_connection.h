// The programmer of a run, brought up when a line first needs it: its port
// opened and reset, the programmer asked who it is. A run that only lists,
// loads or saves never touches the port, nor waits for its reset.
//
//   ProgrammerConnection programmer(link);
//   if (std::optional<std::string> failure = programmer.ready()) ...  // why the port cannot be opened
#pragma once
#include <optional>
#include <string>

namespace rz {

class Link;

class ProgrammerConnection {
 public:
  explicit ProgrammerConnection(Link& link) : link_(link) {}
  ~ProgrammerConnection();  // releases the port
  ProgrammerConnection(const ProgrammerConnection&) = delete;
  ProgrammerConnection& operator=(const ProgrammerConnection&) = delete;

  // Nothing when the programmer can be talked to, else the text of the
  // port's failure (the next call tries again). The first call opens, resets
  // and detects; later ones open again a port that hung up since.
  std::optional<std::string> ready();
  bool up() const { return up_; }

 private:
  Link& link_;
  bool up_ = false;
};

}  // namespace rz
