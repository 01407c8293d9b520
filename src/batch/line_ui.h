// What a run shows, as plain lines: the echoed command lines, the messages of
// the operations ("error: " before those of error boxes), the difference
// lists and the identification. Nothing waits for a key. Progress is a bar on
// the error stream when that is a terminal. The confirmations are answered by
// the run's rule: yes where confirmations are off (set noask) or --yes was
// given, else no, with a line saying so.
#pragma once
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "ops/command_file.h"
#include "ops/ops_ui.h"

namespace rz {

struct BatchTexts;
struct Settings;

// Where the lines and the progress bar of one programmer of a gang go in
// place of the streams: the gang marks them and keeps the bars apart.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // A whole line (UTF-8, without its end) for `stream`.
  virtual void line(std::FILE* stream, std::string_view utf8) = 0;
  // The bar as it is to be shown now; empty: none.
  virtual void bar(std::string_view utf8) = 0;
};

// The streams and the code page of the program's own texts.
class LineOutput {
 public:
  LineOutput(std::FILE* out, std::FILE* err, int codePage, bool progressBar)
      : out_(out), err_(err), codePage_(codePage), bar_(progressBar) {}
  void setSink(LineSink* sink) { sink_ = sink; }

  // A text of the program (in its code page) on a line of its own.
  void text(std::string_view codePageText);
  void error(std::string_view codePageText);
  // The user's own bytes (a command line) as they stand, control characters
  // made harmless.
  void userText(std::string_view bytes);

  void progressOpen(std::string_view title);
  void progressRetitle(std::string_view title);
  void progressBar(int percent);
  void progressClose();

 private:
  void put(const std::string& utf8);
  void hideBar();
  void drawBar();

  std::FILE* out_;
  std::FILE* err_;
  int codePage_;
  bool bar_;
  bool barOpen_ = false;
  bool barShown_ = false;
  std::string title_;  // UTF-8
  int percent_ = 0;
  LineSink* sink_ = nullptr;
};

class LineUi : public OpsUi {
 public:
  // `stop` is set when the run is to be interrupted (Ctrl-C).
  LineUi(LineOutput& out, const Settings& settings, const BatchTexts& texts, bool yes, const std::atomic<bool>& stop)
      : out_(out), settings_(settings), texts_(texts), yes_(yes), stop_(stop) {}

  void showMessage(MessageKind kind, std::string_view text) override;
  void closeWindow() override { out_.progressClose(); }
  bool confirm(std::string_view question, bool defaultNo) override;

  void progressOpen(const ProgressWindow& window) override { out_.progressOpen(window.title); }
  void progressRetitle(std::string_view title) override { out_.progressRetitle(title); }
  void progressBar(int percent) override { out_.progressBar(percent); }
  bool progressCancelled() override;
  void progressClose() override { out_.progressClose(); }

  void beep() override {}
  bool warningQuestion(std::string_view title, std::string_view first, std::string_view second) override;
  bool showDifferences(const DifferencePage& page) override;
  void showIdentification(std::string_view title, std::span<const std::string> lines) override;
  // Error boxes that ask to go on are answered Esc (stop) unless --yes was
  // given; the others Enter.
  uint16_t keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) override;

 private:
  bool answer(std::string_view question);

  LineOutput& out_;
  const Settings& settings_;
  const BatchTexts& texts_;
  bool yes_;
  const std::atomic<bool>& stop_;
};

class LineWindow : public CommandFileWindow {
 public:
  explicit LineWindow(LineOutput& out) : out_(out) {}
  // The command line about to run: its echo shows the user's bytes as they
  // stand, while the window's other lines are the program's texts.
  void expectEcho(std::string_view line) { echo_ = line; }

  void open(std::string_view) override {}
  void line(std::string_view text) override;
  void error(std::string_view text) override { out_.error(text); }
  void finish(std::string_view result, std::string_view) override { out_.text(result); }

 private:
  LineOutput& out_;
  std::string echo_;
};

}  // namespace rz
