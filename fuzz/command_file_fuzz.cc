// Command files as Execute runs them, on the simulated programmer or with no
// programmer at all: whatever the file holds, the run ends with 0 at its end
// or -1 aborted; its window opens and finishes once with the matching line;
// the lines it echoes are the file's non-blank pieces of at most 59
// characters, in lower case and in order, all of them when it ran to its end; every progress
// window is closed; and no transfer reaches beyond the device's buffer.
//
// Input: 4 steering bytes, then the command file.
//   0    bit 0 the simulated programmer is attached; bit 1 an unseekable
//        stream (a pipe); bit 2 reads fail from [1] bytes before the end of
//        the file on; bit 3 HEX as the default file format
//   1    see bit 2
//   2-3  the device at the start, among the memory devices of at most 128 KB
// A '/' in the file reads as '_', so that every file it names lies in the
// scratch directory, which is emptied after each run. Devices a "set type"
// names beyond 128 KB are not set up (the run goes on with the last one), and
// Esc ends the transfers after about ten devices' worth, so that a run stays
// short.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "buffer/image_files.h"
#include "core/ascii_case.h"
#include "core/device_family.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "link/link.h"
#include "ops/command_file.h"
#include "ops/device_setup.h"
#include "ops/operations.h"
#include "ops/parameters.h"
#include "platform/serial.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "testing/scratch_directory.h"
#include "texts/buffer_texts.h"
#include "texts/link_texts.h"
#include "texts/ops_texts.h"
#include "texts/params_texts.h"

namespace {

using rz::fuzz::MemoryFile;
using rz::fuzz::Steering;

constexpr uint32_t kLargestDevice = 128 * 1024;

bool small(const rz::DeviceRecord& row) {
  return rz::deviceFamily(row).memoryImage() && row.imageSize > 0 && row.imageSize <= kLargestDevice;
}

std::vector<int> smallDevices() {
  std::vector<int> rows;
  const auto table = rz::deviceTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (small(table[i])) rows.push_back(static_cast<int>(i));
  return rows;
}

// The pieces the interpreter must see, read here on their own: up to a
// newline (a CR before it dropped), at most 59 characters, cut at a NUL; the
// file ends at a Ctrl-Z. Only those with a word are echoed.
std::vector<std::string> expectedLines(std::string_view text) {
  std::vector<std::string> lines;
  if (const size_t z = text.find('\x1a'); z != std::string_view::npos) text = text.substr(0, z);
  size_t i = 0;
  while (i < text.size()) {
    std::string piece;
    while (i < text.size() && piece.size() < rz::CommandLineReader::kPiece) {
      if (text[i] == '\n') {
        ++i;
        break;
      }
      if (text.substr(i, 2) == "\r\n") {
        i += 2;
        break;
      }
      piece.push_back(text[i++]);
    }
    piece = piece.substr(0, piece.find('\0'));
    for (char& c : piece) c = rz::asciiLower(c);  // echoed in lower case
    if (piece.find_first_not_of(" \t") != std::string::npos) lines.push_back(piece);
  }
  return lines;
}

class NoPorts : public rz::PortOpener {
 public:
  std::unique_ptr<rz::SerialPort> open(int, Failure& error) override {
    error = {"none", "no programmer", {}};
    return nullptr;
  }
};

struct Rig : rz::CommandFileWindow, rz::CommandFileHost {
  explicit Rig(bool programmer) : ports(programmer ? static_cast<rz::PortOpener&>(simPorts) : noPorts) {
    link.setParameterBlockBuilder([this](uint8_t* out) {
      return params.build_parameter_block(std::span<uint8_t, rz::kParamBlockSize>(out, rz::kParamBlockSize), dev,
                                          {.parameterKey = row().parameterKey, .pldType = -1, .switchFuseLayout = {}});
    });
    link.driver().link_port_init();
  }
  const rz::DeviceRecord& row() const { return rz::deviceTable()[static_cast<size_t>(index)]; }

  // CommandFileWindow.
  void open(std::string_view) override { ++opened; }
  void line(std::string_view text) override {
    if (!files.last_load_note().empty() && text == files.last_load_note()) return;  // a load's note
    RZ_FUZZ_CHECK(text.size() <= rz::CommandLineReader::kPiece);
    echoed.emplace_back(text);
  }
  void error(std::string_view text) override { RZ_FUZZ_CHECK(!text.empty()); }
  void finish(std::string_view result, std::string_view) override {
    ++finished;
    ending = result;
  }
  // CommandFileHost.
  void selectDevice(int i) override {
    RZ_FUZZ_CHECK(i >= 0 && static_cast<size_t>(i) < rz::deviceTable().size());
    if (!small(rz::deviceTable()[static_cast<size_t>(i)])) return;
    index = i;
    rz::device_setup(row(), dev, settings, buffer, ui, rz::kOpsTextsEn);
  }
  void changed(Change, std::string_view) override {}

  int index = 0;
  rz::ProgrammerSim sim{rz::deviceTableResolver()};
  rz::SimPortOpener simPorts{sim};
  NoPorts noPorts;
  rz::PortOpener& ports;
  rz::FakeClock clock;
  rz::Settings settings;
  rz::DeviceState dev;
  rz::RecordingUi ui;
  rz::Link link{settings, clock, ports, ui, rz::kLinkTextsEn, dev};
  rz::BufferStore buffer{dev, settings, link, "."};
  rz::ImageFiles files{buffer, dev, settings, ui, link, rz::kBufferTextsEn};
  rz::ParamStore params{rz::kParamsTextsEn, ui};
  rz::Operations ops{
      ui, link, buffer, dev, settings, rz::kOpsTextsEn, rz::kLinkTextsEn, [this]() -> const rz::DeviceRecord& {
        return row();
      }};
  int opened = 0, finished = 0;
  std::string ending;
  std::vector<std::string> echoed;
};

void emptyDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The files a run writes go here, and nowhere else.
  static const rz::ScratchDirectory scratch("rezoz-fuzz-cmd", rz::ScratchDirectory::Enter::Yes);
  static const std::vector<int> devices = smallDevices();

  Steering in(data, size);
  const uint8_t flags = in.byte();
  const uint8_t fail_before_end = in.byte();
  const uint16_t pick = in.word();
  std::string text(reinterpret_cast<const char*>(in.rest()), in.rest_size());
  for (char& c : text)
    if (c == '/') c = '_';

  {
    Rig rig((flags & 1) != 0);
    rig.settings.defaultFormat = (flags >> 3) & 1;
    // The user presses Esc once some ten devices' worth has been moved, so
    // that a file of many reads still ends soon.
    rig.ui.escAfterUpdates = 1000;
    rig.selectDevice(devices[pick % devices.size()]);
    MemoryFile file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    MemoryFile::Shape shape;
    shape.seekable = (flags & 2) == 0;
    if (flags & 4) shape.fail_after = std::max(0L, static_cast<long>(text.size()) - fail_before_end);
    rz::FileStream stream(file.open(shape));
    RZ_FUZZ_CHECK(static_cast<bool>(stream));

    rz::CommandFile run({rig.ops, rig.files, rig.dev, rig.settings, rig.link, rz::kOpsTextsEn}, rig, rig);
    const int r = run.run_command_file(&stream);
    RZ_FUZZ_CHECK(r == 0 || r == -1);
    RZ_FUZZ_CHECK(rig.opened == 1 && rig.finished == 1);
    RZ_FUZZ_CHECK(rig.ending == (r == 0 ? rz::kOpsTextsEn.endOfFile : rz::kOpsTextsEn.commandFileAborted));
    RZ_FUZZ_CHECK(rig.ui.progressWindows() == 0);
    RZ_FUZZ_CHECK(!rig.buffer.swapOpen());
    RZ_FUZZ_CHECK(rig.settings.noConfirmation <= 1);

    const std::vector<std::string> expected = expectedLines(text);
    RZ_FUZZ_CHECK(rig.echoed.size() <= expected.size());
    for (size_t i = 0; i < rig.echoed.size(); ++i) RZ_FUZZ_CHECK(rig.echoed[i] == expected[i]);
    if (r == 0) RZ_FUZZ_CHECK(rig.echoed.size() == expected.size());
    stream.close();
  }
  emptyDirectory(scratch.path());
  return 0;
}
