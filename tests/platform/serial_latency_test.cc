// The termios port's low-latency request and the USB adapter's latency timer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/pty.h"
#include "platform/serial.h"
#include "testing/scratch_directory.h"

namespace rz {
namespace {

namespace fs = std::filesystem;

// A driver's flags word; std::nullopt stands for a device without one.
struct FlagsDouble : SerialFlags {
  std::optional<int> flags;
  bool refuse = false;
  std::vector<int> writes;
  bool read(int& out) override {
    if (!flags) return false;
    out = *flags;
    return true;
  }
  bool write(int value) override {
    if (!flags || refuse) return false;
    writes.push_back(value);
    flags = value;
    return true;
  }
};

TEST(LowLatency, AskedForAtOpenAndGivenBackAsItWasAtRelease) {
  constexpr int kOther = 0x0040;  // another flag of the driver: kept both ways
  struct Case {
    const char* what;
    std::optional<int> before;
    bool refuse;
    bool asked;               // switched on here, so given back
    std::vector<int> writes;  // at the request and at the release
  } cases[] = {
      {"off: on for the session, off again", kOther, false, true, {kOther | kLowLatencyFlag, kOther}},
      {"already on: left on", kOther | kLowLatencyFlag, false, false, {}},
      {"no flags (pseudo-terminal, UART of another kind)", std::nullopt, false, false, {}},
      {"refused", 0, true, false, {}},
  };
  for (const Case& c : cases) {
    FlagsDouble device;
    device.flags = c.before;
    device.refuse = c.refuse;
    const bool asked = askLowLatency(device);
    EXPECT_EQ(asked, c.asked) << c.what;
    if (asked) giveBackLowLatency(device);
    EXPECT_EQ(device.writes, c.writes) << c.what;
    EXPECT_EQ(device.flags, c.before) << c.what;
  }
}

TEST(LowLatency, APseudoTerminalOpensAsBeforeWithNothingReported) {
  std::string reason;
  auto pty = PtyMaster::open(reason);
  ASSERT_NE(pty, nullptr) << reason;
  auto port = openTermiosPort(pty->slavePath(), reason);
  ASSERT_NE(port, nullptr) << reason;
  EXPECT_TRUE(reason.empty()) << reason;
  EXPECT_FALSE(port->failed());
  port.reset();  // the release has nothing to give back
  EXPECT_NE(openTermiosPort(pty->slavePath(), reason), nullptr) << reason;
}

// A sysfs tree in a scratch directory: /sys/class/tty/NAME/device is a link
// to the port's device, whose parent is the USB interface.
struct FakeSys : ::testing::Test {
  ScratchDirectory dir{"rezoz-sysfs"};
  fs::path sys() const { return dir.path() / "sys"; }
  // Adapters hang under USB interfaces of their own; ttyS* under the UART driver.
  fs::path port(const std::string& name) const {
    if (name.rfind("ttyS", 0) == 0) return sys() / "devices/platform/serial8250/tty" / name;
    return sys() / "devices/usb1/1-1" / ("1-1:1." + name.substr(6)) / name;
  }
  void addTty(const std::string& name) {
    fs::create_directories(port(name));
    fs::create_directories(sys() / "class/tty" / name);
    fs::create_symlink(port(name), sys() / "class/tty" / name / "device");
    fs::create_directories(sys() / "bus/usb-serial/drivers/ftdi_sio");
    fs::create_symlink(sys() / "bus/usb-serial/drivers/ftdi_sio", port(name) / "driver");
    fs::create_symlink(sys() / "bus/usb-serial", port(name) / "subsystem");
  }
  static void put(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(FakeSys, LatencyTimerOfTheAdapterBehindADevice) {
  addTty("ttyUSB0");
  put(port("ttyUSB0") / "latency_timer", "16\n");
  auto t = readLatencyTimer("/dev/ttyUSB0", sys().string());
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->ms, 16);
  EXPECT_TRUE(t->slow());
  EXPECT_EQ(t->path, fs::canonical(port("ttyUSB0") / "latency_timer").string());
  EXPECT_EQ(latencyTimerSetCommand(*t), "echo 1 > " + t->path);
  EXPECT_EQ(latencyTimerUdevRule(*t),
            "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\"");

  // A name under /dev/serial/by-id leads to the same tty.
  fs::create_directories(dir.path() / "dev/serial/by-id");
  put(dir.path() / "dev/ttyUSB0", "");
  fs::create_symlink(dir.path() / "dev/ttyUSB0", dir.path() / "dev/serial/by-id/usb-Adapter-if00-port0");
  t = readLatencyTimer((dir.path() / "dev/serial/by-id/usb-Adapter-if00-port0").string(), sys().string());
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->ms, 16);

  // Set to 1 (or 2): nothing to say.
  put(port("ttyUSB0") / "latency_timer", "2\n");
  t = readLatencyTimer("/dev/ttyUSB0", sys().string());
  ASSERT_TRUE(t.has_value());
  EXPECT_FALSE(t->slow());
}

TEST_F(FakeSys, LatencyTimerOfTheUsbParentAndDevicesWithoutOne) {
  addTty("ttyUSB1");
  put(port("ttyUSB1").parent_path() / "latency_timer", "10");
  auto t = readLatencyTimer("/dev/ttyUSB1", sys().string());
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->ms, 10);
  EXPECT_EQ(t->path, fs::canonical(port("ttyUSB1").parent_path() / "latency_timer").string());

  addTty("ttyUSB2");
  put(port("ttyUSB2") / "latency_timer", "fast\n");
  addTty("ttyS0");  // a UART: no timer anywhere
  for (const char* device : {"/dev/ttyUSB2", "/dev/ttyS0", "/dev/pts/3", "/dev/no-such-tty", "/dev/.."})
    EXPECT_FALSE(readLatencyTimer(device, sys().string()).has_value()) << device;
}

TEST(LatencyTimerAdvice, OddPathsAreQuotedForTheShellAndOddNamesStayOutOfTheRule) {
  LatencyTimer t{16, "/sys/devices/usb 1/it's/latency_timer", "ftdi\"sio", ""};
  EXPECT_EQ(latencyTimerSetCommand(t), "echo 1 > '/sys/devices/usb 1/it'\\''s/latency_timer'");
  EXPECT_EQ(latencyTimerUdevRule(t),
            "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\"");
}

}  // namespace
}  // namespace rz
