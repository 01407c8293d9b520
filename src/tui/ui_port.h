// The narrow face of the user interface that the back-end subsystems (link,
// buffer store, files, parameters) report through. The TUI implements it; unit
// tests of those subsystems use RecordingUi (testing/recording_ui.h).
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

  // A progress window for long work of the back end (a large file load):
  // opened with a title, one line of text and the cancel hint; told the
  // percentage done, it answers false once the user has pressed Esc; closed
  // when the work ends either way. A port without such a window lets the work
  // run to its end.
  virtual void progressOpen(std::string_view /*title*/, std::string_view /*line*/, std::string_view /*cancelHint*/) {}
  virtual bool progressUpdate(int /*percent*/) { return true; }
  virtual void progressClose() {}
};

// The file-error report (codes 0-9: TMP file, read, write, HEX format,
// configuration, POF/JEDEC format and checksum errors) in an error box.
class FileErrorReporter {
 public:
  virtual ~FileErrorReporter() = default;
  virtual void report_file_error(int code) = 0;
};

}  // namespace rz
