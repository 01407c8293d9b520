// The device operations' windows on the full-screen program's Tui: the
// progress window shared with the file loads, the message boxes and the
// confirmation, the " Warning " boxes, the difference lists and the ID window.
#pragma once
#include "ops/ops_ui.h"

namespace rz {

class Tui;

class ScreenOpsUi : public OpsUi {
 public:
  explicit ScreenOpsUi(Tui& tui) : tui_(tui) {}

  void showMessage(MessageKind kind, std::string_view text) override;
  void closeWindow() override;
  bool confirm(std::string_view question, bool defaultNo) override;

  void progressOpen(const ProgressWindow& window) override;
  void progressRetitle(std::string_view title) override;
  void progressBar(int percent) override;
  bool progressCancelled() override;
  void progressClose() override;

  void beep() override;
  bool warningQuestion(std::string_view title, std::string_view first, std::string_view second) override;
  bool showDifferences(const DifferencePage& page) override;
  void showIdentification(std::string_view title, std::span<const std::string> lines) override;
  uint16_t keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) override;

 private:
  void showText(int line, int column, std::string_view text);

  Tui& tui_;
};

}  // namespace rz
