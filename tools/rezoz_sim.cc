// rezoz-sim: the simulated REZOZ programmer on a pseudo-terminal. It prints
// the terminal's path and serves it until stopped (Ctrl-C, SIGTERM), so that
//   REZOZ_COM1=/dev/pts/N rezoz-en
// drives it through the real serial path.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pty.h"
#include "sim/chip_model.h"
#include "sim/paced_line.h"
#include "sim/pal_logic.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"

namespace {

using Clock = std::chrono::steady_clock;

// Printed to stdout for --help and to stderr after a bad option. The option names are matched one
// by one in main, so a change there has to be repeated in this text by hand.
const char kUsage[] =
    "usage: rezoz-sim [options]\n"
    "Serves every device of the program's device table, the same chips as REZOZ_COMn=sim.\n"
    "  --pace             pace both directions at the line rate the program has set (11 bits a byte)\n"
    "  --baud N           ... or at N baud\n"
    "  --latency MS       hold each byte sent until MS ms after the first of its burst, as a USB\n"
    "                     serial adapter's latency timer does (implies --pace)\n"
    "  --idle-exit S      end after S seconds without traffic\n"
    "  --dump FILE        at the end (SIGINT, SIGTERM, idle exit) write the chip's contents to FILE\n"
    "  --seed N           seed of the fault generator\n"
    "  --corrupt RATE     flip one bit of a byte, each way, at this rate (0.01 = 1 %)\n"
    "  --drop RATE        lose bytes, each way, at this rate\n"
    "  --noise N          N noise bytes before every answer\n"
    "  --silent | --wrong-chip | --unsupported | --write-failure | --not-blank | --overload\n"
    "  --ack-only         acknowledge commands, then send nothing more (try Esc in the long waits)\n"
    "  --fail-vectors     answer every test vector with its last pin changed\n"
    "  --socket NAME      the device in the socket where several share a parameter key\n"
    "                     (PAL16R4 for pal16)\n"
    "  --serial N         serial number of the programmer\n"
    "  --firmware TEXT    firmware text of the programmer\n";

// The devices whose test vectors meet their programmed logic.
void printSimulatedDevices() {
  std::fputs("test vectors run against the programmed logic of:\n ", stdout);
  // The column starts at 1 because the space after the line break is already printed. Each name
  // counts one more for its own leading space: a 7-letter name has width 8, so it still fits at
  // column 70 (78) but wraps at column 71 (79).
  size_t column = 1;
  for (const char* name : rz::simulatedLogicDevices()) {
    const size_t width = std::strlen(name) + 1;
    if (column + width > 78) {
      std::fputs("\n ", stdout);
      column = 1;
    }
    std::printf(" %s", name);
    column += width;
  }
  std::fputs("\nevery other chip answers a test vector with what it was sent\n", stdout);
}

// Watches for idleness in front of the simulator, paced or not.
class ToolServer : public rz::ByteServer {
 public:
  ToolServer(rz::ByteServer& inner, double idleExit, std::atomic<bool>& stop)
      : inner_(inner), idleExit_(idleExit), stop_(stop) {}

  void onBytes(const uint8_t* data, size_t count) override {
    // Input counts as traffic as soon as it arrives, whether or not the simulator answers it.
    last_ = Clock::now();
    inner_.onBytes(data, count);
  }
  size_t takeOutput(uint8_t* out, size_t max) override {
    size_t n = inner_.takeOutput(out, max);
    // The idle limit is tested only in this method, so it takes effect when output is next asked
    // for. Output refreshes the time before the test, so a call that yields bytes does not end the
    // run.
    auto now = Clock::now();
    if (n > 0) last_ = now;
    // An idleExit_ of 0 turns the limit off. The flag is the one a termination signal sets, so
    // both endings leave the serve loop the same way and reach the dump in main.
    if (idleExit_ > 0 && std::chrono::duration<double>(now - last_).count() > idleExit_) stop_ = true;
    return n;
  }
  int64_t nextEventInNs() override { return inner_.nextEventInNs(); }
  size_t inputRoom() override { return inner_.inputRoom(); }

 private:
  // Held by reference and not owned: the inner server and the stop flag must outlive this object,
  // which main ensures by declaring them first.
  rz::ByteServer& inner_;
  double idleExit_;
  std::atomic<bool>& stop_;
  // Starts at construction, so the idle limit also runs out when no client ever sends a byte.
  Clock::time_point last_ = Clock::now();
};

// The chip's contents into `path`; false (with the reason on stderr) when the
// file cannot be written.
bool writeDump(rz::ProgrammerSim& sim, const std::string& path) {
  std::vector<uint8_t> image = sim.chipImage();
  // An empty image is a warning, not a failure: the file is still created or truncated, and
  // writing 0 of 0 bytes counts as success.
  if (image.empty()) std::fprintf(stderr, "rezoz-sim: no chip in the socket, %s is left empty\n", path.c_str());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(image.data(), 1, image.size(), f) == image.size();
  // Buffered data may reach the disk only on closing, so a full disk can show up here after fwrite
  // has succeeded.
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "rezoz-sim: can't write %s: %s\n", path.c_str(), std::strerror(errno));
  return ok;
}

// Reads the argument after option i and moves i onto it, so the caller's loop skips it. The whole
// text must be a number: "9600x" stops at the x and gives false. Range checks are left to the
// caller.
bool takeNumber(int& i, int argc, char** argv, double& value) {
  if (i + 1 >= argc) return false;
  char* end = nullptr;
  value = std::strtod(argv[++i], &end);
  return end != nullptr && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  rz::prepareProcess();
  rz::ProgrammerSim sim(rz::deviceTableResolver());
  rz::SimFaults& f = sim.faults();
  bool pace = false;
  // 0 means no fixed rate: pacing then follows the rate set on the terminal.
  int baud = 0;
  double latencyMs = 0;
  double idleExit = 0;
  double serial = 1;
  std::string firmware = "REZOZ sim 1.0";
  std::string dumpPath;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    double v = 0;
    bool ok = true;
    if (a == "--pace") {
      pace = true;
    } else if (a == "--baud") {
      ok = takeNumber(i, argc, argv, v) && v > 0;
      baud = static_cast<int>(v);
      pace = true;
    } else if (a == "--latency") {
      ok = takeNumber(i, argc, argv, latencyMs) && latencyMs >= 0 && latencyMs <= 1000;
      pace = true;
    } else if (a == "--dump") {
      // An empty name is refused because an empty dumpPath means that no dump is wanted.
      ok = i + 1 < argc && argv[i + 1][0] != '\0';
      if (ok) dumpPath = argv[++i];
    } else if (a == "--idle-exit") {
      ok = takeNumber(i, argc, argv, idleExit) && idleExit > 0;
    } else if (a == "--seed") {
      ok = takeNumber(i, argc, argv, v);
      sim.reseed(static_cast<uint32_t>(v));
    } else if (a == "--corrupt") {
      ok = takeNumber(i, argc, argv, v) && v >= 0 && v <= 1;
      f.corruptToSim = f.corruptFromSim = v;
    } else if (a == "--drop") {
      ok = takeNumber(i, argc, argv, v) && v >= 0 && v <= 1;
      f.dropToSim = f.dropFromSim = v;
    } else if (a == "--noise") {
      ok = takeNumber(i, argc, argv, v) && v >= 0 && v <= 1000;
      f.noiseBytes = static_cast<int>(v);
    } else if (a == "--silent") {
      f.silent = true;
    } else if (a == "--wrong-chip") {
      f.wrongChip = true;
    } else if (a == "--unsupported") {
      f.unsupported = true;
    } else if (a == "--write-failure") {
      f.writeFailure = true;
    } else if (a == "--not-blank") {
      f.notBlank = true;
    } else if (a == "--overload") {
      f.overload = true;
    } else if (a == "--ack-only") {
      f.ackOnly = true;
    } else if (a == "--fail-vectors") {
      f.failVectors = true;
    } else if (a == "--socket") {
      ok = i + 1 < argc && argv[i + 1][0] != '\0';
      if (ok) {
        std::string socket = argv[++i];
        // The lambda captures a copy, since the local string is gone by the time the simulator
        // calls it.
        sim.setSocketHint([socket] { return socket; });
      }
    } else if (a == "--serial") {
      ok = takeNumber(i, argc, argv, serial) && serial >= 0 && serial <= 65535;
    } else if (a == "--firmware") {
      ok = i + 1 < argc;
      if (ok) firmware = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      printSimulatedDevices();
      return 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "rezoz-sim: bad option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // Set after the loop so that --serial and --firmware work in either order and their defaults
  // apply when absent.
  sim.setIdentification(static_cast<uint16_t>(serial), "simulator", firmware);

  std::string reason;
  auto pty = rz::PtyMaster::open(reason);
  if (!pty) {
    std::fprintf(stderr, "rezoz-sim: can't open a pseudo-terminal: %s\n", reason.c_str());
    return 1;
  }
  std::printf("%s\n", pty->slavePath().c_str());
  // Into a pipe stdout is fully buffered, and serve blocks until the end; without the flush a
  // script waiting for the path would not see it.
  std::fflush(stdout);
  std::atomic<bool> stop{false};
  rz::stopOnTermination(stop);
  rz::PtyMaster& line = *pty;
  // The rate is a callback, so a rate the client changes during a session is picked up whenever
  // the callback runs.
  rz::PacedLineServer paced(sim, rz::steadyPaceClock(), [&line, baud] { return baud > 0 ? baud : line.slaveBaud(); });
  // Milliseconds to nanoseconds: 16 ms becomes 16000000.
  paced.setHold(static_cast<int64_t>(latencyMs * 1e6));
  // The cast gives both branches the common base type, which the conditional operator needs.
  // Without pacing, paced is bypassed, which is why --baud and --latency also switch pace on.
  ToolServer server(pace ? static_cast<rz::ByteServer&>(paced) : sim, idleExit, stop);
  pty->serve(server, stop);
  // Runs after serve has returned, so the file holds the chip as the session left it. A failed
  // dump exits with 1, a bad option with 2.
  if (!dumpPath.empty() && !writeDump(sim, dumpPath)) return 1;
  return 0;
}
