// Test doubles of the UI port and the file-error report: they record what
// would have been shown and answer as told.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tui/ui_port.h"

namespace rz {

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
  void progressOpen(std::string_view title, std::string_view line, std::string_view) override {
    progressTitles.emplace_back(title);
    progressLines.emplace_back(line);
    ++openProgress_;
  }
  bool progressUpdate(int percent) override {
    progress.push_back(percent);
    return escAfterUpdates < 0 || static_cast<int>(progress.size()) < escAfterUpdates;
  }
  void progressClose() override { --openProgress_; }
  // Progress windows open now.
  int progressWindows() const { return openProgress_; }

  std::vector<Message> messages;
  std::vector<std::string> questions;
  int windowsClosed = 0;
  bool answerYes = true;
  std::vector<std::string> progressTitles, progressLines;
  std::vector<int> progress;  // every percentage told
  int escAfterUpdates = -1;   // Esc is seen at this update (1 = the first); -1 never

 private:
  int openProgress_ = 0;
};

}  // namespace rz
