// The link driver through termios against the simulator on a pseudo-terminal:
// the same path as REZOZ_COM1=/dev/pts/N with rezoz-sim on the other end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "link/link.h"
#include "platform/pty.h"
#include "platform/serial.h"
#include "platform/terminal_clock.h"
#include "platform/wakeup_fds.h"
#include "sim/paced_line.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"

namespace rz {
namespace {

using Bytes = std::vector<uint8_t>;

// Real time in ticks of 1/18.2065 s, or `speed` times as many of them: the
// link's time-outs then pass that much sooner.
class SteadyTicks : public TickClock {
 public:
  // Before the link starts waiting: the count begins again from 0.
  void setSpeed(double speed) {
    speed_ = speed;
    start_ = std::chrono::steady_clock::now();
  }
  uint32_t ticks() override {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
    return static_cast<uint32_t>(static_cast<double>(us.count()) * speed_ * kTicksPerSecond / 1e6);
  }
  void idle() override { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

 private:
  double speed_ = 1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

ChipModel eprom27C256() {
  ChipModel m;
  m.name = "27C256";
  m.key = "27256";
  m.kind = kEprom;
  m.size = m.arrayTop = 32768;
  m.blank = 0xFF;
  return m;
}

const Bytes kBlock{0x17, '2',  '7',  '2',  '5',  '6',  ' ',  ' ',  ' ',  ' ',  ' ',  0x02,
                   0x84, 0x46, 0x3A, 0x35, 0x00, 0x02, 0x0A, 0x02, 0x4A, 0x00, 0x19, 0x00};

void use27C256Block(Link& link) {
  link.setParameterBlockBuilder([](uint8_t* out) {
    std::copy(kBlock.begin(), kBlock.end(), out);
    return static_cast<int>(kBlock.size()) - 1;
  });
}

// The first line a program printed (rezoz-sim's terminal path), without its end.
std::string firstLine(std::FILE* f) {
  char line[256] = {};
  if (std::fgets(line, sizeof line, f) == nullptr) return "";
  std::string s(line);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

uint32_t checksum(const Bytes& b) {
  uint32_t s = 0;
  for (uint8_t x : b) s = s * 31 + x;
  return s;
}

// The program's link at 115200 baud on the terminal device at `path`.
struct LinkOnPath {
  LinkOnPath() {
    settings.link_speed_code = 11;
    use27C256Block(link);
  }
  std::string path;
  Settings settings;
  SteadyTicks clock;
  DevicePortOpener opener{nullptr, [this](const char* name) -> const char* {
                            return std::strcmp(name, "REZOZ_COM1") == 0 ? path.c_str() : nullptr;
                          }};
  RecordingUi ui;
  DeviceState device;
  Link link{settings, clock, opener, ui, kLinkTextsEn, device};
};

struct PtyLink : ::testing::Test, LinkOnPath {
  void SetUp() override {
    std::string reason;
    pty = PtyMaster::open(reason);
    ASSERT_NE(pty, nullptr) << reason;
    path = pty->slavePath();
  }
  void serve() {
    server = std::thread([this] { pty->serve(sim, stop); });
  }
  void TearDown() override {
    stop = true;
    if (server.joinable()) server.join();
  }

  static Bytes testImage() {
    Bytes image(32768);
    std::mt19937 rng(42);
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    for (size_t i = 0; i < image.size(); i += 97) image[i] = 0x0F;  // escapes as well
    return image;
  }

  void openAndDetect() {
    link.driver().link_port_init();
    ASSERT_FALSE(link.takePortError().has_value());
    CellScreen screen;
    link.detect_programmer(screen);
    ASSERT_TRUE(link.ident().detected);
    EXPECT_EQ(screen.text(0, 57, 13), "REZOZ sim 1.0");
    EXPECT_EQ(link.ident().serialNumber(), 1);
    ASSERT_EQ(link.link_load_parameters(), 0);
  }

  void write(const Bytes& image, int block) {
    ASSERT_EQ(link.link_set_address(0), 0);
    for (size_t a = 0; a < image.size(); a += static_cast<size_t>(block))
      ASSERT_EQ(link.link_write_block(&image[a], block), 0) << "write at " << a;
  }

  Bytes read(size_t size, int block) {
    Bytes back(size);
    EXPECT_EQ(link.link_set_address(0), 0);
    for (size_t a = 0; a < back.size(); a += static_cast<size_t>(block)) {
      EXPECT_EQ(link.link_read_block(&back[a], block), 0) << "read at " << a;
      if (::testing::Test::HasFailure()) break;
    }
    return back;
  }

  // What the simulated chip holds once the server has stopped.
  Bytes chipContents() {
    stop = true;
    if (server.joinable()) server.join();
    return sim.chipState() ? sim.chipState()->cells : Bytes{};
  }

  std::unique_ptr<PtyMaster> pty;
  ProgrammerSim sim{resolverOver(std::vector<ChipModel>{eprom27C256()}), 2024};
  std::atomic<bool> stop{false};
  std::thread server;
};

TEST_F(PtyLink, IdentifiesWritesAndReads32KBThroughTermios) {
  serve();
  openAndDetect();
  Bytes image = testImage();
  write(image, 256);
  Bytes back = read(image.size(), 256);
  EXPECT_EQ(checksum(back), checksum(image));
  EXPECT_EQ(checksum(chipContents()), checksum(image));
  EXPECT_TRUE(ui.messages.empty());
}

// A lost byte of an acknowledgement leaves its data frame on the line; the
// retry waits for the line to fall quiet and drops it, through the terminal
// device as in process.
TEST_F(PtyLink, OneLostAcknowledgementByteAnywhereInARead) {
  Bytes image = testImage();
  sim.insert(eprom27C256());
  std::copy(image.begin(), image.end(), sim.chipState()->cells.begin());
  settings.retry_index = 4;  // 16 attempts
  struct Case {
    int read;      // the read frame of the pass (1 = first) whose acknowledgement loses a byte
    uint8_t lost;  // and which byte
  } cases[] = {{1, 0x40}, {2, 0x0F}, {64, 0x40}, {127, 0x0F}, {128, 0x40}};
  // Set before the server runs: pass k starts after k passes of 128 reads,
  // each with the one read its loss repeats.
  constexpr int kPasses = static_cast<int>(std::size(cases));
  for (int k = 0; k < kPasses; ++k) sim.faults().readAckLosses[k * 129 + cases[k].read] = cases[k].lost;
  serve();
  openAndDetect();
  for (const Case& c : cases) {
    Bytes back = read(image.size(), 256);
    EXPECT_EQ(checksum(back), checksum(image)) << "lost in read " << c.read;
    if (HasFailure()) break;
  }
  chipContents();                                                      // stops the server
  EXPECT_EQ(sim.counters().byCommand[CMD_READ_BLOCK], kPasses * 129);  // one retry for each loss
  EXPECT_TRUE(ui.messages.empty());
}

// Corrupted frames fail their checksums and are retried. What the retries
// cannot mend is what the protocol does not protect:
// - status codes: a write's 0x4C completion that loses one bit reads as 0x4D
//   "Can't write PROM" or 0x4E, and an escaped data byte 0F 0F whose second
//   byte loses bit 6 reads as 0F 4F, "Current overload"; so the image holds no
//   0x0F here and the answers of writes are kept clean;
// - the folded 8-bit sum: two flips of one bit position in opposite
//   directions within one frame leave it unchanged. Blocks that come through
//   changed must be exactly such blocks, and they are counted.
int checksumInvisibleBlocks(const Bytes& got, const Bytes& want, int block, int& visible) {
  int invisible = 0;
  visible = 0;
  for (size_t a = 0; a < want.size(); a += static_cast<size_t>(block)) {
    if (std::equal(got.begin() + static_cast<long>(a), got.begin() + static_cast<long>(a) + block,
                   want.begin() + static_cast<long>(a)))
      continue;
    uint16_t sg = 0, sw = 0;
    for (int i = 0; i < block; ++i) {
      sg = static_cast<uint16_t>(sg + got[a + static_cast<size_t>(i)]);
      sw = static_cast<uint16_t>(sw + want[a + static_cast<size_t>(i)]);
    }
    (foldSum(sg) == foldSum(sw) ? invisible : visible) += 1;
  }
  return invisible;
}

Bytes imageWithoutEscapes() {
  Bytes image(32768);
  std::mt19937 rng(43);
  for (auto& b : image) {
    do b = static_cast<uint8_t>(rng());
    while (b == 0x0F);
  }
  return image;
}

// Most corrupted frames cost the link an answer time-out, a few hundred of
// them in each test: the clock runs ten times fast, so that a time-out takes
// 5.5-11 ms instead of 55-110 ms, still far beyond the simulator's answer
// time on a pseudo-terminal.
constexpr double kFastClock = 10;

TEST_F(PtyLink, OnePercentCorruptedBytesEachWayAreRetriedThroughOnRead) {
  clock.setSpeed(kFastClock);
  Bytes image = imageWithoutEscapes();
  sim.insert(eprom27C256());
  std::copy(image.begin(), image.end(), sim.chipState()->cells.begin());
  sim.faults().corruptToSim = 0.01;
  sim.faults().corruptFromSim = 0.01;
  settings.retry_index = 4;  // 16 attempts
  serve();
  openAndDetect();
  Bytes back = read(image.size(), 32);
  chipContents();
  int visible = 0;
  int invisible = checksumInvisibleBlocks(back, image, 32, visible);
  EXPECT_EQ(visible, 0);
  EXPECT_GT(sim.counters().badFrames, 10);
  RecordProperty("bad_frames_to_programmer", sim.counters().badFrames);
  RecordProperty("blocks_changed_unseen", invisible);
}

TEST_F(PtyLink, OnePercentCorruptedBytesTowardsTheProgrammerAreRetriedThroughOnWrite) {
  clock.setSpeed(kFastClock);
  sim.faults().corruptToSim = 0.01;
  settings.retry_index = 4;
  serve();
  openAndDetect();
  // Half the chip: the line time of 115200 baud is most of this test's time,
  // and 512 frames still see a few hundred corrupted.
  Bytes image = testImage();
  image.resize(image.size() / 2);
  write(image, 32);
  Bytes chip = chipContents();
  int visible = 0;
  int invisible = checksumInvisibleBlocks(chip, image, 32, visible);
  EXPECT_EQ(visible, 0);
  EXPECT_GT(sim.counters().badFrames, 100);
  RecordProperty("bad_frames", sim.counters().badFrames);
  RecordProperty("blocks_changed_unseen", invisible);
}

// The simulator until it has sent `limit` bytes; then the pseudo-terminal is
// closed, as when rezoz-sim ends or a USB adapter is pulled mid-transfer.
class HangUpAfter : public ByteServer {
 public:
  HangUpAfter(ProgrammerSim& sim, size_t limit, std::atomic<bool>& stop) : sim_(sim), limit_(limit), stop_(stop) {}
  void onBytes(const uint8_t* data, size_t count) override { sim_.onBytes(data, count); }
  size_t takeOutput(uint8_t* out, size_t max) override {
    size_t n = sim_.takeOutput(out, std::min(max, limit_ - sent_));
    sent_ += n;
    if (sent_ == limit_) stop_ = true;
    return n;
  }

 private:
  ProgrammerSim& sim_;
  size_t limit_;
  size_t sent_ = 0;
  std::atomic<bool>& stop_;
};

double threadCpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

TEST_F(PtyLink, APeerThatHangsUpMidReadEndsTheReadWithItsReportAndTheIdleWaitSleeps) {
  // The program's own clock, whose idle wait sleeps on the port as the main
  // loop's does.
  WakeupDescriptors wakeups;
  TerminalClock realClock(-1, &wakeups);
  Link hung{settings, realClock, opener, ui, kLinkTextsEn, device};
  use27C256Block(hung);
  // Answers to the parameter load, the set-address and the read, then 100
  // bytes into the data frame the line goes dead.
  HangUpAfter peer(sim, 2 + 2 + 2 + 100, stop);
  server = std::thread([&] {
    pty->serve(peer, stop);
    pty.reset();
  });
  hung.driver().link_port_init();
  ASSERT_FALSE(hung.takePortError().has_value());
  wakeups.add(hung.driver().waitDescriptor());
  ASSERT_EQ(hung.link_load_parameters(), 0);

  const double cpu0 = threadCpuSeconds();
  Bytes back(256);
  EXPECT_EQ(hung.link_read_at(0, back.data(), 256), -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Communication error");
  server.join();
  // The next operation hears no answer at once, without waiting out its
  // time-outs on a line that is gone.
  EXPECT_EQ(hung.link_load_parameters(), -1);

  // The main loop idles on: a second of it must be a second of sleep.
  auto t0 = std::chrono::steady_clock::now();
  int turns = 0;
  while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(1)) {
    realClock.idle();
    ++turns;
  }
  const double cpu = threadCpuSeconds() - cpu0;
  RecordProperty("idle_turns_in_a_second", turns);
  RecordProperty("cpu_ms_from_the_hang_up", static_cast<int>(cpu * 1000));
  EXPECT_LE(turns, 3 * 1000 / TerminalClock::kIdleMs);
  EXPECT_LT(cpu, 0.5);
}

// The line rate of rezoz-sim --baud: nothing crosses faster than 11 bit
// times a byte, in either direction (the benchmark shows how close to that
// rate a transfer runs).
TEST_F(PtyLink, PacedSimulatorTakesTheWireTimeOfEveryByteEachWay) {
  int baud = 9600;
  PacedLineServer paced(sim, steadyPaceClock(), [&] { return baud; });
  server = std::thread([&] { pty->serve(paced, stop); });
  settings.link_speed_code = 7;
  link.driver().link_port_init();
  ASSERT_EQ(link.link_load_parameters(), 0);
  ASSERT_EQ(link.link_set_address(0), 0);
  const double byteSeconds = 11.0 / baud;
  struct Case {
    const char* what;
    bool write;
  } cases[] = {{"a write block: 260 bytes out, 4 back", true}, {"a read block: 4 bytes out, 261 back", false}};
  Bytes block = imageWithoutEscapes();
  for (const Case& c : cases) {
    uint64_t in0 = paced.line().bytesToPeer(), out0 = paced.line().bytesFromPeer();
    auto t0 = std::chrono::steady_clock::now();
    int16_t r = c.write ? link.link_write_block(block.data(), 256) : link.link_read_block(block.data(), 256);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(r, 0) << c.what;
    uint64_t toSim = paced.line().bytesToPeer() - in0, fromSim = paced.line().bytesFromPeer() - out0;
    EXPECT_GE(toSim, c.write ? 260u : 4u) << c.what;
    EXPECT_GE(fromSim, c.write ? 4u : 261u) << c.what;
    EXPECT_GE(wall, static_cast<double>(toSim + fromSim) * byteSeconds * 0.99) << c.what;
  }
}

TEST_F(PtyLink, SecondOpenIsRefusedAsBusy) {
  std::string reason;
  auto first = openTermiosPort(path, reason);
  ASSERT_NE(first, nullptr) << reason;
  auto second = openTermiosPort(path, reason);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(reason, std::strerror(EBUSY));
  first.reset();  // closing lets the next program in
  EXPECT_NE(openTermiosPort(path, reason), nullptr) << reason;
}

TEST(TermiosOpen, FailuresCarryTheSystemsWords) {
  std::string reason;
  EXPECT_EQ(openTermiosPort("/dev/no-such-serial-port", reason), nullptr);
  EXPECT_EQ(reason, std::strerror(ENOENT));
  std::string file = std::string(REZOZ_BINARY_DIR) + "/not-a-tty";
  if (std::FILE* g = std::fopen(file.c_str(), "w")) std::fclose(g);
  EXPECT_EQ(openTermiosPort(file, reason), nullptr);
  EXPECT_EQ(reason, std::strerror(ENOTTY));
  std::remove(file.c_str());
}

TEST(DevicePorts, EnvironmentNamesTheDeviceOfEachPortAndSimAttachesTheFactory) {
  std::vector<bool> made;  // `fast` of each port the factory was asked for
  DevicePortOpener opener(
      [&](int, bool fast) -> std::unique_ptr<SerialPort> {
        made.push_back(fast);
        return nullptr;
      },
      [](const char* name) -> const char* {
        if (std::strcmp(name, "REZOZ_COM2") == 0) return "/dev/ttyUSB7";
        if (std::strcmp(name, "REZOZ_COM3") == 0) return "sim";
        if (std::strcmp(name, "REZOZ_COM4") == 0) return "sim:fast";
        return nullptr;
      });
  EXPECT_EQ(opener.devicePath(0), "/dev/ttyS0");
  EXPECT_EQ(opener.devicePath(1), "/dev/ttyUSB7");
  EXPECT_EQ(opener.devicePath(3), "sim:fast");
  PortOpener::Failure failure;
  EXPECT_EQ(opener.open(2, failure), nullptr);
  EXPECT_EQ(failure.device, "sim");
  EXPECT_EQ(opener.open(3, failure), nullptr);
  EXPECT_EQ(failure.device, "sim:fast");
  EXPECT_EQ(made, (std::vector<bool>{false, true}));
}

TEST(DevicePorts, SimAttachesTheInProcessSimulator) {
  ProgrammerSim sim{resolverOver(std::vector<ChipModel>{eprom27C256()})};
  DevicePortOpener opener(simPortFactory(sim), [](const char*) -> const char* { return "sim"; });
  Settings settings;
  FakeClock clock;
  RecordingUi ui;
  DeviceState device;
  Link link{settings, clock, opener, ui, kLinkTextsEn, device};
  link.driver().link_port_init();
  CellScreen screen;
  link.detect_programmer(screen);
  EXPECT_TRUE(link.ident().detected);
  EXPECT_EQ(link.ident().firmwareText(), "REZOZ sim 1.0");
}

// The program's link on the terminal that rezoz-sim printed.
struct ToolLink : LinkOnPath {
  explicit ToolLink(std::string ptsPath) {
    path = std::move(ptsPath);
    link.driver().link_port_init();
  }
};

// rezoz-sim started with `options`, and the terminal it printed.
struct ToolProcess {
  explicit ToolProcess(const std::string& options) {
    std::string cmd = std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim " + options;
    tool = ::popen(cmd.c_str(), "r");
    if (tool != nullptr) path = firstLine(tool);
  }
  ~ToolProcess() {
    if (tool != nullptr) ::pclose(tool);
  }
  // Its exit status, once it has ended by itself.
  int wait() {
    int status = ::pclose(tool);
    tool = nullptr;
    return status;
  }
  std::FILE* tool = nullptr;
  std::string path;
};

TEST(RezozSimTool, ServesAPseudoTerminalThatTheDriverDetects) {
  ToolProcess tool("--idle-exit 1");
  ASSERT_EQ(tool.path.rfind("/dev/", 0), 0u) << tool.path;
  {
    ToolLink t(tool.path);
    ASSERT_FALSE(t.link.takePortError().has_value());
    CellScreen screen;
    t.link.detect_programmer(screen);
    EXPECT_TRUE(t.link.ident().detected);
    EXPECT_EQ(t.link.ident().firmwareText(), "REZOZ sim 1.0");
    // The tool knows the program's devices: 27C256 goes by its key.
    EXPECT_EQ(t.link.link_load_parameters(), 0);
  }
  EXPECT_EQ(tool.wait(), 0);
}

// rezoz-sim --latency: each answer comes no sooner than the hold after its
// first byte, as behind a USB adapter's latency timer.
TEST(RezozSimTool, LatencyHoldsEveryAnswer) {
  ToolProcess tool("--latency 60 --idle-exit 1");
  ASSERT_EQ(tool.path.rfind("/dev/", 0), 0u) << tool.path;
  {
    ToolLink t(tool.path);
    ASSERT_EQ(t.link.link_load_parameters(), 0);
    for (int i = 0; i < 3; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      ASSERT_EQ(t.link.link_set_address(0x100), 0);
      EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(60));
    }
  }
  EXPECT_EQ(tool.wait(), 0);
}

// rezoz-sim --dump: a chip programmed through the pseudo-terminal is written
// to the file when the simulator is told to end.
TEST(RezozSimTool, DumpsTheChipItHoldsWhenTerminated) {
  std::string dump = std::string(REZOZ_BINARY_DIR) + "/rezoz-sim-dump.bin";
  std::remove(dump.c_str());
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    std::string tool = std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim";
    ::execl(tool.c_str(), tool.c_str(), "--dump", dump.c_str(), "--idle-exit", "60", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::FILE* lines = ::fdopen(out[0], "r");
  ASSERT_NE(lines, nullptr);
  std::string path = firstLine(lines);
  std::fclose(lines);

  Bytes image(32768, 0xFF);
  for (size_t a = 0x100; a < 0x300; ++a) image[a] = static_cast<uint8_t>(a * 3);
  {
    ToolLink t(path);
    ASSERT_EQ(t.link.link_load_parameters(), 0);
    ASSERT_EQ(t.link.link_set_address(0x100), 0);
    ASSERT_EQ(t.link.link_write_block(&image[0x100], 256), 0);
    ASSERT_EQ(t.link.link_write_block(&image[0x200], 256), 0);
  }
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream f(dump, std::ios::binary);
  Bytes got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got.size(), image.size());
  EXPECT_TRUE(got == image);
  std::remove(dump.c_str());
}

}  // namespace
}  // namespace rz
