// The narrow face of the user interface that the back-end subsystems (link,
// buffer store, files, parameters) report through; the device operations
// widen it (ops/ops_ui.h). The TUI implements it; unit tests of those
// subsystems use RecordingUi (testing/recording_ui.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rz {

enum class MessageKind { Error, Warning, Info };

// Longest text a message box or question shows (the format buffer's 81).
inline constexpr size_t kMessageLength = 81;

// Puts a name (a file, a device) in place of the first "%s" of one of the
// program's own texts without printf. A name too long for the box loses its
// beginning to "...", so the rest of the text (" ?", for example) stays.
inline std::string textWithName(std::string_view text, std::string_view name) {
  const size_t at = text.find("%s");
  if (at == std::string_view::npos) return std::string(text);
  const size_t room = kMessageLength > text.size() - 2 ? kMessageLength - (text.size() - 2) : 0;
  std::string shown(name);
  if (shown.size() > room) shown = room > 3 ? "..." + shown.substr(shown.size() - (room - 3)) : std::string();
  std::string out(text.substr(0, at));
  out += shown;
  out += text.substr(at + 2);
  return out;
}

// A progress window: the title in its frame, one line centred inside (the
// device's or the file's name; a long one keeps its end), the cancel hint on
// its bottom frame and a bar, empty at first.
struct ProgressWindow {
  std::string_view title;
  std::string_view line;
  std::string_view cancelHint;
  bool bar = true;  // false: a single short write shows no bar
};

class UiPort {
 public:
  virtual ~UiPort() = default;
  // A message box in the colour of its kind, with its sound; waits for a key.
  // Texts longer than 81 characters are cut.
  virtual void showMessage(MessageKind kind, std::string_view text) = 0;
  // Closes the topmost window (the progress window of a running operation).
  virtual void closeWindow() = 0;
  // The Yes/No confirmation; true for Yes. Answers Yes at once when
  // confirmations are switched off.
  virtual bool confirm(std::string_view question, bool defaultNo) = 0;

  // The progress of long work (a device operation, a large file load). The
  // window is closed when the work ends either way, by progressClose or, on
  // a failure the link reports, by closeWindow. A port without such a window
  // lets the work run to its end.
  virtual void progressOpen(const ProgressWindow& /*window*/) {}
  // The open window under a new title, its bar empty again (a second pass).
  virtual void progressRetitle(std::string_view /*title*/) {}
  // Fills the bar up to `percent` (0..100); it never goes back.
  virtual void progressBar(int /*percent*/) {}
  // Takes one key the user typed meanwhile, if any; true when it was Esc,
  // and the progress window is then closed.
  virtual bool progressCancelled() { return false; }
  virtual void progressClose() {}
};

// The codes of the file-error report, in the order of its texts.
enum FileError : int {
  kWriteTmpFileError = 0,     // "Write TMP file error"
  kReadTmpFileError = 1,      // "Read TMP file error"
  kOpenTmpFileError = 2,      // "Can't open TMP file"
  kReadFileError = 3,         // "Read file error"
  kWriteFileError = 4,        // "Write file error"
  kHexFormatError = 5,        // "HEX file format error"
  kBadConfigurationFile = 6,  // "Bad Configuration file"
  kNotPofOrJedec = 7,         // "File format is not POF or JeDec"
  kBadJedecChecksum = 8,      // "Bad JeDec file checksum"
  kBadPofCrc = 9,             // "Bad POF file CRC"
};

// The file-error report in an error box.
class FileErrorReporter {
 public:
  virtual ~FileErrorReporter() = default;
  virtual void report_file_error(FileError code) = 0;
};

}  // namespace rz
