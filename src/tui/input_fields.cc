// The single-line input field and the configuration-byte editor.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "texts/edition.h"
#include "texts/tui_texts.h"
#include "tui/tui_dialogs.h"

namespace rz {

// ---- Single-line input ---------------------------------------------------------

namespace {

// The range check comes first for all classes: it turns away function keys and control characters,
// and the <cctype> calls below are defined only for values that fit an unsigned char.
bool inClass(int cls, uint16_t k) {
  if (k < 32 || k > 255 || k == 127) return false;
  switch (cls) {
    case 1:  // file name: no blanks; bytes above 0x7F are letters of the code page
      return k > 32;
    case 2:
      return std::isdigit(k) || k == '.';
    case 3:
      return k >= '0' && k <= '7';
    case 4:
      return std::isxdigit(k) != 0;
    default:
      return true;
  }
}

}  // namespace

// The sign of `mode` picks insert (0 and up) or overwrite, its absolute value the class for
// inClass. The absolute value of `cursorSpec` is the starting position, held to the text's length,
// and a positive one also folds case: -10000 means at the end, case kept. Returns 0 after Enter, a
// double click on the line or the Space shortcut, and -1 on cancel; `text` is edited in place and
// not restored.
int TuiDialogs::inputLine(std::string& text, int maxLength, int mode, int cursorSpec, const KeyFilter& keyFilter) {
  maxLength = std::max(0, maxLength);
  bool insert = mode >= 0;
  int cls = std::abs(mode);
  bool lower = cursorSpec >= 1;
  if (static_cast<int>(text.size()) > maxLength) text.resize(static_cast<size_t>(maxLength));
  int pos = std::min(std::abs(cursorSpec), static_cast<int>(text.size()));
  const int startCol = currentColumn(), row = currentRow();
  const bool wasVisible = cells_.cursorVisible;
  const WindowRecord box = currentWindow();
  // While false, the first character typed replaces the whole proposed text. Moving the cursor or
  // clicking on the line sets it, so that the proposal can be corrected instead.
  bool edited = false;
  // The length painted last; a text that has become shorter is padded with blanks up to it.
  size_t drawn = 0;
  int result = 0;

  auto draw = [&] {
    gotoXY(startCol, row);
    putText(text);
    if (drawn > text.size()) repeatChar(' ', static_cast<int>(drawn - text.size()));
    drawn = text.size();
  };
  draw();
  showCursor();

  for (;;) {
    cells_.cursorCol = startCol + pos;
    cells_.cursorRow = row;
    uint16_t k = readKey();
    // Runs before the field's own keys, so a filter can take even Enter or Esc.
    if (keyFilter && keyFilter(k)) continue;
    int len = static_cast<int>(text.size());
    if (k == key::Enter) break;
    if (k == key::Esc) {
      result = -1;
      break;
    }
    if (key::isMouse(k)) {
      bool right = (k & key::MouseRightBit) != 0;
      // Strictly inside the frame. Only a left click on the field's own row sets the cursor;
      // others cancel the input.
      bool insideBox = mouseCol_ > box.left && mouseCol_ < box.right && mouseRow_ > box.top && mouseRow_ < box.bottom;
      if (right || mouseRow_ != row || !insideBox) {
        result = -1;
        break;
      }
      // A click beyond the text puts the cursor behind its last character.
      pos = std::clamp(mouseCol_ - startCol, 0, len);
      edited = true;
      if (k == key::MouseDouble) break;
      continue;
    }
    if (k == key::Space && cls == 1) {
      text.resize(static_cast<size_t>(pos));
      size_t cut = text.find_last_of('/');
      if (cut == std::string::npos) cut = text.find_last_of(':');
      text = (cut == std::string::npos ? std::string() : text.substr(0, cut + 1)) + "*.*";
      if (static_cast<int>(text.size()) > maxLength) text.resize(static_cast<size_t>(maxLength));
      draw();
      break;
    }
    switch (k) {
      case key::Left:
        if (pos > 0) --pos;
        edited = true;
        continue;
      case key::Right:
        if (pos < len) ++pos;
        edited = true;
        continue;
      case key::Ins:
        insert = !insert;
        edited = true;
        continue;
      case key::Del:
        if (pos < len) text.erase(static_cast<size_t>(pos), 1);
        edited = true;
        draw();
        continue;
      case key::Backspace:
        if (pos > 0) text.erase(static_cast<size_t>(--pos), 1);
        edited = true;
        draw();
        continue;
      default:
        break;
    }
    if (!inClass(cls, k)) continue;
    // `len` is reset along with the text, because the length tests below still use it.
    if (!edited) {
      text.clear();
      pos = 0;
      len = 0;
      edited = true;
    }
    char ch = static_cast<char>(lower ? foldCase(k) : k);
    // Overwriting replaces a character only inside the text; at its end both modes append. Once
    // the field holds maxLength characters, a character that would lengthen it is dropped.
    if (!insert && pos < len) {
      text[static_cast<size_t>(pos++)] = ch;
    } else if (len < maxLength) {
      text.insert(static_cast<size_t>(pos++), 1, ch);
    }
    draw();
  }
  if (!wasVisible) hideCursor();
  return result;
}

int TuiDialogs::inputFileName(std::string& text, const char* defaultExtension) {
  // File names keep their letter case: a case-sensitive file system needs it.
  int r = inputLine(text, 59, 1, -10000);
  if (r == 0 && defaultExtension != nullptr && *defaultExtension != 0) addDefaultExtension(text, defaultExtension);
  return r;
}

// A text that would grow beyond maxLength stays without the extension instead of being cut.
void TuiDialogs::addDefaultExtension(std::string& text, const char* extension, size_t maxLength) {
  if (text.find('.') != std::string::npos) return;
  std::string withExt = text + "." + extension;
  if (withExt.size() <= maxLength) text = std::move(withExt);
}

bool TuiDialogs::hasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// ---- Configuration-byte editor ----------------------------------------------------

int TuiDialogs::editConfigBytes(int left, int top, uint16_t* values, int radix, int count, uint16_t mask) {
  // The mask sets the width: from 256 up the values are edited as words, below that as bytes.
  // Radix 1 is hexadecimal, any other octal.
  const bool words = mask >= 256;
  const bool hex = radix == 1;
  const char* fmt = words ? (hex ? "%04X" : "%06o") : (hex ? "%02X" : "%03o");
  const char* scan = words ? (hex ? "%4x" : "%6o") : (hex ? "%2x" : "%3o");
  const int digits = words ? (hex ? 4 : 6) : (hex ? 2 : 3);
  int first = 0;
  // Skips the leading digits that the mask keeps at zero. In octal 0x3FFF is 037777, so editing
  // starts at digit 1; 0x0FFF is 007777 and starts at digit 2.
  if (words) first = (mask < 0x1000 ? 1 : 0) + (!hex && mask != 0xFFFF ? 1 : 0);
  if (first >= digits) first = digits - 1;
  // The same result as Esc, given before a window is opened.
  if (count < 1) return 1;

  // `values` is the caller's array and is changed in place from here on. Esc returns 1 but does
  // not bring the old numbers back.
  for (int i = 0; i < count; ++i) values[i] &= mask;
  openFramedWindow(left, top, left + digits + 10, top + count + 1, colour(menuColour));
  fillRect(left + 1, top + 1, left + digits + 9, top + count, colour(menuSelectColour));
  auto drawLine = [&](int i) {
    gotoInWindow(0, i);
    printHere(texts_->configLine, i);
    gotoInWindow(8, i);
    printHere(fmt, values[i]);
  };
  for (int i = 0; i < count; ++i) drawLine(i);
  pushStatusLine(&configKeys_, &configKeys_);
  const bool wasVisible = cells_.cursorVisible;
  showCursor();

  int line = 0, digit = first, result = 0;
  // Goes from the last digit of a line to the first editable one of the next, and stays put at the
  // end of the last line. Left mirrors this.
  auto right = [&] {
    if (digit < digits - 1) {
      ++digit;
    } else if (line < count - 1) {
      ++line;
      digit = first;
    }
  };
  for (;;) {
    // Column 8 is where drawLine puts the number.
    cells_.cursorCol = originCol_ + 8 + digit;
    cells_.cursorRow = originRow_ + line;
    uint16_t k = readKey();
    if (k == key::Enter) break;
    if (k == key::Esc) {
      result = 1;
      break;
    }
    if (k == key::Left) {
      if (digit > first) {
        --digit;
      } else if (line > 0) {
        --line;
        digit = digits - 1;
      }
    } else if (k == key::Right) {
      right();
    } else if (k == key::Up) {
      if (line > 0) --line;
    } else if (k == key::Down) {
      if (line < count - 1) ++line;
    } else if (k < 256 && (hex ? std::isxdigit(k) != 0 : (k >= '0' && k <= '7'))) {
      char textValue[16];
      std::snprintf(textValue, sizeof textValue, fmt, values[line]);
      textValue[digit] = static_cast<char>(k);
      unsigned parsed = 0;
      std::sscanf(textValue, scan, &parsed);
      values[line] = static_cast<uint16_t>(parsed & mask);
      drawLine(line);
      right();
    }
  }
  if (!wasVisible) hideCursor();
  popStatusLine();
  closeWindow();
  return result;
}

}  // namespace rz
