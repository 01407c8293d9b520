// The production bench's pieces: the serial-number options and their
// encodings, the counter file under concurrent takers, the gang's names, the
// JSON record, the port listing on made-up machines, and the permission
// message of a port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "batch/batch_options.h"
#include "batch/production.h"
#include "batch/run_record.h"
#include "batch/serial_numbers.h"
#include "platform/counter_file.h"
#include "platform/port_scan.h"
#include "platform/serial.h"
#include "testing/scratch_directory.h"
#include "texts/edition.h"

namespace rz {
namespace {

ParsedOptions parse(std::vector<const char*> args) { return parseOptions(args); }

// Repeated `--port` options collect in `ports` in the order given, in both spellings (`--port sim`
// and `--port=sim`), and a repeat is kept, so sim appears twice. The serial spec splits at the
// commas into address, width in bytes and format.
TEST(ProductionOptions, SerialGangLoopAndPortsOptions) {
  const ParsedOptions p =
      parse({"--port", "sim", "--port", "/dev/ttyUSB0", "--port=sim", "--serial", "0x100,4,bcd", "--serial-file",
             "next.txt", "--serial-start", "1000", "--loop", "--log-json", "chips.json", "job.cmd"});
  ASSERT_FALSE(p.error) << p.error.option;
  const BatchOptions& o = p.options;
  EXPECT_EQ(o.port, "sim");
  EXPECT_EQ(o.ports, (std::vector<std::string>{"sim", "/dev/ttyUSB0", "sim"}));
  ASSERT_TRUE(o.serial);
  EXPECT_EQ(o.serial->address, 0x100u);
  EXPECT_EQ(o.serial->width, 4);
  EXPECT_EQ(o.serial->format, SerialSpec::Format::Bcd);
  EXPECT_EQ(o.serialFile, "next.txt");
  EXPECT_EQ(o.serialStart, 1000u);
  EXPECT_TRUE(o.loop);
  EXPECT_EQ(o.logJson, "chips.json");
  // `--probe` is accepted here because `--ports` comes with it; the table below has it alone,
  // where it is an error.
  EXPECT_TRUE(parse({"--ports", "--probe"}).options.probe);
  EXPECT_FALSE(parse({"--ports"}).error);  // nothing else to run

  using Kind = OptionError::Kind;
  // `option` is the one the message is about. What `value` holds depends on `kind`: the text that
  // could not be read for BadValue, the option to add for NeedsOption, the option it clashes with
  // for Conflict.
  struct Case {
    std::vector<const char*> args;
    Kind kind;
    std::string option, value;
  };
  // `-e rem` gives a row something to run, so that its one fault is the one being tested. Among
  // the bad specs, widths 9 and 0 are refused, `hex` is no format, 0xZZ is no address and 1,2,3,4
  // has a field too many. In the `--serial-start` row the spec itself is good, so the error must
  // name the start value, not the spec.
  const std::vector<Case> cases = {
      {{"--serial", "0x100,4", "-e", "rem"}, Kind::NeedsOption, "--serial", "--serial-file"},
      {{"--serial-file", "n.txt", "-e", "rem"}, Kind::NeedsOption, "--serial-file", "--serial"},
      {{"--probe"}, Kind::NeedsOption, "--probe", "--ports"},
      {{"--serial", "0x100,9", "--serial-file", "n", "-e", "rem"}, Kind::BadValue, "--serial", "0x100,9"},
      {{"--serial", "0x100,0", "--serial-file", "n", "-e", "rem"}, Kind::BadValue, "--serial", "0x100,0"},
      {{"--serial", "12,4,hex", "--serial-file", "n", "-e", "rem"}, Kind::BadValue, "--serial", "12,4,hex"},
      {{"--serial", "0xZZ,4", "--serial-file", "n", "-e", "rem"}, Kind::BadValue, "--serial", "0xZZ,4"},
      {{"--serial", "1,2,3,4", "--serial-file", "n", "-e", "rem"}, Kind::BadValue, "--serial", "1,2,3,4"},
      {{"--serial", "1,4", "--serial-file", "n", "--serial-start", "-5", "-e", "rem"},
       Kind::BadValue,
       "--serial-start",
       "-5"},
      {{"--port", "sim", "--port", "sim", "-"}, Kind::Conflict, "-", "--port --port"},
      {{"--loop", "-"}, Kind::Conflict, "-", "--loop"},
      {{"--loop=yes", "-e", "rem"}, Kind::BadValue, "--loop", "yes"},
  };
  for (const Case& c : cases) {
    const ParsedOptions bad = parse(c.args);
    SCOPED_TRACE(c.option + " " + c.value);
    EXPECT_EQ(bad.error.kind, c.kind);
    EXPECT_EQ(bad.error.option, c.option);
    EXPECT_EQ(bad.error.value, c.value);
  }
}

// A number too large for its width must give nullopt, never its low bytes, since cut-off bytes
// would repeat the serial number of another chip.
TEST(SerialNumbers, EachFormatAndWhatDoesNotFit) {
  using F = SerialSpec::Format;
  using Bytes = std::vector<uint8_t>;
  struct Case {
    F format;
    int width;
    uint64_t number;
    std::optional<Bytes> bytes;
  };
  // 1000 is 0x03E8, hence E8 03 in little-endian order. BCD packs two digits a byte, so 12345 in 3
  // bytes gains a leading zero and becomes 01 23 45, while 9999 is the most that 2 bytes hold.
  // ASCII takes a byte for each digit and pads with '0'. Rows just inside and just outside a limit
  // stand together, such as 255 and 256 in one byte.
  const std::vector<Case> cases = {
      {F::LittleEndian, 4, 1000, Bytes{0xE8, 0x03, 0x00, 0x00}},
      {F::BigEndian, 4, 1000, Bytes{0x00, 0x00, 0x03, 0xE8}},
      {F::LittleEndian, 1, 255, Bytes{0xFF}},
      {F::LittleEndian, 1, 256, std::nullopt},
      {F::LittleEndian, 8, UINT64_MAX - 1, Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {F::Bcd, 3, 12345, Bytes{0x01, 0x23, 0x45}},
      {F::Bcd, 2, 9999, Bytes{0x99, 0x99}},
      {F::Bcd, 2, 10000, std::nullopt},
      {F::Ascii, 6, 1000, Bytes{'0', '0', '1', '0', '0', '0'}},
      {F::Ascii, 3, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " in " + std::to_string(c.width));
    // Both sides are optionals, so a row with nullopt passes only when the encoder gives no bytes
    // at all.
    EXPECT_EQ(encodeSerial({.address = 0, .width = c.width, .format = c.format}, c.number), c.bytes);
  }
}

TEST(CounterFile, StartsWhereToldThenCountsOnAndRefusesWithoutTaking) {
  ScratchDirectory dir("counter");
  const std::string file = dir.file("next.txt");
  // The callback is asked about the number on offer and decides whether it is taken; this one
  // agrees to whatever it is shown.
  auto all = [](uint64_t) { return true; };
  // The file does not exist yet, so counting begins at the start value given in the call.
  EXPECT_EQ(takeCounterNumber(file, 1000, all).number, 1000u);
  const CounterTake second = takeCounterNumber(file, 5, all);  // the start counts only once
  EXPECT_EQ(second.status, CounterTake::Status::Taken);
  EXPECT_EQ(second.number, 1001u);
  // The file holds the next number to hand out, not the last one taken: after 1000 and 1001 it
  // reads 1002.
  EXPECT_EQ(dir.read("next.txt"), "1002\n");
  // When the callback says no, the result still carries the number that was offered, but the file
  // does not move on, so the next taker is offered 1002 again.
  const CounterTake refused = takeCounterNumber(file, 1, [](uint64_t) { return false; });
  EXPECT_EQ(refused.status, CounterTake::Status::Refused);
  EXPECT_EQ(refused.number, 1002u);
  EXPECT_EQ(dir.read("next.txt"), "1002\n");
  // Nothing is left beside the file but its lock.
  std::vector<std::string> names;
  // Directory order is unspecified, hence the sort before comparing.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"next.txt", "next.txt.lock"}));

  // An empty file counts as malformed, unlike an absent one, which starts the count.
  // 18446744073709551615 is the largest uint64_t and has no successor that could be written back;
  // the last text does not fit the type at all.
  for (const char* text : {"", "12x\n", "-3\n", "18446744073709551615\n", "99999999999999999999999\n"}) {
    dir.write("bad.txt", text);
    EXPECT_EQ(takeCounterNumber(dir.file("bad.txt"), 1, all).status, CounterTake::Status::Malformed) << text;
  }
  // The link leads to a good counter file, so a taker that followed it would succeed and move the
  // count to 1003. It must fail instead and leave the target as it was.
  ASSERT_EQ(::symlink(file.c_str(), dir.file("link.txt").c_str()), 0);
  EXPECT_EQ(takeCounterNumber(dir.file("link.txt"), 1, all).status, CounterTake::Status::Failed);
  EXPECT_EQ(dir.read("next.txt"), "1002\n");
}

TEST(CounterFile, ConcurrentTakersNeverShareANumber) {
  ScratchDirectory dir("counter");
  const std::string file = dir.file("next.txt");
  // 4 processes with 4 threads of 25 takes each make 400 numbers. Threads and processes are mixed
  // because a lock that keeps processes apart need not keep the threads of one process apart.
  constexpr int kProcesses = 4, kThreads = 4, kTakes = 25;
  // Processes (each with threads of its own) write what they took to a file each.
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Each thread appends to its own vector, so the lists need no lock and the counter file is
      // the one thing the takers contend for.
      std::vector<uint64_t> got[kThreads];
      {
        // The block around the threads matters: leaving it destroys the jthreads, which joins
        // them, so `got` is complete before it is read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
          threads.emplace_back([&, t] {
            for (int i = 0; i < kTakes; ++i) {
              const CounterTake take = takeCounterNumber(file, 1, [](uint64_t) { return true; });
              // A failed take is noted as 0. Counting starts at 1, so a 0 cannot be a real number
              // and shows up as the smallest value in the parent's check.
              got[t].push_back(take.status == CounterTake::Status::Taken ? take.number : 0);
            }
          });
      }
      std::string text;
      for (const auto& g : got)
        for (uint64_t n : g) text += std::to_string(n) + "\n";
      // The child then leaves through _exit, which runs no destructors, so its copy of `dir` is
      // not torn down while the parent and the other children still use the directory.
      dir.write("took" + std::to_string(p), text);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The results are read only after the children have ended, and a child that crashed stops the
    // test here rather than showing up as lost numbers.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A multiset keeps duplicates, so its size counts the takes; copying it into a set afterwards
  // reveals whether two takers got the same number.
  std::multiset<uint64_t> taken;
  for (int p = 0; p < kProcesses; ++p) {
    std::istringstream in(dir.read("took" + std::to_string(p)));
    for (uint64_t n; in >> n;) taken.insert(n);
  }
  // 400 distinct values with 1 as the lowest and 400 as the highest can only be 1 to 400 without a
  // gap, and the file must then stand at 401.
  constexpr size_t kAll = kProcesses * kThreads * kTakes;
  ASSERT_EQ(taken.size(), kAll);
  EXPECT_EQ(std::set<uint64_t>(taken.begin(), taken.end()).size(), kAll);  // none twice
  EXPECT_EQ(*taken.begin(), 1u);
  EXPECT_EQ(*taken.rbegin(), kAll);  // none lost, no 0 for a failure
  EXPECT_EQ(dir.read("next.txt"), std::to_string(kAll + 1) + "\n");
}

TEST(Gang, NamesMarkRepeatsAndTextsFillInOrder) {
  // The first use of a name stays plain and later ones are numbered from 2. The count is kept per
  // name, so the USB port between the sims does not disturb it.
  EXPECT_EQ(gangNames({"sim", "/dev/ttyUSB0", "sim", "sim"}),
            (std::vector<std::string>{"sim", "/dev/ttyUSB0", "sim#2", "sim#3"}));
  EXPECT_EQ(withNames("%s chips: %s passed, %s failed", {"3", "2", "1"}), "3 chips: 2 passed, 1 failed");
  // A name put in is not searched again: the %s that arrives as the first name stays as text, and
  // "b" goes to the second placeholder of the original. A placeholder with no name left for it
  // stays too, as the next line shows.
  EXPECT_EQ(withNames("on %s and %s", {"%s", "b"}), "on %s and b");
  EXPECT_EQ(withNames("%s", {}), "%s");
}

TEST(RunRecordJson, OneObjectALineWithEscapesAndNulls) {
  RunRecord r;
  // Time 0 gives the fixed stamp 1970-01-01T00:00:00Z, in UTC, so the expected text does not
  // depend on the machine's clock or zone.
  r.when = 0;
  r.device = "27C256";
  // Two different numbers: `serialNumber` appears as the programmer, padded to five digits, and
  // `serial` is the number given to the chip.
  r.serialNumber = 1;
  r.loaded = {{"a\"b\\c.hex", 0x1a2b3c4d}, {"gone.bin", std::nullopt}};
  r.commands = {"load a", std::string("rem \x01\xff") + "\xd0\xb6"};
  r.serial = 1000;
  r.port = "/dev/ttyUSB0";
  r.result = RunRecord::Result::Aborted;
  EXPECT_EQ(formatRunRecordJson(r),
            "{\"time\":\"1970-01-01T00:00:00Z\",\"device\":\"27C256\",\"programmer\":\"00001\",\"files\":[{\"name\":"
            "\"a\\\"b\\\\c.hex\",\"crc32\":\"1a2b3c4d\"},{\"name\":\"gone.bin\",\"crc32\":null}],\"serial\":1000,"
            "\"lines\":[\"load a\",\"rem \\u0001?\xd0\xb6\"],\"result\":\"aborted\",\"port\":\"/dev/ttyUSB0\"}\n");
  // Absent numbers must appear as null rather than vanish, so that each JSON line has the same
  // keys.
  r.serialNumber.reset();
  r.serial.reset();
  const std::string bare = formatRunRecordJson(r);
  EXPECT_NE(bare.find("\"programmer\":null"), std::string::npos) << bare;
  EXPECT_NE(bare.find("\"serial\":null"), std::string::npos) << bare;
  // The text record gains the serial number, and the port in a gang.
  r.serial = 7;
  // The port has been set since the start, yet it is not in this line: `gang` decides whether the
  // text record shows it. The newline in the searched text proves that nothing follows the serial
  // number.
  EXPECT_NE(formatRunRecord(r).find("\tresult=aborted\tserial=7\n"), std::string::npos);
  r.gang = true;
  EXPECT_NE(formatRunRecord(r).find("\tresult=aborted\tserial=7\tport=/dev/ttyUSB0\n"), std::string::npos);
}

// A made-up /dev and /sys.
struct FakeMachine {
  // An empty regular file stands in for a device node. Names may contain a directory, as pts/0
  // does, so the parent is created first.
  void device(const std::string& name) {
    std::filesystem::create_directories((dir.path() / "dev" / name).parent_path());
    dir.write("dev/" + name, "");
  }
  // Writes the `type` file that sysfs keeps for a serial port. A type of 0 means that no UART was
  // found behind the name.
  void uart(const std::string& name, int type) {
    std::filesystem::create_directories(dir.path() / "sys/class/tty" / name);
    dir.write("sys/class/tty/" + name + "/type", std::to_string(type) + "\n");
  }
  // Lists the made-up machine's ports. The probe callback opens nothing: it notes the port it was
  // asked about and gives the same answer each time, so a test can check which ports would have
  // been probed.
  std::vector<std::string> listing(bool probe = false) {
    BatchOptions o;
    o.listPorts = true;
    o.probe = probe;
    return portListing(
        o, englishEdition(),
        [&](const std::string& port) {
          probed.push_back(port);
          return ProbeAnswer{.kind = ProbeAnswer::Kind::Programmer, .serialNumber = "00042", .firmware = "V1.0"};
        },
        dev(), dir.file("sys"));
  }
  std::string dev() const { return dir.file("dev"); }
  ScratchDirectory dir{"ports"};
  // Grows over the life of the object; a second probing listing would append to the first one's
  // entries.
  std::vector<std::string> probed;
};

TEST(PortListing, APtyOnlyMachineListsNothing) {
  FakeMachine m;
  for (const char* name :
       {"ptmx", "pts/0", "pts/1", "tty", "tty0", "tty1", "console", "ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyprintk"})
    m.device(name);
  for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS3"}) m.uart(name, 0);  // reserved, no UART
  EXPECT_EQ(m.listing(), std::vector<std::string>{});
  // Asking for a probe must not widen the search: no port is listed, so the callback is not called
  // either.
  EXPECT_EQ(m.listing(true), std::vector<std::string>{});
  EXPECT_TRUE(m.probed.empty());
}

TEST(PortListing, AdaptersByIdAndRealUartsInOrderAndOnlyDevicesProbed) {
  FakeMachine m;
  // The numbers are chosen so that plain text order would be wrong: "ttyUSB10" sorts before
  // "ttyUSB2" as text. ttyX0 fits no known kind of port and must not be listed.
  for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyS1", "ttyS10", "ttyX0"}) m.device(name);
  m.uart("ttyS0", 4);
  m.uart("ttyS1", 0);
  m.uart("ttyS10", 4);
  std::filesystem::create_directories(m.dir.path() / "dev/serial/by-id");
  // The target is relative to the link's own directory, as in a real by-id directory: two levels
  // up from dev/serial/by-id is dev.
  std::filesystem::create_symlink("../../ttyUSB2", m.dir.path() / "dev/serial/by-id/usb-Maker_Adapter_A1-if00-port0");
  std::filesystem::create_symlink("../../ttyUSB9", m.dir.path() / "dev/serial/by-id/usb-Gone-if00");  // unplugged
  const std::string d = m.dev();
  // By-id links come first, each with the device it leads to, then USB, ACM and real UART ports,
  // by number within a kind. ttyUSB2 appears twice, once through its link and once by itself;
  // ttyS1 is left out for its type 0.
  EXPECT_EQ(m.listing(),
            (std::vector<std::string>{d + "/serial/by-id/usb-Maker_Adapter_A1-if00-port0 -> " + d + "/ttyUSB2",
                                      d + "/ttyUSB2", d + "/ttyUSB10", d + "/ttyACM0", d + "/ttyS0", d + "/ttyS10"}));
  // Six lines but five probes: the by-id line leads to a device that has its own line, so the
  // answer is put there and the adapter is not asked twice. The earlier listing did not probe, so
  // `m.probed` holds this call's ports alone.
  const std::vector<std::string> probed = m.listing(true);
  ASSERT_EQ(probed.size(), 6u);
  EXPECT_EQ(probed[0].find(':'), std::string::npos) << probed[0];  // by its device
  EXPECT_EQ(probed[1], d + "/ttyUSB2: REZOZ programmer 00042, firmware V1.0");
  EXPECT_EQ(m.probed,
            (std::vector<std::string>{d + "/ttyUSB2", d + "/ttyUSB10", d + "/ttyACM0", d + "/ttyS0", d + "/ttyS10"}));
}

// An adapter whose latency timer holds answers back gets a note saying how to
// set it; one at 1 or 2 ms and a real UART get none.
TEST(PortListing, ASlowAdapterSaysHowToSetItsLatencyTimer) {
  FakeMachine m;
  for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyS0"}) m.device(name);
  m.uart("ttyS0", 4);
  // Builds the sysfs layout of a USB adapter: the tty's `device` entry is a link to the port's
  // directory, where `latency_timer` lies. Returns the resolved path of that file, which is the
  // form the note prints.
  const auto adapter = [&](const std::string& name, const char* ms) {
    const std::filesystem::path port = m.dir.path() / "sys/devices/usb1/1-1" / name;
    std::filesystem::create_directories(port);
    std::filesystem::create_directories(m.dir.path() / "sys/class/tty" / name);
    std::filesystem::create_symlink(port, m.dir.path() / "sys/class/tty" / name / "device");
    // The temporary stream is closed at the end of this statement, so the value is on disk before
    // anything reads it.
    std::ofstream(port / "latency_timer") << ms;
    return std::filesystem::canonical(port / "latency_timer").string();
  };
  const std::string slow = adapter("ttyUSB0", "16\n");
  adapter("ttyUSB1", "2\n");
  const std::string d = m.dev();
  // The two note lines follow directly after the port they belong to. The rule is built with the
  // program's own functions, so this checks where the rule is shown and for which adapter, not its
  // wording.
  EXPECT_EQ(m.listing(), (std::vector<std::string>{
                             d + "/ttyUSB0",
                             "  its adapter holds each answer 16 ms; to make that 1 ms, as root: echo 1 > " + slow,
                             "  and for good, a line in /etc/udev/rules.d/99-rezoz-serial.rules: " +
                                 latencyTimerUdevRule(*readLatencyTimer(d + "/ttyUSB0", m.dir.file("sys"))),
                             d + "/ttyUSB1",
                             d + "/ttyS0",
                         }));
}

// A probe leaves alone a port another program holds: opened exclusively or
// locked, as the link opens it.
TEST(PortListing, APortAnotherProgramHoldsIsSeenAsHeld) {
  // A pseudo-terminal serves as the port. The slave side cannot be opened until grantpt and
  // unlockpt have been called on the master, and O_NOCTTY keeps it from becoming the test's
  // controlling terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  EXPECT_FALSE(portHeldElsewhere(slave));
  {
    std::string reason;
    // The port is held while `held` lives; the end of the block lets it go before the lock is
    // tried on its own.
    auto held = openTermiosPort(slave, reason);
    ASSERT_TRUE(held) << reason;
    EXPECT_TRUE(portHeldElsewhere(slave));
  }
  const int other = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  // A flock belongs to the open file, not to the process, so a second open in this same process
  // meets the lock just as another program would.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_TRUE(portHeldElsewhere(slave));
  ::close(other);
  // Closing the descriptor dropped the lock, so the port counts as free again.
  EXPECT_FALSE(portHeldElsewhere(slave));
  ::close(master);
}

// The probe through the real serial path: rezoz-sim on a pseudo-terminal
// that a made-up /dev shows as a USB adapter.
TEST(PortListing, AProbeFindsRezozSimWithItsSerialAndFirmware) {
  ScratchDirectory dir("probe");
  int pipeEnds[2];
  // The pipe becomes the simulator's standard output, on which it announces the name of its
  // pseudo-terminal.
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t simPid = ::fork();
  if (simPid == 0) {
    ::dup2(pipeEnds[1], 1);
    const std::string sim = std::string(REZOZ_BINARY_DIR) + "/tools/rezoz-sim";
    ::execl(sim.c_str(), sim.c_str(), "--idle-exit", "20", "--serial", "4242", "--firmware", "V3.1 bench",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string pty;
  // Reads a byte at a time so as to stop right after the first line. The parent has closed its own
  // writing end, so if the simulator dies early the read returns 0 and the loop ends instead of
  // waiting forever.
  for (char c; pty.find('\n') == std::string::npos && ::read(pipeEnds[0], &c, 1) == 1;) pty.push_back(c);
  ::close(pipeEnds[0]);
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  pty.resize(pty.find('\n'));
  std::filesystem::create_directories(dir.path() / "dev");
  // The listing goes by names in /dev, so the link gives the pseudo-terminal a name it recognises,
  // while opening it reaches the simulator.
  std::filesystem::create_symlink(pty, dir.path() / "dev/ttyUSB0");
  BatchOptions o;
  o.listPorts = o.probe = true;
  o.baud = 115200;
  const BatchEnvironment env{.programPath = dir.file("rezoz-batch")};
  const std::vector<std::string> lines = portListing(
      o, englishEdition(), [&](const std::string& port) { return probePort(port, o, englishEdition(), env); },
      dir.file("dev"), dir.file("sys"));
  // The serial number 4242 is shown with five digits, and the line carries the name from the
  // made-up /dev, not that of the pseudo-terminal.
  EXPECT_EQ(lines, std::vector<std::string>{dir.file("dev/ttyUSB0") + ": REZOZ programmer 04242, firmware V3.1 bench"});
  ::kill(simPid, SIGTERM);
  ::waitpid(simPid, nullptr, 0);
}

// What `run` writes to the descriptor it is given, run in a child that
// cannot open a mode-0 file: root may open any, so the child drops to nobody.
std::string deniedChild(const std::function<void(int fd)>& run) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    // The group must go first: once the user id is dropped, the process may no longer change its
    // group. If either call fails the child exits without writing, and the caller sees an empty
    // text.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
    run(pipeEnds[1]);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string got;
  char buf[256];
  // Reads until the child's end of the pipe closes and only then waits for the child; the other
  // way round, a child with more output than the pipe holds would block and never exit.
  for (ssize_t n; (n = ::read(pipeEnds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  ::waitpid(pid, nullptr, 0);
  return got;
}

// The message names the group that may open the port, in both editions and
// to the full-screen programs' opener as well.
TEST(PortPermission, ADeniedPortNamesItsGroup) {
  ScratchDirectory dir("perm");
  const std::string port = dir.file("ttyUSB0");
  dir.write("ttyUSB0", "");
  // Mode 0 refuses even the file's owner. The directory is then set to 0755 so that a child
  // running as nobody can reach the file and is turned away by the file's mode, not on the way to
  // it.
  ASSERT_EQ(::chmod(port.c_str(), 0), 0);
  ::chmod(dir.str().c_str(), 0755);
  // The group is looked up because it depends on who runs the tests.
  const std::string group = groupOfPath(port);
  ASSERT_FALSE(group.empty());
  const std::string denied = "Permission denied; " + port + " belongs to group " + group;
  EXPECT_EQ(permissionDeniedReason(port), denied);
  EXPECT_EQ(deniedChild([&](int fd) {
              std::string reason;
              openTermiosPort(port, reason);
              (void)!::write(fd, reason.data(), reason.size());
            }),
            denied);
  // This opener reports the reason and the group separately, so both are joined with a bar to pass
  // through the one pipe. The lambda stands in for the lookup of port names and returns the test's
  // port whatever it is asked for.
  EXPECT_EQ(deniedChild([&](int fd) {
              PortOpener::Failure failure;
              DevicePortOpener({}, [&](const char*) { return port.c_str(); }).open(0, failure);
              const std::string text = failure.reason + "|" + failure.group;
              (void)!::write(fd, text.data(), text.size());
            }),
            "Permission denied|" + group);
  // The whole program this time, once in each language. Its standard error is turned into the pipe
  // before the exec, which keeps open descriptors, so `err` is just what a user would see.
  for (const bool russian : {false, true}) {
    const std::string err = deniedChild([&](int fd) {
      ::dup2(fd, 2);
      const std::string batch = std::string(REZOZ_BINARY_DIR) + "/rezoz-batch";
      ::execl(batch.c_str(), batch.c_str(), russian ? "--ru" : "--yes", "--port", port.c_str(), "-e", "check",
              static_cast<char*>(nullptr));
    });
    // The port is opened by the line that needs it. The Russian link texts
    // write a Latin p for the Cyrillic one.
    EXPECT_EQ(err, russian ? "error: Нет пpава доступа; " + port + " пpинадлежит гpуппе " + group + "\n"
                           : "error: " + denied + "\n");
  }
}

}  // namespace
}  // namespace rz
