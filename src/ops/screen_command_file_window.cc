/*
 * Shows the progress of a command file in one framed dialog: open() must come first, since line()
 * and finish() draw in its window and finish() closes it.
 */
#include "ops/screen_command_file_window.h"

#include <string>

#include "tui/tui.h"

namespace rz {
namespace {

// Text columns inside the frame, behind the blank one.
constexpr size_t kTextColumns = ScreenCommandFileWindow::kWidth - 1;

}  // namespace

void ScreenCommandFileWindow::open(std::string_view title) {
  tui_.openDialog(title, DialogLayout::framed(kWidth), kLines, tui_.colour(progressColour));
  next_ = 0;
}

void ScreenCommandFileWindow::line(std::string_view text) {
  // With ten lines shown next_ is 10, past the last row; scrolling frees row 9, and next_ returns
  // to 10 after the write.
  if (next_ == kLines) {
    tui_.scrollWindowUp();
    next_ = kLines - 1;
  }
  tui_.gotoInWindow(0, next_++);
  tui_.putText(text.substr(0, kTextColumns));
  tui_.present();
}

void ScreenCommandFileWindow::error(std::string_view text) { tui_.showMessage(MessageKind::Error, text); }

void ScreenCommandFileWindow::finish(std::string_view result, std::string_view prompt) {
  line(std::string(result) + std::string(prompt));
  tui_.readKey();
  tui_.closeWindow();
}

}  // namespace rz
