// Test doubles of the UI port and the file-error report: they record what
// would have been shown and answer as told.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "ops/ops_ui.h"
#include "ports/ui_port.h"

namespace rz {

class RecordingFileErrors : public FileErrorReporter {
 public:
  void report_file_error(FileError code) override { codes.push_back(code); }
  std::vector<int> codes;
};

// Test double: records what would have been shown and answers as told. It
// serves the back end's UiPort and the operations' OpsUi alike.
class RecordingUi : public OpsUi {
 public:
  struct Message {
    MessageKind kind;
    std::string text;
  };
  struct DifferenceList {
    uint32_t total;
    std::string heading;
    std::vector<std::string> entries;
    std::string closing;
    bool first, final;
  };

  void showMessage(MessageKind kind, std::string_view text) override {
    messages.push_back({kind, std::string(text.substr(0, kMessageLength))});
  }
  // The topmost window: while a progress window is open, that one.
  void closeWindow() override {
    ++windowsClosed;
    if (openProgress_ > 0) --openProgress_;
  }
  bool confirm(std::string_view question, bool) override {
    questions.emplace_back(question);
    return answerYes;
  }

  void progressOpen(const ProgressWindow& w) override {
    progressTitles.emplace_back(w.title);
    progressLines.emplace_back(w.line);
    ++openProgress_;
  }
  void progressRetitle(std::string_view title) override { progressTitles.emplace_back(title); }
  void progressBar(int percent) override { progress.push_back(percent); }
  bool progressCancelled() override {
    ++cancelChecks;
    if (escAfterUpdates < 0 || static_cast<int>(progress.size()) < escAfterUpdates) return false;
    progressClose();
    return true;
  }
  void progressClose() override {
    if (openProgress_ > 0) --openProgress_;
  }
  // Progress windows open now.
  int progressWindows() const { return openProgress_; }

  void beep() override { ++beeps; }
  bool warningQuestion(std::string_view, std::string_view first, std::string_view second) override {
    warnings.push_back(std::string(first) + "\n" + std::string(second));
    return answerYes;
  }
  bool showDifferences(const DifferencePage& page) override {
    differenceLists.push_back({page.total, std::string(page.heading),
                               std::vector<std::string>(page.entries.begin(), page.entries.end()),
                               std::string(page.closing), page.first, page.final});
    return static_cast<int>(differenceLists.size()) != escAtList;
  }
  void showIdentification(std::string_view, std::span<const std::string> lines) override {
    identification.assign(lines.begin(), lines.end());
  }
  uint16_t keyBox(MessageKind kind, std::string_view title, int, std::span<const BoxLine> lines) override {
    boxes.push_back({kind, std::string(title), {lines.begin(), lines.end()}});
    return boxKey;
  }

  std::vector<Message> messages;
  std::vector<std::string> questions, warnings;
  int windowsClosed = 0;
  bool answerYes = true;                                   // to confirmations and warnings
  std::vector<std::string> progressTitles, progressLines;  // every title shown, new titles included
  std::vector<int> progress;                               // every percentage the bar was told
  int escAfterUpdates = -1;  // Esc is seen from this bar update on (1 = the first); -1 never
  int cancelChecks = 0;      // times the work looked for Esc
  int beeps = 0;
  std::vector<DifferenceList> differenceLists;
  int escAtList = -1;  // Esc is pressed in this difference list (1 = the first)
  std::vector<std::string> identification;
  struct Box {
    MessageKind kind;
    std::string title;
    std::vector<BoxLine> lines;
  };
  std::vector<Box> boxes;        // the logic devices' key boxes
  uint16_t boxKey = key::Enter;  // the key that answers each of them

 private:
  int openProgress_ = 0;
};

}  // namespace rz
