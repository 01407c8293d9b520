// rezoz-sim: the simulated REZOZ programmer on a pseudo-terminal. It prints
// the terminal's path and serves it until stopped (Ctrl-C), so that
//   REZOZ_COM1=/dev/pts/N rezoz-en
// drives it through the real serial path.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/pty.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kUsage[] =
    "usage: rezoz-sim [options]\n"
    "  --pace             send answers at the line rate the program has set (11 bits a byte)\n"
    "  --baud N           ... or at N baud\n"
    "  --idle-exit S      end after S seconds without traffic\n"
    "  --seed N           seed of the fault generator\n"
    "  --corrupt RATE     flip one bit of a byte, each way, at this rate (0.01 = 1 %)\n"
    "  --drop RATE        lose bytes, each way, at this rate\n"
    "  --noise N          N noise bytes before every answer\n"
    "  --silent | --wrong-chip | --unsupported | --write-failure | --not-blank | --overload\n"
    "  --serial N         serial number of the programmer\n"
    "  --firmware TEXT    firmware text of the programmer\n";

// Paces the simulator's answers and watches for idleness.
class ToolServer : public rz::ByteServer {
 public:
  ToolServer(rz::ProgrammerSim& sim, rz::PtyMaster& pty, int fixedBaud, bool pace, double idleExit,
             std::atomic<bool>& stop)
      : sim_(sim), pty_(pty), fixedBaud_(fixedBaud), pace_(pace), idleExit_(idleExit), stop_(stop) {}

  void onBytes(const uint8_t* data, size_t count) override {
    last_ = Clock::now();
    sim_.onBytes(data, count);
  }

  size_t takeOutput(uint8_t* out, size_t max) override {
    if (idleExit_ > 0 && std::chrono::duration<double>(Clock::now() - last_).count() > idleExit_) stop_ = true;
    if (!pace_) return sim_.takeOutput(out, max);
    // One byte at a time, each when its 11 bit times have passed.
    if (max == 0) return 0;
    auto now = Clock::now();
    if (now < next_) return 0;
    if (sim_.takeOutput(out, 1) == 0) return 0;
    last_ = now;
    int baud = fixedBaud_ > 0 ? fixedBaud_ : pty_.slaveBaud();
    if (baud <= 0) baud = 9600;
    auto byteTime = std::chrono::nanoseconds(11'000'000'000LL / baud);
    next_ = (next_ + byteTime > now ? next_ : now) + byteTime;
    return 1;
  }

  int64_t nextOutputInNs() override {
    if (!pace_ || !sim_.hasOutput()) return -1;
    auto left = next_ - Clock::now();
    return left.count() > 0 ? std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() : 0;
  }

 private:
  rz::ProgrammerSim& sim_;
  rz::PtyMaster& pty_;
  int fixedBaud_;
  bool pace_;
  double idleExit_;
  std::atomic<bool>& stop_;
  Clock::time_point last_ = Clock::now();
  Clock::time_point next_ = Clock::now();
};

bool takeNumber(int& i, int argc, char** argv, double& value) {
  if (i + 1 >= argc) return false;
  char* end = nullptr;
  value = std::strtod(argv[++i], &end);
  return end != nullptr && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  rz::ProgrammerSim sim(rz::resolverOver(rz::sampleChips()));
  rz::SimFaults& f = sim.faults();
  bool pace = false;
  int baud = 0;
  double idleExit = 0;
  double serial = 1;
  std::string firmware = "REZOZ sim 1.0";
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
    } else if (a == "--serial") {
      ok = takeNumber(i, argc, argv, serial) && serial >= 0 && serial <= 65535;
    } else if (a == "--firmware") {
      ok = i + 1 < argc;
      if (ok) firmware = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "rezoz-sim: bad option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  sim.setIdentification(static_cast<uint16_t>(serial), "simulator", firmware);

  std::string reason;
  auto pty = rz::PtyMaster::open(reason);
  if (!pty) {
    std::fprintf(stderr, "rezoz-sim: can't open a pseudo-terminal: %s\n", reason.c_str());
    return 1;
  }
  std::printf("%s\n", pty->slavePath().c_str());
  std::fflush(stdout);
  std::atomic<bool> stop{false};
  ToolServer server(sim, *pty, baud, pace, idleExit, stop);
  pty->serve(server, stop);
  return 0;
}
