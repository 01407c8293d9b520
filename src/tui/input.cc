// The key reader, the mouse and the two sounds.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "texts/edition.h"
#include "texts/tui_texts.h"
#include "tui/tui_input.h"

namespace rz {

uint16_t TuiInput::readKeyRaw() { return nextInput(std::nullopt); }

// Looks at a resize, the keyboard, the mouse and the time limit in this order, and draws only when
// none of them ended the wait. 0 stands for a limit that ran out; a limit of 0 polls once and
// returns without calling present().
uint16_t TuiInput::nextInput(std::optional<uint32_t> withinTicks) {
  const uint32_t start = platform_.clock.ticks();
  for (;;) {
    if (platform_.keys.takeResize()) repaintTerminal();
    // Keys already typed are handled before anything is drawn: a burst (a
    // held key, a paste) costs one frame, not one per key.
    if (platform_.keys.keyAvailable()) return platform_.keys.takeKey();
    if (uint16_t m = pollMouse()) return m;
    if (withinTicks && platform_.clock.ticks() - start >= *withinTicks) return 0;
    present();
    platform_.keys.waitingForInput();
    platform_.clock.idle();
  }
}

uint16_t TuiInput::readKey() { return readKeyWithin(std::nullopt); }

// F1 does not reach the caller: it shows the help if there is a host, and the wait then starts
// over with the full limit.
uint16_t TuiInput::readKeyWithin(std::optional<uint32_t> ticks) {
  for (;;) {
    uint16_t k = nextInput(ticks);
    if (k != key::F1) return k;
    if (host_ != nullptr) host_->helpShow();
  }
}

uint16_t TuiInput::readKeyUpper() {
  uint16_t k = readKey();
  if (k >= 'a' && k <= 'z') k = static_cast<uint16_t>(k - 32);
  return k;
}

// Does not wait when no key is there, but a key other than Esc is used up and lost. On Esc it
// closes the current window itself, so the caller must not close it again.
int TuiInput::escPressed() {
  if (!platform_.keys.keyAvailable()) return 0;
  if (readKeyUpper() != key::Esc) return 0;
  closeWindow();
  return -1;
}

// Takes the key straight from the keyboard, past the F1 help and the mouse; a key other than Esc
// is dropped.
bool TuiInput::escTyped() { return platform_.keys.keyAvailable() && platform_.keys.takeKey() == key::Esc; }
bool TuiInput::keyTyped() { return platform_.keys.keyAvailable() && (platform_.keys.takeKey(), true); }

uint16_t TuiInput::foldCase(uint16_t k) const { return edition_.foldCase(k); }
bool TuiInput::sameLetter(uint16_t a, uint16_t b) const { return edition_.sameLetter(a, b); }

void TuiInput::beep() {
  if (settings_.soundOff) return;
  platform_.speaker.tone(500, 150);
}

void TuiInput::errorTune() {
  if (settings_.soundOff) return;
  platform_.speaker.tone(90, 150);
  platform_.speaker.tone(150, 150);
  platform_.speaker.tone(70, 150);
}

// ---- Mouse -----------------------------------------------------------------

void TuiInput::detectMouse() { mouseButtons_ = platform_.keys.mouseButtons(); }

// Turns the mouse's state into key codes by comparing it with the state of the last poll. The
// position is stored even when no event results, because the hit tests below read it.
uint16_t TuiInput::pollMouse() {
  if (mouseButtons_ == 0) return 0;
  MouseState next = mouse_;
  platform_.keys.takeMouse(next);
  bool moved = next.col != mouseCol_ || next.row != mouseRow_;
  bool same = next.left == mouse_.left && next.right == mouse_.right;
  mouseCol_ = next.col;
  mouseRow_ = next.row;
  // With unchanged buttons, only a move with the left one held counts as an event.
  if (same) {
    if (!next.left || !moved) {
      mouse_ = next;
      return 0;
    }
    forgetDoubleClick();  // dragging: a new press at the new cell
  }
  mouse_ = next;
  // Tested before the left button, so a change with both held is a right click.
  if (next.right) {
    forgetDoubleClick();
    return key::MouseRight;
  }
  if (!next.left) return 0;
  uint32_t now = platform_.clock.ticks();
  // A double click does not renew the stored tick: after a press at tick 100, one at 106 in the
  // same cell is double, and one at 107 is a single press again.
  if (lastPressTick_ != kNoPress && lastPressCol_ == mouseCol_ && lastPressRow_ == mouseRow_ &&
      now - lastPressTick_ < 7) {
    return key::MouseDouble;
  }
  lastPressCol_ = mouseCol_;
  lastPressRow_ = mouseRow_;
  lastPressTick_ = now;
  return key::MouseLeft;
}

// Returns 0 only for a click between the top and bottom frame, with the row in the low byte of
// `code`: top 5 and mouse row 7 give row 1. Frames, clicks outside and right clicks return
// nonzero. As the low byte is overwritten, callers that tell a double click from a single one must
// keep the original key.
uint16_t TuiInput::hitTestWindow(uint16_t& code) {
  if (code & key::MouseRightBit) return code;
  const WindowRecord& w = currentWindow();
  code &= 0xFF00;
  bool inColumns = mouseCol_ >= w.left && mouseCol_ <= w.right;
  if (inColumns && mouseRow_ == w.top) {
    code |= key::HitTopFrame;
    return code;
  }
  if (inColumns && mouseRow_ == w.bottom) {
    code |= key::HitBottomFrame;
    return code;
  }
  if (inColumns && mouseRow_ > w.top && mouseRow_ < w.bottom) {
    code |= static_cast<uint16_t>(mouseRow_ - w.top - 1);
    return 0;
  }
  code |= key::HitOutside;
  forgetDoubleClick();
  return code;
}

// Takes the texts as standing side by side from startColumn: with lengths 6 and 5 from column 4,
// the second covers columns 10 to 14. The index goes into the low five bits of `code`, so 32 texts
// at most can be told apart; `code` changes only on Found.
TuiInput::LineHit TuiInput::hitTestLine(uint16_t& code, int row, const std::vector<const char*>& texts,
                                        int startColumn) {
  if (code & key::MouseRightBit) return LineHit::Cancel;
  if (mouseRow_ != row) return LineHit::NotOnLine;
  int col = startColumn;
  for (size_t i = 0; i < texts.size(); ++i) {
    int len = static_cast<int>(std::strlen(texts[i]));
    if (mouseCol_ >= col && mouseCol_ < col + len) {
      code = static_cast<uint16_t>((code & ~0x1F) | (i & 0x1F));
      return LineHit::Found;
    }
    col += len;
  }
  return LineHit::BeyondEnd;
}

}  // namespace rz
