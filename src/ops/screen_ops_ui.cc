// The operations' windows as the full-screen program draws them.
#include "ops/screen_ops_ui.h"

#include <algorithm>

#include "tui/tui.h"

namespace rz {
namespace {

// Inside width of the identification window. Text is cut to one character less, so 30 characters
// of a line are shown at most.
constexpr int kIdentWidth = 31;

}  // namespace

void ScreenOpsUi::showMessage(MessageKind kind, std::string_view text) { tui_.showMessage(kind, text); }
void ScreenOpsUi::closeWindow() { tui_.closeWindow(); }
bool ScreenOpsUi::confirm(std::string_view question, bool defaultNo) { return tui_.confirm(question, defaultNo); }

void ScreenOpsUi::progressOpen(const ProgressWindow& window) { tui_.progressOpen(window); }
void ScreenOpsUi::progressRetitle(std::string_view title) { tui_.progressRetitle(title); }
void ScreenOpsUi::progressBar(int percent) { tui_.progressBar(percent); }
bool ScreenOpsUi::progressCancelled() { return tui_.progressCancelled(); }
void ScreenOpsUi::progressClose() { tui_.progressClose(); }

void ScreenOpsUi::beep() { tui_.beep(); }

// Takes the line first, while gotoInWindow takes the column first, hence the swap. Both count from
// 0 inside the open window, so a window must be open before the call.
void ScreenOpsUi::showText(int line, int column, std::string_view text) {
  tui_.gotoInWindow(column, line);
  tui_.putText(text);
}

// The longer text sets the width: texts of 20 and 24 characters give 26. A key other than those
// listed at the end, Esc included, counts as no.
bool ScreenOpsUi::warningQuestion(std::string_view title, std::string_view first, std::string_view second) {
  const int width = static_cast<int>(std::max(first.size(), second.size())) + 2;
  tui_.openDialog(title, DialogLayout::framed(width), 2, tui_.colour(warningColour));
  showText(0, 0, first);
  showText(1, 0, second);
  const uint16_t k = tui_.readKey();
  tui_.closeWindow();
  // Y in either edition, and the Cyrillic De (code page 866) for Da.
  return k == 'Y' || k == 'y' || k == 0x84 || k == 0xA4;
}

bool ScreenOpsUi::showDifferences(const DifferencePage& page) {
  // Sounds on the first page only, so a list that runs over several pages gives one tune.
  if (page.first) tui_.errorTune();
  // The final page does not draw its heading, so that text must not widen the window.
  const size_t texts = std::max(page.final ? 0 : page.heading.size(), page.closing.size());
  // Wider only when a total of millions would reach the frame.
  const int width = std::max<int>(38 - (page.hexadecimal ? 4 : 0) + (page.words ? 4 : 0), static_cast<int>(texts) + 2);
  const int entries = static_cast<int>(page.entries.size());
  // One line per entry, one for the closing text and one for the heading if drawn: 10 entries need
  // 12 lines, or 11 on the final page.
  tui_.openDialog("", DialogLayout::framed(width), entries + 1 + (page.final ? 0 : 1), tui_.colour(warningColour));
  int line = 0;
  if (!page.final) showText(line++, 0, page.heading);
  for (const std::string& entry : page.entries) showText(line++, 1, entry);
  showText(line, 0, page.closing);
  const uint16_t k = tui_.readKey();
  tui_.closeWindow();
  // Esc returns false; another key returns true.
  return k != key::Esc;
}

void ScreenOpsUi::showIdentification(std::string_view title, std::span<const std::string> lines) {
  tui_.openDialog(title, DialogLayout::framed(kIdentWidth), static_cast<int>(lines.size()), tui_.colour(infoColour));
  int line = 0;
  // Lines stay inside the window.
  for (const std::string& text : lines) showText(line++, 0, std::string_view(text).substr(0, kIdentWidth - 1));
  // The key only ends the wait; its value is dropped.
  tui_.readKey();
  tui_.closeWindow();
}

uint16_t ScreenOpsUi::keyBox(MessageKind kind, std::string_view title, int width, std::span<const BoxLine> lines) {
  int inside = width;
  // A width of 0 or less asks for a measured one: a 10-character title gives 12, and a
  // 20-character line at column 2 raises that to 23.
  if (inside <= 0) {
    inside = static_cast<int>(title.size()) + 2;
    for (const BoxLine& l : lines) inside = std::max(inside, l.column + static_cast<int>(l.text.size()) + 1);
  }
  // The limit holds for a width given by the caller as well as a measured one.
  inside = std::min(inside, kScreenCols - 4);
  const Colour colour = kind == MessageKind::Error     ? errorColour
                        : kind == MessageKind::Warning ? warningColour
                                                       : infoColour;
  tui_.openDialog(title, DialogLayout::framed(inside), static_cast<int>(lines.size()), tui_.colour(colour));
  int line = 0;
  // Lines stay inside the box.
  for (const BoxLine& l : lines) {
    // Keeping the column within 0 to inside - 1 leaves room for at least one character. Past that
    // range, the subtraction below could go negative and turn into a huge count, which would cut
    // nothing.
    const int column = std::clamp(l.column, 0, inside - 1);
    showText(line++, column, std::string_view(l.text).substr(0, static_cast<size_t>(inside - column)));
  }
  const uint16_t k = tui_.readKey();
  tui_.closeWindow();
  return k;
}

}  // namespace rz
