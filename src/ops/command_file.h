// Command files: text files of device commands run line by line without
// further dialogue (choose a device, set a range, load or save a file, read,
// program, check, compare, erase, protect, identify). The first failing line
// ends the run.
//
// Keywords and numbers are matched without regard to case; file names and
// device names are taken as written, so "load Image.HEX" opens Image.HEX.
// What the run shows of a line (its echo, "Bad command:%s", "Unknown type:
// %s") is in lower case all the same.
//
// The interpreter needs no screen: what it shows goes to a CommandFileWindow
// (the full-screen program's " Command File " window, or plain lines), what
// the operations show to their OpsUi, and what it changes for the rest of the
// program (the current device, the buffer behind the window) to its
// CommandFileHost.
//
// Wiring:
//   CommandFile run({ops, files, dev, settings, errors, texts}, window, host);
//   run.run_command_file(&file);        // 0 at the end of the file, -1 aborted
// A runner that has lines of its own feeds them in between:
//   run.start(); run.execute(line) ...; run.finish(result);
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rz {

struct DeviceState;
struct OpsTexts;
struct Settings;
class FileErrorReporter;
class FileStream;
class ImageFiles;
class Operations;

// What a command-file run shows of itself.
class CommandFileWindow {
 public:
  virtual ~CommandFileWindow() = default;
  virtual void open(std::string_view title) = 0;
  // The next line of the window (a window that is full scrolls up first).
  virtual void line(std::string_view text) = 0;
  // A failure the interpreter itself found (a bad line, an unknown device).
  virtual void error(std::string_view text) = 0;
  // The run's last line, the result and then the prompt; a window that waits
  // for a key does so, then closes.
  virtual void finish(std::string_view result, std::string_view prompt) = 0;
};

// What a run changes for the program around it.
class CommandFileHost {
 public:
  enum class Change {
    Data,    // the buffer or its side images (from the key file named)
    Loaded,  // the buffer, from the file named
    Read,    // the buffer, from the chip
    Device,  // the current device
  };
  virtual ~CommandFileHost() = default;
  // Makes row `index` of the device table the current device (device set-up).
  virtual void selectDevice(int index) = 0;
  // Redraws what changed behind the window.
  virtual void changed(Change what, std::string_view file) = 0;
  // Loads (`mode` "rb") or saves ("wb") the range with the file named: 0, or
  // -1 after its message. By default the load/save dispatch with the run's
  // format flag `hex`; a host that tells formats apart by the file's content
  // or name chooses here.
  virtual int loadSave(ImageFiles& files, int32_t start, int32_t end, const std::string& name, const char* mode,
                       bool hex);
  // Before the first line that talks to the programmer (and each one after
  // it): 0 when it can be talked to, or -1 after its message, which aborts
  // the run. A host that keeps the programmer's port open throughout has
  // nothing to do.
  virtual int programmerNeeded() { return 0; }
};

// Reads a command file in the pieces the interpreter takes: a line up to its
// newline, at most 59 characters; the rest of a longer line is the next
// piece. A CR before the newline and a Ctrl-Z end of file are read as a DOS
// text file reads; a NUL ends the piece's text.
class CommandLineReader {
 public:
  static constexpr size_t kPiece = 59;
  explicit CommandLineReader(FileStream& file) : file_(file) {}
  // False at the end of the file (or after a read error, see failed()).
  bool next(std::string& piece);
  bool failed() const { return failed_; }

 private:
  int get();

  FileStream& file_;
  int pending_ = -2;  // a byte read ahead; -2: none
  bool ended_ = false;
  bool failed_ = false;
};

class CommandFile {
 public:
  struct Parts {
    Operations& ops;
    ImageFiles& files;
    DeviceState& dev;
    Settings& settings;
    FileErrorReporter& errors;  // "Read file error" for the command file itself
    const OpsTexts& texts;
  };
  enum class Table { Commands, Set, Write };

  CommandFile(Parts parts, CommandFileWindow& window, CommandFileHost& host);

  // Runs `file` from its beginning in the window: 0 when it ran to its end,
  // -1 when it was aborted or no file was given.
  int16_t run_command_file(FileStream* file);

  // The steps of a run, for a runner with lines of its own.
  // Opens the window and sets the range and format from the current device.
  void start();
  // Echoes and executes one line (a piece of at most 59 characters); a line
  // without a word is skipped unseen. 0, or -1: the run is to be aborted.
  int16_t execute(std::string_view line);
  // Shows "End of file." (result 0) or "Command file aborted." with the
  // prompt and closes the window.
  void finish(int16_t result);

  // The interpreter state.
  int32_t start_address() const { return start_; }
  int32_t size() const { return size_; }
  int64_t end_address() const { return int64_t{start_} + size_; }

  // ---- The words of the line being executed ----------------------------------
  // 0 with the current word set, -1 at the end of the line.
  int next_word();
  // The current word's position in the table, or the table's length.
  int keyword_index(Table table) const;
  // 0 when the next word is a decimal number (a sign, digits and nothing
  // else; beyond the 32-bit range it stops at its limit), else -1.
  int next_number(int32_t& destination);

 private:
  int16_t executeLine();
  int16_t executeSet();
  int16_t executeWrite();
  // The range of a transfer: [start, end) within the buffer of the device;
  // false after a message when the start lies outside it (at or past its
  // end included).
  bool range(int32_t& start, int32_t& end);
  // The file-name word of load, save, load_encr and load_key.
  bool fileWord(std::string& name);
  int16_t badCommand();
  int16_t invalidOperation(std::string_view command);
  void wholeDevice();

  Parts p_;
  CommandFileWindow& window_;
  CommandFileHost& host_;

  int32_t start_ = 0;
  int32_t size_ = 0;
  bool hex_ = false;

  std::string_view line_;  // the line being executed
  size_t at_ = 0;          // where the next word starts looking
  std::string word_;
};

}  // namespace rz
