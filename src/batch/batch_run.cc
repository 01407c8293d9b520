#include "batch/batch_run.h"
#include "batch/batch_vectors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <istream>
#include <vector>

#include "batch/device_listing.h"
#include "batch/line_ui.h"
#include "batch/production.h"
#include "batch/programmer_connection.h"
#include "batch/run_record.h"
#include "buffer/buffer_store.h"
#include "buffer/file_stream.h"
#include "buffer/image_files.h"
#include "core/ascii_case.h"
#include "core/configuration.h"
#include "core/device_family.h"
#include "core/device_state.h"
#include "core/device_table.h"
#include "core/settings.h"
#include "link/link.h"
#include "logic/logic_devices.h"
#include "logic/pal_editor.h"
#include "logic/plm_editor.h"
#include "ops/command_file.h"
#include "ops/device_setup.h"
#include "ops/device_stack.h"
#include "ops/logic_bridge.h"
#include "ops/operations.h"
#include "ops/parameters.h"
#include "platform/codepage.h"
#include "platform/counter_file.h"
#include "platform/fs_posix.h"
#include "platform/host.h"
#include "platform/pty.h"
#include "platform/terminal.h"
#include "platform/terminal_clock.h"
#include "platform/wakeup_fds.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "texts/batch_texts.h"
#include "texts/edition.h"

#ifndef REZOZ_VERSION
#define REZOZ_VERSION "0"
#endif

namespace rz {
namespace {

// The extension of a file name, without its dot.
std::string_view extensionOf(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a directory: "v1.2/image" has no extension,
  // "v1.2/image.hex" has "hex".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return name.substr(dot + 1);
}

// The address bytes an S-record name asks for (at least; wider when the
// range needs it), or 0 for any other name.
int srecAddressBytes(std::string_view extension) {
  if (equalsIgnoringCase(extension, "s19") || equalsIgnoringCase(extension, "srec")) return 2;
  if (equalsIgnoringCase(extension, "s28")) return 3;
  if (equalsIgnoringCase(extension, "s37")) return 4;
  return 0;
}

std::string withTwoNames(const char* text, std::string_view first, std::string_view second) {
  return textWithName(textWithName(text, first), second);
}

class BatchRun final : public CommandFileHost {
 public:
  BatchRun(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env);
  ~BatchRun() override;
  int run();
  // Opens the port, asks who answers there and lets the port go.
  ProbeAnswer probe();

  // ---- CommandFileHost ------------------------------------------------------
  void selectDevice(int index) override;
  void changed(Change what, std::string_view file) override;
  int loadSave(ImageFiles& files, int32_t start, int32_t end, const std::string& name, const char* mode,
               bool hex) override;
  int programmerNeeded() override;

 private:
  const DeviceRecord& row() const { return deviceTable()[static_cast<size_t>(currentIndex_)]; }
  bool stopped() const { return stop_.load(); }
  void readDataFiles();
  // The data files, the line speed of --baud and the current device.
  void setUpDevice();
  int16_t runSource(CommandFile& interpreter, FileStream& source);
  // Ends a run that could not start: its line, the record, status 2.
  int setUpFailed(const std::string& text);
  // Appends the run's line to the log, if one was asked for; false when it
  // could not be written (after saying so).
  bool record(RunRecord::Result result);
  // Before the first write line: the chip's serial number from the serial
  // file into the buffer. False when the run is to be aborted (said why).
  bool putSerialBefore(std::string_view line);
  bool openLog(const std::optional<std::string>& name, int& fd);

  const BatchOptions& o_;
  const Edition& edition_;
  const BatchTexts& texts_;
  const BatchEnvironment env_;
  const std::atomic<bool> never_{false};
  const std::atomic<bool>& stop_;
  LineOutput out_;
  LineOutput diagnostics_;  // set-up failures, on the error stream
  Settings settings_;
  DeviceState dev_;
  int currentIndex_ = 0;
  LineUi ui_;
  WakeupDescriptors wakeups_;
  TerminalClock clock_;
  LinePace pace_;
  ProgrammerSim sim_;
  DevicePortOpener ports_;
  DeviceStack stack_;
  Link& link_;
  BufferStore& buffer_;
  ImageFiles& files_;
  ParamStore& params_;
  Operations& ops_;
  LineWindow window_;
  ProgrammerConnection programmer_;
  bool portFailed_ = false;                // a line needed the programmer and its port could not be opened
  std::vector<std::string> pendingLoads_;  // by the line being run
  RunRecord record_;
  int logFd_ = -1;
  int jsonFd_ = -1;
  bool serialDone_ = false;
};

BatchRun::BatchRun(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env)
    : o_(options),
      edition_(edition),
      texts_(*edition.batch),
      env_(env),
      stop_(env.stop != nullptr ? *env.stop : never_),
      out_(env.out, env.err, edition.codePage, env.progressBar),
      diagnostics_(env.err, env.err, edition.codePage, false),
      ui_(out_, settings_, texts_, options.yes, stop_),
      clock_(-1, &wakeups_),
      sim_(deviceTableResolver()),
      ports_(simPortFactory(sim_, &pace_),
             [this](const char* name) -> const char* {
               // --port stands for every COM port.
               if (o_.port && std::strncmp(name, "REZOZ_COM", 9) == 0) return o_.port->c_str();
               return std::getenv(name);
             }),
      stack_(settings_, dev_, clock_, ports_, ui_, edition, [this]() -> const DeviceRecord& { return row(); }),
      link_(stack_.link),
      buffer_(stack_.buffer),
      files_(stack_.files),
      params_(stack_.params),
      ops_(stack_.ops),
      window_(out_),
      programmer_(link_) {
  out_.setSink(env.sink);
  diagnostics_.setSink(env.sink);
  link_.driver().setWakeups(&wakeups_);
  pace_.wakeThrough(&clock_);
  sim_.setSocketHint([this] { return std::string(dev_.dev_name != nullptr ? dev_.dev_name : ""); });
  link_.setCancelCheck([this] { return stopped(); });
  files_.set_open_failure_text(texts_.cantOpen);
}

BatchRun::~BatchRun() {
  buffer_.buf_release();
  pace_.wakeThrough(nullptr);
  files::closeDescriptor(logFd_);
  files::closeDescriptor(jsonFd_);
}

void BatchRun::readDataFiles() {
  const size_t slash = env_.programPath.find_last_of('/');
  // The slash stays in the directory: "/opt/rz/rezoz-batch" gives "/opt/rz/". A program path
  // without a slash names no directory, so the running program is asked for its own.
  const std::string dir =
      slash == std::string::npos ? runningProgramDirectory() : env_.programPath.substr(0, slash + 1);
  if (FileStream cfg = open_in_program_dir("rezoz.cfg", dir)) {
    uint8_t bytes[kConfigFileSize];
    const size_t n = cfg.read(bytes, sizeof bytes);
    std::string device;
    if (decodeConfiguration(bytes, n, settings_, device) == 0) {
      // A device name the table does not know leaves the index at 0, the first row. The settings
      // are decoded either way.
      if (auto index = findDeviceByName(device.c_str())) currentIndex_ = *index;
    }
  }
  if (FileStream par = open_in_program_dir("rezoz.par", dir)) {
    FileStreamBuf buf(par);
    std::istream in(&buf);
    // The result is not looked at: a parameter file with a wrong header does not stop the run.
    params_.param_base_load(in, false);
  }
}

void BatchRun::setUpDevice() {
  readDataFiles();
  if (o_.baud) {
    // The BIOS service runs at 9600 baud only: another speed drives the port directly.
    settings_.link_speed_code = static_cast<uint16_t>(*speedCodeOf(*o_.baud));
    settings_.link_bios_mode = 0;
  }
  selectDevice(currentIndex_);
}

// The index has to be stored first, because row() reads it, both here and through the callback
// given to stack_. It is used unchecked, so it must be a valid row of the device table.
void BatchRun::selectDevice(int index) {
  currentIndex_ = index;
  device_setup(row(), dev_, settings_, buffer_, ui_, *edition_.ops, &stack_.logic);
}

void BatchRun::changed(Change what, std::string_view file) {
  // The files a line loaded, for the record once the line went through.
  if ((what == Change::Loaded || what == Change::Data) && !file.empty()) pendingLoads_.emplace_back(file);
}

int BatchRun::loadSave(ImageFiles& files, int32_t start, int32_t end, const std::string& name, const char* mode, bool) {
  if (mode[0] == 'r') {
    // Damaged records are a HEX file's format error, not a binary image.
    const bool hex =
        o_.format == FileFormat::Hex || (o_.format == FileFormat::Auto && image_content(name) != ImageContent::Binary);
    return files.file_load_save(start, end, name, mode, hex, false, false);
  }
  const std::string_view extension = extensionOf(name);
  const int addressBytes = srecAddressBytes(extension);
  if (o_.format != FileFormat::Binary && addressBytes != 0 && dev_.family().imageFiles())
    return files.save_srec_file(start, end, name, addressBytes);
  const bool hex =
      o_.format == FileFormat::Hex ||
      (o_.format == FileFormat::Auto && (equalsIgnoringCase(extension, "hex") || equalsIgnoringCase(extension, "ihx")));
  return files.file_load_save(start, end, name, mode, hex, false);
}

int BatchRun::programmerNeeded() {
  if (std::optional<std::string> failure = programmer_.ready()) {
    diagnostics_.error(*failure);
    portFailed_ = true;
    return -1;
  }
  return 0;
}

int16_t BatchRun::runSource(CommandFile& interpreter, FileStream& source) {
  CommandLineReader reader(source);
  std::string piece;
  while (!stopped() && reader.next(piece)) {
    if (piece.find_first_not_of(" \t") == std::string::npos) continue;  // a blank line, not shown
    record_.commands.push_back(piece);
    if (!putSerialBefore(piece)) return -1;
    window_.expectEcho(piece);
    pendingLoads_.clear();
    if (isVectorsLine(piece)) {
      std::string shown(piece);
      for (char& c : shown) c = asciiLower(c);  // as the interpreter echoes its lines
      window_.line(shown);
      const int16_t result = programmerNeeded() != 0 ? -1 : runVectorsLine(ops_, stack_.logic, ui_, texts_);
      out_.flush();
      if (result != 0) return -1;
      continue;
    }
    const int16_t result = interpreter.execute(piece);
    // What the line said is out before the next one is read (a script may be
    // waiting for it on the other side of standard input).
    out_.flush();
    if (result != 0) return -1;
    // The files' CRCs are for the log.
    if (logFd_ >= 0)
      for (const std::string& name : pendingLoads_) record_.loaded.push_back({name, fileCrc32(name)});
  }
  if (stopped()) return -1;
  if (reader.failed()) {
    // A file that cannot be read to its end has not run to its end.
    link_.report_file_error(kReadFileError);
    return -1;
  }
  return 0;
}

bool BatchRun::putSerialBefore(std::string_view line) {
  if (!o_.serial || serialDone_) return true;
  const size_t first = line.find_first_not_of(" \t");
  const std::string_view rest = line.substr(first);
  if (!equalsIgnoringCase(rest.substr(0, rest.find_first_of(" \t")), "write")) return true;
  serialDone_ = true;
  const SerialSpec& spec = *o_.serial;
  if (uint64_t{spec.address} + static_cast<uint64_t>(spec.width) > dev_.dev_size) {
    out_.error(withNames(texts_.serialOutside, {std::to_string(spec.address), std::to_string(dev_.dev_size)}));
    return false;
  }
  const CounterTake take = takeCounterNumber(*o_.serialFile, o_.serialStart.value_or(1),
                                             [&](uint64_t n) { return encodeSerial(spec, n).has_value(); });
  switch (take.status) {
    case CounterTake::Status::Taken:
      break;
    case CounterTake::Status::Refused:
      out_.error(withNames(texts_.serialTooWide, {std::to_string(take.number), std::to_string(spec.width)}));
      return false;
    case CounterTake::Status::Malformed:
      out_.error(textWithName(texts_.serialFileBad, *o_.serialFile));
      return false;
    case CounterTake::Status::Failed:
      out_.error(withTwoNames(texts_.serialFileFailed, *o_.serialFile, take.reason));
      return false;
  }
  // Taken is given: the record says which chip got it, however it ends.
  record_.serial = take.number;
  out_.text(withNames(texts_.serialTaken, {std::to_string(take.number)}));
  const std::vector<uint8_t> bytes = *encodeSerial(spec, take.number);
  const auto start = static_cast<int32_t>(spec.address);
  uint16_t n = 0;
  int at = 0;
  int state = buffer_.buf_put_begin(start, start + spec.width, static_cast<uint32_t>(spec.width), n);
  while (state == 0) {
    std::copy_n(bytes.begin() + at, n, buffer_.workArea());
    at += n;
    state = buffer_.buf_put_next(n);
  }
  return state == -1 && at == spec.width;
}

bool BatchRun::openLog(const std::optional<std::string>& name, int& fd) {
  if (!name) return true;
  fd = files::openAppendOnly(*name);
  if (fd >= 0) return true;
  diagnostics_.error(withTwoNames(texts_.cantOpen, *name, std::strerror(errno)));
  return false;
}

ProbeAnswer BatchRun::probe() {
  setUpDevice();
  link_.driver().link_port_init();
  ProbeAnswer answer;
  if (auto text = link_.takePortError()) {
    answer.kind = ProbeAnswer::Kind::CannotOpen;
    answer.error = *text;
    return answer;
  }
  CellScreen menuBar;
  link_.detect_programmer(menuBar);
  const ProgrammerIdent& id = link_.ident();
  if (!id.detected) return answer;
  char serial[8];
  std::snprintf(serial, sizeof serial, "%05u", static_cast<unsigned>(id.serialNumber()));
  answer.kind = ProbeAnswer::Kind::Programmer;
  answer.serialNumber = serial;
  answer.firmware = id.firmwareText();
  return answer;
}

bool BatchRun::record(RunRecord::Result result) {
  if (logFd_ < 0 && jsonFd_ < 0) return true;
  record_.when = std::time(nullptr);
  record_.device = dev_.dev_name != nullptr ? dev_.dev_name : row().name;
  const ProgrammerIdent& id = link_.ident();
  if (id.detected) record_.serialNumber = id.serialNumber();
  record_.result = result;
  record_.gang = env_.gang;
  record_.port = env_.gang ? env_.portName : o_.port.value_or(ports_.devicePath(settings_.link_port));
  bool written = true;
  if (logFd_ >= 0 && !files::writeAll(logFd_, formatRunRecord(record_))) {
    diagnostics_.error(withTwoNames(texts_.logFailed, *o_.log, std::strerror(errno)));
    written = false;
  }
  if (jsonFd_ >= 0 && !files::writeAll(jsonFd_, formatRunRecordJson(record_))) {
    diagnostics_.error(withTwoNames(texts_.logFailed, *o_.logJson, std::strerror(errno)));
    written = false;
  }
  return written;
}

// The result of record() is dropped because the status is an error already; record() itself has
// told of a failed write.
int BatchRun::setUpFailed(const std::string& text) {
  diagnostics_.error(text);
  record(RunRecord::Result::Error);
  return kBatchUsage;
}

int BatchRun::run() {
  if (!openLog(o_.log, logFd_) || !openLog(o_.logJson, jsonFd_)) return kBatchUsage;
  // The lines: those of -e, then the file's.
  std::string given;
  for (const std::string& line : o_.lines) given += line + '\n';
  FileStream lines(given.empty() ? nullptr : files::openMemoryReader(given.data(), given.size()));
  FileStream file;
  if (o_.file) {
    // Standard input runs each line as it comes (a terminal, a controlling script).
    file = *o_.file == "-" ? FileStream::by_lines(files::openStandardInput()) : FileStream::open(*o_.file, "rb");
    if (!file) return setUpFailed(withTwoNames(texts_.cantOpen, *o_.file, std::strerror(errno)));
  }

  setUpDevice();

  CommandFile interpreter({ops_, files_, dev_, settings_, link_, *edition_.ops}, window_, *this);
  interpreter.start();
  int16_t result = lines ? runSource(interpreter, lines) : 0;
  if (result == 0 && file) result = runSource(interpreter, file);
  interpreter.finish(result);
  if (stopped()) {
    out_.text(texts_.interrupted);
    record(RunRecord::Result::Interrupted);
    return kBatchAborted;
  }
  if (portFailed_) {
    record(RunRecord::Result::Error);
    return kBatchUsage;
  }
  // A chip without its production record has not gone through.
  const bool recorded = record(result == 0 ? RunRecord::Result::Ok : RunRecord::Result::Aborted);
  return result == 0 && recorded ? kBatchDone : kBatchAborted;
}

void printUsageError(const OptionError& e, const BatchTexts& t, LineOutput& out) {
  using Kind = OptionError::Kind;
  switch (e.kind) {
    case Kind::UnknownOption:
      out.error(textWithName(t.unknownOption, e.option));
      break;
    case Kind::MissingValue:
      out.error(textWithName(t.missingValue, e.option));
      break;
    case Kind::BadValue:
      out.error(withTwoNames(t.badValue, e.option, e.value));
      break;
    case Kind::SecondFile:
      out.error(textWithName(t.secondFile, e.option));
      break;
    case Kind::NothingToRun:
      out.error(t.nothingToRun);
      break;
    case Kind::NeedsOption:
      out.error(withTwoNames(t.needsOption, e.option, e.value));
      break;
    case Kind::Conflict:
      out.error(withTwoNames(t.conflict, e.option, e.value));
      break;
    case Kind::None:
      return;
  }
  out.text(t.tryHelp);
}

}  // namespace

ProbeAnswer probePort(const std::string& port, const BatchOptions& options, const Edition& edition,
                      const BatchEnvironment& env) {
  BatchOptions own = options;
  own.port = port;
  // What the probe would say about the chip is not the listing's.
  struct : LineSink {
    void line(std::FILE*, std::string_view) override {}
    void bar(std::string_view) override {}
  } discard;
  BatchEnvironment quiet = env;
  quiet.sink = &discard;
  return BatchRun(own, edition, quiet).probe();
}

int runBatch(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env) {
  const BatchTexts& t = *edition.batch;
  LineOutput out(env.out, env.err, edition.codePage, false);
  if (options.help) {
    std::string_view usage = t.usage;
    for (size_t end; (end = usage.find('\n')) != std::string_view::npos; usage.remove_prefix(end + 1))
      out.text(usage.substr(0, end));
    return kBatchDone;
  }
  if (options.version) {
    std::fputs("rezoz-batch (REZOZ for Linux) " REZOZ_VERSION "\n", env.out);
    return kBatchDone;
  }
  if (options.list) {
    const std::vector<std::string> lines = deviceListing(options.pattern);
    for (const std::string& line : lines) out.text(line);
    if (lines.empty()) out.error(textWithName(t.noDevices, options.pattern));
    return lines.empty() ? kBatchAborted : kBatchDone;
  }
  if (options.listPorts) {
    const std::vector<std::string> lines =
        portListing(options, edition, [&](const std::string& port) { return probePort(port, options, edition, env); });
    for (const std::string& line : lines) out.userText(line);
    if (lines.empty()) out.error(t.noPorts);
    return lines.empty() ? kBatchAborted : kBatchDone;
  }
  return runProduction(options, edition, env, [&](const BatchOptions& own, const BatchEnvironment& ownEnv) {
    return BatchRun(own, edition, ownEnv).run();
  });
}

int batchMain(int argc, char** argv) {
  prepareProcess();
  // Output to a file or a pipe goes in large blocks (a compare can list
  // millions of lines); a terminal keeps its lines as they come.
  static char outputBuffer[1 << 16];
  if (!Terminal::isTerminal(1)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  const ParsedOptions parsed = parseOptions(std::span<const char* const>(
      const_cast<const char* const*>(argv) + (argc > 0 ? 1 : 0), static_cast<size_t>(argc > 0 ? argc - 1 : 0)));
  const Edition& edition = parsed.options.russian ? russianEdition() : englishEdition();
  if (parsed.error) {
    LineOutput err(stderr, stderr, edition.codePage, false);
    printUsageError(parsed.error, *edition.batch, err);
    return kBatchUsage;
  }
  std::atomic<bool> stop{false};
  // A dropped terminal or session (SIGHUP) and a reader that went away
  // (SIGPIPE, `| head`) end the run as Ctrl-C does: the port released, the
  // record written.
  stopOnTermination(stop, true);
  BatchEnvironment env{.programPath = argc > 0 && argv[0] != nullptr ? argv[0] : "rezoz-batch",
                       .progressBar = Terminal::isTerminal(2),
                       .stop = &stop};
  return runBatch(parsed.options, edition, env);
}

}  // namespace rz
