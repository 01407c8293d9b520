// The production bench on top of single runs: several programmers at once (a
// gang, one thread and one device side a port), chip after chip (--loop),
// and the serial ports of the machine (--ports).
#pragma once
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_run.h"

namespace rz {

struct Edition;

// Runs the lines once on the port of `options` (one port), as rezoz-batch
// does without a gang: an exit status.
using PortRunner = std::function<int(const BatchOptions& options, const BatchEnvironment& env)>;

// What a probe found on a port.
struct ProbeAnswer {
  enum class Kind { Programmer, Nothing, CannotOpen };
  Kind kind = Kind::Nothing;
  std::string serialNumber;  // of a programmer
  std::string firmware;      // its firmware text
  std::string error{};       // why the port could not be opened (code-page text)
};
using PortProber = std::function<ProbeAnswer(const std::string& port)>;

// Opens `port` as a run of `options` would, asks who answers there and lets
// the port go.
ProbeAnswer probePort(const std::string& port, const BatchOptions& options, const Edition& edition,
                      const BatchEnvironment& env);

// `text` with its "%s" filled by `names` in turn; a name's own "%s" stays.
std::string withNames(std::string_view text, std::initializer_list<std::string_view> names);

// The names a gang shows for its ports: each as given, "#2", "#3" after a
// name given again.
std::vector<std::string> gangNames(const std::vector<std::string>& ports);

// The lines on every port of `options` at once (or on the one port), chip
// after chip with --loop: the exit status.
int runProduction(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env,
                  const PortRunner& runner);

// --ports: the listing, with --probe what answers on each port. The lines of
// the listing, without the program's output conventions.
std::vector<std::string> portListing(const BatchOptions& options, const Edition& edition, const PortProber& prober,
                                     const std::string& devRoot = "/dev", const std::string& sysRoot = "/sys");

}  // namespace rz
