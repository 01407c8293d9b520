// Message boxes and the confirmation dialog.
#include <algorithm>
#include <cstdarg>
#include <string>

#include "core/settings.h"
#include "texts/edition.h"
#include "texts/tui_texts.h"
#include "tui/tui_dialogs.h"

namespace rz {

// Shows modal boxes: each call opens a dialog, blocks on readKey and closes its window before
// returning. showMessage turns a message kind into a colour and hands over to showMessageAttr,
// which picks the sound from that colour. confirmBox runs its own key and mouse loop and returns 0
// for yes, -1 for no.
TuiDialogs::TuiDialogs(Platform& platform, const Edition& edition, const Settings& settings)
    : TuiMenus(platform, edition, settings), configKeys_{texts_->configWriteKey, texts_->configExitKey} {}

// ---- Message box and confirmation ----------------------------------------------------------

void TuiDialogs::showMessageAttr(uint8_t attr, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  openDialog(text, DialogLayout::aroundTitle(0, 3), 1, attr);
  if (attr == colour(errorColour) || attr == colour(warningColour)) {
    errorTune();
  } else if (attr == colour(infoColour)) {
    beep();
  }
  readKey();
  closeWindow();
}

void TuiDialogs::showMessage(MessageKind kind, std::string_view text) {
  uint8_t attr = kind == MessageKind::Error     ? colour(errorColour)
                 : kind == MessageKind::Warning ? colour(warningColour)
                                                : colour(infoColour);
  // The view need not end in a NUL, so a bounded copy supplies one; passing it through "%s" keeps
  // percent signs in the text literal.
  std::string bounded(text.substr(0, sizeof formatBuffer_ - 1));
  showMessageAttr(attr, "%s", bounded.c_str());
}

int TuiDialogs::confirmBox(std::string_view question, bool defaultNo) {
  // With confirmations turned off the answer is yes, even if defaultNo is set.
  if (settings_.noConfirmation) return 0;
  question = question.substr(0, sizeof formatBuffer_ - 1);
  int qlen = static_cast<int>(question.size());
  int w = qlen < 14 ? 16 : qlen + 2;
  openDialog(texts_->confirmTitle, DialogLayout::framed(w, 2), 2, colour(confirmColour));
  // F1 explains the dialog, whatever asked the question: its title without
  // the blanks that pad it on the frame names the topic.
  std::string_view title = texts_->confirmTitle;
  // For an all-blank title the search gives npos; min caps it, leaving an empty topic.
  title.remove_prefix(std::min(title.size(), title.find_first_not_of(' ')));
  title = title.substr(0, title.find_last_not_of(' ') + 1);
  const HelpContextScope help(*this, title);
  gotoInWindow(0, 0);
  putText(question);
  // Centres the 14-column button area: a 20-character question gives w = 22 and c = 4, so yes
  // starts at column 4 and no at 12.
  const int c = (w - 14) / 2;
  bool yes = !defaultNo;
  auto drawButtons = [&] {
    gotoInWindow(c, 1);
    putTextAttr(texts_->yes, yes ? colour(buttonColour) : colour(confirmColour));
    gotoInWindow(c + 8, 1);
    putTextAttr(texts_->no, yes ? colour(confirmColour) : colour(buttonColour));
  };
  const int buttonRow = originRow_ + 1;
  const int insideCol = originCol_;
  int answer;
  for (;;) {
    drawButtons();
    uint16_t k = readKey();
    if (k == key::Tab || k == key::Left || k == key::Right) {
      yes = !yes;
      continue;
    }
    if (k == key::Enter) {
      answer = yes ? 0 : -1;
      break;
    }
    if (k < 256 && edition_.isYesKey(k)) {
      answer = 0;
      break;
    }
    if (k == 'N' || k == 'n' || k == key::Esc) {
      answer = -1;
      break;
    }
    // A right click anywhere means no. Left of c + 5 a click on the button row is yes; the gap
    // after it, c + 5 to c + 7, already counts as no. Clicks elsewhere just loop.
    if (key::isMouse(k)) {
      if (k & key::MouseRightBit) {
        answer = -1;
        break;
      }
      if (mouseRow_ == buttonRow) {
        int col = mouseCol_ - insideCol;
        if (col >= c && col <= c + 4) {
          answer = 0;
          break;
        }
        if (col >= c + 5 && col <= c + 11) {
          answer = -1;
          break;
        }
      }
    }
  }
  closeWindow();
  return answer;
}

}  // namespace rz
