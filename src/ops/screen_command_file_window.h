// The " Command File " window of the full-screen program: 60 columns by 10
// lines, the echoed lines from its top; from the eleventh line on it scrolls,
// so the last ten stay in sight. Errors come in error boxes over it.
#pragma once
#include "ops/command_file.h"

namespace rz {

class Tui;

class ScreenCommandFileWindow : public CommandFileWindow {
 public:
  static constexpr int kWidth = 60;
  static constexpr int kLines = 10;

  explicit ScreenCommandFileWindow(Tui& tui) : tui_(tui) {}

  void open(std::string_view title) override;
  void line(std::string_view text) override;
  void error(std::string_view text) override;
  void finish(std::string_view result, std::string_view prompt) override;

 private:
  Tui& tui_;
  int next_ = 0;  // the window line the next text goes to
};

}  // namespace rz
