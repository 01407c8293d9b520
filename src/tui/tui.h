// The text user interface, in four parts each built on the one before: the
// cell screen and its windows (tui_screen.h), the key reader (tui_input.h),
// the menu driver and the status line (tui_menus.h), and the dialogs
// (tui_dialogs.h). Tui is all of them, as the program uses it.
#pragma once
#include "tui/tui_dialogs.h"

namespace rz {

class Tui final : public TuiDialogs {
 public:
  using TuiDialogs::TuiDialogs;
};

}  // namespace rz
