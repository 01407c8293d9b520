// OS shell: the command interpreter runs with the buffer's pages parked in
// their work file; the screen and the buffer come back exactly as they were.
#include "shell/app.h"
#include "texts/shell_texts.h"

namespace rz {

void App::osShell() {
  buffer_.buf_shell_save();
  tui_.openWindow(0, 0, kScreenCols - 1, kScreenRows - 1);
  tui_.fillRect(0, 0, kScreenCols - 1, kScreenRows - 1, 0x07);
  tui_.gotoXY(0, 0);
  tui_.putText(shellTexts_.shellMessage);
  tui_.cells().cursorCol = 0;
  tui_.cells().cursorRow = 1;
  tui_.showCursor();
  const std::optional<std::string> notRun = platform_.host.runShell(shellTexts_.shellMessage);
  tui_.hideCursor();
  fileMenu.menuFlags |= kCloseAfterChoice;
  tui_.closeWindow();
  buffer_.buf_shell_restore();
  if (notRun) tui_.showMessage(MessageKind::Error, textWithName(shellTexts_.cantRunShell, *notRun));
}

}  // namespace rz
