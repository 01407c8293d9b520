// The narrow face of the user interface that the back-end subsystems (link,
// buffer store, files, parameters) report through. The TUI implements it; unit
// tests of those subsystems use RecordingUi.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rz {

enum class MessageKind { Error, Warning, Info };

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
};

// The file-error report (codes 0-9: TMP file, read, write, HEX format,
// configuration, POF/JEDEC format and checksum errors) in an error box.
class FileErrorReporter {
 public:
  virtual ~FileErrorReporter() = default;
  virtual void report_file_error(int code) = 0;
};

class RecordingFileErrors : public FileErrorReporter {
 public:
  void report_file_error(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

// Test double: records what would have been shown and answers as told.
class RecordingUi : public UiPort {
 public:
  struct Message {
    MessageKind kind;
    std::string text;
  };
  void showMessage(MessageKind kind, std::string_view text) override {
    messages.push_back({kind, std::string(text.substr(0, 81))});
  }
  void closeWindow() override { ++windowsClosed; }
  bool confirm(std::string_view question, bool) override {
    questions.emplace_back(question);
    return answerYes;
  }
  std::vector<Message> messages;
  std::vector<std::string> questions;
  int windowsClosed = 0;
  bool answerYes = true;
};

}  // namespace rz
