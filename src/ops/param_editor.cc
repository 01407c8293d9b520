/*
 * Runs a modal window in which the user steps or types the parameters of one device. The table is
 * looked up once and edited in place through a reference, so each accepted change is already in
 * the ParamStore and Esc takes nothing back. Keys change the current line, the table functions
 * clamp and store the byte, and the lambdas repaint what the change affects.
 */
#include "ops/param_editor.h"

#include <algorithm>

#include "ops/parameters.h"
#include "texts/params_texts.h"
#include "tui/tui.h"

namespace rz {

void param_editor(Tui& tui, ParamStore& params, const DeviceState& dev, const ParamsTexts& tx) {
  const int index = params.find_param_table(dev);
  // Leaving here is only possible before the window and status line are opened, since both are
  // undone at the end of the function.
  if (index < 0) return;
  ParamTable& table = params.table(index);
  const ParamEditorLayout layout = param_editor_layout(tx, table);
  const std::string title = param_editor_title(tx, dev.dev_name);
  const int lines = layout.lines;
  // The window is at least as wide as its title, and always on the screen.
  const int inner = std::min(std::max(layout.width, static_cast<int>(title.size()) + 2), kScreenCols - 2);
  const int left = (kScreenCols - inner - 2) / 2;
  const int top = std::max(1, (kScreenRows - lines - 2) / 2);
  tui.openFramedWindow(left, top, left + inner + 1, top + lines + 1, tui.colour(menuColour) | kDoubleFrame);
  tui.gotoXY(left + 1 + (inner - static_cast<int>(title.size())) / 2, top);
  tui.putText(title);
  const Tui::StatusList help = {tx.helpIncrease, tx.helpDecrease, tx.helpEdit, tx.helpExit};
  tui.pushStatusLine(&help, &help);

  auto drawLine = [&](int line, bool current) {
    const uint8_t attr = current ? tui.colour(menuSelectColour) : tui.colour(menuColour);
    tui.gotoXY(left + 1, top + 1 + line);
    tui.repeatCharAttr(' ', attr, inner);
    tui.gotoXY(left + 2, top + 1 + line);
    tui.putTextAttr(param_line(table, line).name, attr);
    tui.gotoXY(left + 2 + layout.nameWidth, top + 1 + line);
    std::string value = param_line_text(tx, table, line);
    // This comes to inner - 1 - nameWidth, the columns from the value's start to the frame; a
    // longer value is cut so that it can't overwrite the frame.
    int room = left + inner - (left + 2 + layout.nameWidth) + 1;
    if (static_cast<int>(value.size()) > room) value.resize(static_cast<size_t>(std::max(room, 0)));
    tui.putTextAttr(value, attr);
  };
  auto redrawAfterChange = [&](int line) {
    drawLine(line, true);
    // A new algorithm makes the following lines show another group's bytes, so they are repainted
    // too.
    if (is_algorithm_line(table, line))
      for (int i = line + 1; i <= line + kAlgorithmGroupLines && i < lines; ++i) drawLine(i, false);
  };
  auto edit = [&](int line) {
    const ParamLine pl = param_line(table, line);
    if (!param_kind_editable(pl.kind)) return;
    std::string text = param_edit_text(pl.kind, param_line_value(table, line));
    tui.gotoXY(left + 2 + layout.nameWidth, top + 1 + line);
    tui.repeatCharAttr(' ', tui.colour(menuSelectColour), layout.valueWidth);
    tui.gotoXY(left + 2 + layout.nameWidth, top + 1 + line);
    // The text is stored only when inputLine returns 0; the redraw below then replaces the typed
    // text with the stored, clamped value.
    if (tui.inputLine(text, param_edit_width(pl.kind), 2, 0) == 0) param_apply_edit(table, line, text);
    redrawAfterChange(line);
  };

  for (int i = 0; i < lines; ++i) drawLine(i, i == 0);
  int current = 0;
  for (;;) {
    uint16_t k = tui.readKey();
    int old = current;
    if (k == key::Esc) break;
    if (k == key::Up) {
      current = std::max(0, current - 1);
    } else if (k == key::Down) {
      current = std::min(lines - 1, current + 1);
    } else if (k == key::PgUp || k == key::Right || k == key::PgDn || k == key::Left) {
      // At a limit the byte doesn't change and nothing is repainted.
      if (step_param_line(table, current, (k == key::PgUp || k == key::Right) ? 1 : -1)) redrawAfterChange(current);
    } else if (k == key::Enter) {
      edit(current);
    } else if (key::isMouse(k)) {
      uint16_t code = k;
      // A nonzero result closes the editor; otherwise the low byte of code is taken as the line.
      if (tui.hitTestWindow(code) != 0) break;
      int line = code & 0xFF;
      if (line < lines) {
        current = line;
        if (current != old) {
          drawLine(old, false);
          drawLine(current, true);
          // Marks the move as drawn, so the check at the loop's end doesn't paint over it again.
          old = current;
        }
        edit(current);
      }
    }
    if (current != old) {
      drawLine(old, false);
      drawLine(current, true);
    }
  }
  tui.popStatusLine();
  tui.closeWindow();
}

}  // namespace rz
