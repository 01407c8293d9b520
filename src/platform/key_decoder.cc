/*
 * Turns the byte stream of a terminal into PC key codes and mouse states. feed() appends to buf_
 * and run() calls parseOne() until the buffer is empty or ends inside a sequence; next() hands out
 * the queued events in order. The parsers answer NeedMore, with the buffer left as it was, or Done
 * once they know how many bytes to remove. A lone Esc looks like the start of a sequence, so the
 * owner must also call expire() as time passes: after a pause it runs the parsers again with
 * `timedOut` set, which settles whatever is left.
 */
#include "platform/key_decoder.h"

#include <algorithm>

#include "core/keys.h"
#include "platform/codepage.h"
#include "platform/screen.h"

namespace rz {
namespace {

// Modifier bits as the xterm parameter encodes them (parameter - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// The values index kScans, so the order here must match its rows. F1 to F5 must also stay
// consecutive, because parseCsi() computes them from a letter.
enum Named : uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del
};

// PC scan codes of each key alone and with Shift, Ctrl and Alt (the enhanced
// keyboard's codes; Shift leaves the cursor keys as they are).
struct Scans {
  uint8_t plain, shift, ctrl, alt;
};
constexpr Scans kScans[] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
};

// One modifier decides: Alt or Meta before Ctrl, Ctrl before Shift. F1 with Ctrl and Shift (mods
// 5) therefore gives the Ctrl code 0x5E.
uint16_t namedKey(Named k, int mods) {
  const Scans& s = kScans[k];
  if (mods & (kAlt | kMeta)) return key::ext(s.alt);
  if (mods & kCtrl) return key::ext(s.ctrl);
  if (mods & kShift) return key::ext(s.shift);
  return key::ext(s.plain);
}

// CSI <number> ~
struct TildeKey {
  int number;
  Named key;
};
// Terminals disagree on some keys, hence two numbers each for Home and End. The numbers have gaps,
// so they are searched for and not used as an index.
constexpr TildeKey kTildeKeys[] = {
    {1, Home}, {2, Ins}, {3, Del}, {4, End}, {5, PgUp}, {6, PgDn}, {7, Home}, {8, End},  {11, F1},  {12, F2},
    {13, F3},  {14, F4}, {15, F5}, {17, F6}, {18, F7},  {19, F8},  {20, F9},  {21, F10}, {23, F11}, {24, F12},
};

// CSI <final> and SS3 <final>
struct LetterKey {
  char final;
  Named key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Up},  {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home},
    {'F', End}, {'P', F1},   {'Q', F2},    {'R', F3},   {'S', F4},
};

const LetterKey* findLetter(char final) {
  for (const LetterKey& k : kLetterKeys)
    if (k.final == final) return &k;
  return nullptr;
}

// Alt with a digit or punctuation key: the scan code of that key.
struct AltChar {
  char c;
  uint8_t scan;
};
constexpr AltChar kAltChars[] = {
    {'1', 0x78}, {'2', 0x79},  {'3', 0x7A}, {'4', 0x7B},  {'5', 0x7C}, {'6', 0x7D}, {'7', 0x7E},
    {'8', 0x7F}, {'9', 0x80},  {'0', 0x81}, {'-', 0x82},  {'=', 0x83}, {'[', 0x1A}, {']', 0x1B},
    {';', 0x27}, {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35},
};

// The Russian layout: the Cyrillic letter on each Latin key, so that Alt keys
// work with the Cyrillic layout switched on.
constexpr char kLatinKeys[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
constexpr char32_t kCyrillicKeys[] = U"йцукенгшщзхъфывапролджэячсмитьбюё";
// Position pairs the two strings, so they must be edited together: 'a' and 'ф' both stand at index
// 12. Capitals are not listed; altOf() lowers them first.
static_assert(sizeof(kLatinKeys) == sizeof(kCyrillicKeys) / sizeof(char32_t));

// Keypad keys in application mode (SS3 j ... y).
constexpr char kKeypad[] = "*+,-./0123456789";

// Lies above the last Unicode code point, 0x10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Together these two ranges make up a control sequence. A byte outside both, such as a control
// code, breaks the sequence off.
bool isFinal(uint8_t c) { return c >= 0x40 && c <= 0x7E; }
bool isParamOrIntermediate(uint8_t c) { return c >= 0x20 && c <= 0x3F; }

// Numbers of a CSI parameter string; a sub-parameter after ':' is ignored.
struct Params {
  int v[4] = {};
  int count = 0;
  // A parameter that is absent or zero reads as the default, so callers need not check `count`
  // first.
  int at(int i, int dflt = 0) const { return i < count && v[i] > 0 ? v[i] : dflt; }
};

// "97:65;5" gives the values 97 and 5 with a count of 2. An empty string still counts as one
// parameter, of value 0, and parameters past the fourth are dropped.
Params parseParams(std::string_view s) {
  Params p;
  int cur = 0;
  bool inSub = false;
  for (char c : s) {
    if (c == ';') {
      if (p.count < 4) p.v[p.count] = cur;
      ++p.count;
      cur = 0;
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub) {
      // The cap keeps a long run of digits from overflowing: even 0xFFFF times ten fits an int.
      cur = std::min(cur * 10 + (c - '0'), 0xFFFF);
    }
  }
  if (p.count < 4) p.v[p.count] = cur;
  ++p.count;
  p.count = std::min(p.count, 4);
  return p;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, uint64_t nowMs) {
  if (bytes.empty()) return;
  buf_.append(bytes);
  // The pause is measured from the latest bytes, so a sequence that trickles in is not cut off
  // while it keeps moving. `nowMs` must come from the same clock as in expire().
  since_ = nowMs;
  run(false);
}

void KeyDecoder::expire(uint64_t nowMs) {
  if (!waitingForMore() || nowMs - since_ < kEscPauseMs) return;
  // If the end of an overlong sequence never came, the skipping stops here; otherwise it would
  // swallow the next keys typed.
  discarding_ = false;
  run(true);
}

bool KeyDecoder::next(InputEvent& out) {
  if (out_.empty()) return false;
  out = out_.front();
  out_.pop_front();
  return true;
}

void KeyDecoder::reset() {
  buf_.clear();
  discarding_ = false;
  // Held buttons are forgotten too, so the next mouse report is compared with a fresh state.
  mouse_ = MouseState{};
  out_.clear();
}

void KeyDecoder::run(bool timedOut) {
  // A step that answers Done must have removed bytes or ended the discarding state, or this loop
  // would not finish.
  while (!buf_.empty())
    if (parseOne(timedOut) == Step::NeedMore) break;
}

KeyDecoder::Step KeyDecoder::parseOne(bool timedOut) {
  // Skips the rest of an overlong sequence up to and including its final byte. An ESC ends the
  // skipping as well but stays in the buffer, since it starts the next sequence.
  if (discarding_) {
    size_t i = 0;
    while (i < buf_.size() && !isFinal(static_cast<uint8_t>(buf_[i])) && buf_[i] != '\x1b') ++i;
    if (i == buf_.size()) {
      buf_.clear();
      return Step::NeedMore;
    }
    buf_.erase(0, buf_[i] == '\x1b' ? i : i + 1);
    discarding_ = false;
    return Step::Done;
  }
  auto b = static_cast<uint8_t>(buf_[0]);
  if (b == 0x1B) return parseEscape(timedOut);
  if (b < 0x80) {
    switch (b) {
      case '\r':
      case '\n':
        key(key::Enter);
        break;
      case 0x7F:
      case 0x08:
        key(key::Backspace);
        break;
      case 0x00:
        key(key::ext(0x03));
        break;  // Ctrl-@, as the PC keyboard gives it
      // Control codes arrive as the key codes themselves: Ctrl-C is 3 and Tab is 9.
      default:
        key(b);
        break;
    }
    buf_.erase(0, 1);
    return Step::Done;
  }
  char32_t cp;
  size_t used;
  // NeedMore means that the whole buffer is the beginning of one character, so clearing it on a
  // timeout loses nothing else.
  if (parseUtf8(0, cp, used) == Step::NeedMore) {
    if (!timedOut) return Step::NeedMore;
    buf_.clear();
    return Step::Done;
  }
  if (cp != kInvalid) {
    // A character that the code page lacks yields no key, but its bytes are still removed below.
    int byte = byteOfCodePoint(codePage_, cp);
    if (byte > 0) key(static_cast<uint16_t>(byte));
  }
  buf_.erase(0, used);
  return Step::Done;
}

KeyDecoder::Step KeyDecoder::parseEscape(bool timedOut) {
  if (buf_.size() == 1) {
    // Only the pause tells the Esc key from the first byte of a sequence that is still on its way.
    if (!timedOut) return Step::NeedMore;
    key(key::Esc);
    buf_.clear();
    return Step::Done;
  }
  auto c = static_cast<uint8_t>(buf_[1]);
  size_t used = 0;
  if (c == '[' || c == 'O') {
    Step s = c == '[' ? parseCsi(0, false, used) : parseSs3(0, false, used);
    if (s == Step::NeedMore) {
      // On a timeout, an unfinished sequence with parameters, such as ESC [ 1, is thrown away
      // without a key.
      if (!timedOut) return Step::NeedMore;
      // ESC [ or ESC O with nothing after it is Alt-[ or Alt-O.
      if (buf_.size() == 2) key(altOf(c));
      buf_.clear();
      return Step::Done;
    }
    buf_.erase(0, used);
    return Step::Done;
  }
  if (c == 0x1B) {
    // ESC ESC [ ... is how some terminals send Alt with a cursor key; any
    // other ESC ESC is two presses of Esc.
    if (buf_.size() == 2 && !timedOut) return Step::NeedMore;
    // Zero stands for no third byte, which gets here only after a timeout. One Esc is then
    // reported and one byte removed, and run() comes back for the second.
    auto d = buf_.size() > 2 ? static_cast<uint8_t>(buf_[2]) : 0;
    if (d == '[' || d == 'O') {
      // The sequence proper starts at index 1. `used` still counts from the start of the buffer,
      // so the erase below takes both ESC bytes.
      Step s = d == '[' ? parseCsi(1, true, used) : parseSs3(1, true, used);
      if (s == Step::NeedMore) {
        if (!timedOut) return Step::NeedMore;
        buf_.clear();
        return Step::Done;
      }
      buf_.erase(0, used);
      return Step::Done;
    }
    key(key::Esc);
    buf_.erase(0, 1);
    return Step::Done;
  }
  if (c < 0x80) {
    switch (c) {
      case '\r':
      case '\n':
        key(key::ext(0x1C));
        break;  // Alt-Enter
      case '\t':
        key(key::ext(0xA5));
        break;  // Alt-Tab
      case 0x7F:
      case 0x08:
        key(key::ext(0x0E));
        break;  // Alt-Backspace
      default:
        // Terminals send Ctrl with a letter as 1 to 26, so ESC 0x03 becomes Alt with 'c' ('a' + 3
        // - 1).
        if (c >= 1 && c <= 26)
          key(key::alt(static_cast<char>('a' + c - 1)));  // Ctrl-Alt-letter
        else
          key(altOf(c));
    }
    buf_.erase(0, 2);
    return Step::Done;
  }
  char32_t cp;
  if (parseUtf8(1, cp, used) == Step::NeedMore) {
    if (!timedOut) return Step::NeedMore;
    buf_.clear();
    return Step::Done;
  }
  // The ESC is reported alone, and the malformed byte stays for parseOne() to read and drop.
  if (cp == kInvalid) {
    key(key::Esc);
    buf_.erase(0, 1);
    return Step::Done;
  }
  key(altOf(cp));
  buf_.erase(0, used);
  return Step::Done;
}

// Decodes one character at `start` and changes nothing in the buffer. D0 A4 gives 0x10, then (0x10
// << 6) | 0x24 = 0x424. `cp` and `used` count only when the answer is Done; malformed input is
// Done too, with kInvalid.
KeyDecoder::Step KeyDecoder::parseUtf8(size_t start, char32_t& cp, size_t& used) const {
  auto lead = static_cast<uint8_t>(buf_[start]);
  size_t n;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4, cp = lead & 0x07;
  else {
    // Bytes 80 to C1 and F5 to FF cannot begin a character. Skipping just one lets decoding find
    // its place again at the next byte.
    cp = kInvalid;
    used = start + 1;
    return Step::Done;
  }
  for (size_t k = 1; k < n; ++k) {
    if (start + k >= buf_.size()) return Step::NeedMore;
    auto b = static_cast<uint8_t>(buf_[start + k]);
    // Only the lead byte is consumed, because the byte that interrupts may itself start a key or a
    // sequence.
    if ((b & 0xC0) != 0x80) {
      cp = kInvalid;
      used = start + 1;
      return Step::Done;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  used = start + n;
  // Rejects overlong forms, surrogates and values past the end of Unicode. Two-byte overlong forms
  // need no test, since the lead bytes C0 and C1 were refused above.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    cp = kInvalid;
  return Step::Done;
}

// `start` is the index of the ESC right before the '['. Nothing is remembered on NeedMore: the
// next call scans the sequence again from there.
KeyDecoder::Step KeyDecoder::parseCsi(size_t start, bool alt, size_t& used) {
  size_t i = start + 2;
  if (i >= buf_.size()) return Step::NeedMore;
  if (buf_[i] == '[') {  // linux console: ESC [ [ A .. E are F1 .. F5
    if (i + 1 >= buf_.size()) return Step::NeedMore;
    char f = buf_[i + 1];
    if (f >= 'A' && f <= 'E') key(namedKey(static_cast<Named>(F1 + (f - 'A')), alt ? kAlt : 0));
    used = i + 2;
    return Step::Done;
  }
  // The three bytes can have any value, even that of an ESC or a final byte, so they are skipped
  // by count; the mouse state comes from the '<' reports alone.
  if (buf_[i] == 'M') {  // a legacy mouse report: three raw bytes follow
    if (i + 4 > buf_.size()) return Step::NeedMore;
    used = i + 4;
    return Step::Done;
  }
  for (size_t j = i; j < buf_.size(); ++j) {
    auto ch = static_cast<uint8_t>(buf_[j]);
    // Bounds what an endless sequence can pile up in the buffer. The byte at `j` is not consumed,
    // so parseOne() checks it as a possible end.
    if (j - start >= kMaxSequence) {
      discarding_ = true;
      used = j;
      return Step::Done;
    }
    if (isParamOrIntermediate(ch)) continue;
    if (isFinal(ch)) {
      // The view points into buf_, so the sequence must be handled before the caller erases it.
      finishCsi(std::string_view(buf_).substr(i, j - i), static_cast<char>(ch), alt);
      used = j + 1;
    } else {
      used = j;  // broken off by a control byte, which is read on its own
    }
    return Step::Done;
  }
  // Reached when the buffer holds exactly the limit without a final byte; the loop has already
  // caught anything longer.
  if (buf_.size() - start >= kMaxSequence) {
    discarding_ = true;
    used = buf_.size();
    return Step::Done;
  }
  return Step::NeedMore;
}

KeyDecoder::Step KeyDecoder::parseSs3(size_t start, bool alt, size_t& used) {
  size_t j = start + 2;
  // Some terminals put the modifier between O and the letter: ESC O 5 P is Ctrl-F1, as 5 - 1 is
  // the Ctrl bit. At most six digits are read, which keeps the number within an int.
  int mod = 0;
  while (j < buf_.size() && buf_[j] >= '0' && buf_[j] <= '9' && j - start < 8) mod = mod * 10 + (buf_[j++] - '0');
  if (j >= buf_.size()) return Step::NeedMore;
  auto ch = static_cast<uint8_t>(buf_[j]);
  if (!isFinal(ch)) {
    used = j;
    return Step::Done;
  }
  used = j + 1;
  int mods = (mod > 0 ? mod - 1 : 0) | (alt ? kAlt : 0);
  // The keypad letters run in the order of kKeypad: 'p' is six after 'j' and so gives '0'.
  if (const LetterKey* k = findLetter(static_cast<char>(ch)))
    key(namedKey(k->key, mods));
  else if (ch == 'M')
    key(key::Enter);
  else if (ch >= 'j' && ch <= 'y')
    key(static_cast<uint8_t>(kKeypad[ch - 'j']));
  else if (ch == 'X')
    key('=');
  return Step::Done;
}

// `body` is what stands between the '[' and the final byte. A leading '<' marks a mouse report;
// the prefixes '=', '>' and '?' belong to sequences that are not keys and are ignored.
void KeyDecoder::finishCsi(std::string_view body, char final, bool alt) {
  if (!body.empty() && body[0] == '<') {
    if (final == 'M' || final == 'm') mouseReport(body.substr(1), final);
    return;
  }
  if (!body.empty() && (body[0] == '=' || body[0] == '>' || body[0] == '?')) return;
  for (char c : body)
    if (static_cast<uint8_t>(c) < 0x30) return;  // intermediates: nothing of ours
  Params p = parseParams(body);
  // The parameter is the modifier bits plus one, and absent means none: CSI 1;5A has mods 4,
  // Ctrl-Up.
  int mods = (p.at(1) > 0 ? p.at(1) - 1 : 0) | (alt ? kAlt : 0);
  switch (final) {
    case '~':
      // CSI 27;5;97~ is Ctrl with 'a' and comes out as code 1, like the plain control byte. It
      // must be caught before the table, which has no 27.
      if (p.at(0) == 27) {  // modifyOtherKeys: CSI 27 ; mods ; char ~
        key(charKey(static_cast<char32_t>(p.at(2)), mods));
        return;
      }
      for (const TildeKey& k : kTildeKeys)
        if (k.number == p.at(0)) key(namedKey(k.key, mods));
      return;
    case 'u':  // CSI char ; mods u
      key(charKey(static_cast<char32_t>(p.at(0)), mods));
      return;
    case 'Z':
      key(key::ShiftTab);
      return;
    default:
      if (const LetterKey* k = findLetter(final)) key(namedKey(k->key, mods));
  }
}

// The parameters are the button code, column and row, the last two counted from one. The final 'M'
// is a press or a motion and 'm' a release. "0;200;10" with 'M' sets the left button at column 79,
// row 9.
void KeyDecoder::mouseReport(std::string_view params, char final) {
  Params p = parseParams(params);
  if (p.count < 3) return;
  int b = p.v[0];
  if (b & (64 | 128)) return;  // wheel and extra buttons: the DOS mouse had none
  // Changes go into a copy, so that the old state is still there for the comparison at the end.
  MouseState m = mouse_;
  // The mouse driver keeps the pointer on the 80 x 25 screen.
  m.col = std::clamp(p.v[1] - 1, 0, kScreenCols - 1);
  m.row = std::clamp(p.v[2] - 1, 0, kScreenRows - 1);
  int button = b & 3;
  bool press = final == 'M';
  // The held button is set again from the motion itself, so a drag is right even when its press
  // was not seen. With the middle button held, just the position changes.
  if (b & 32) {  // motion with the reported button held (3: none)
    if (button == 0) m.left = true;
    if (button == 2) m.right = true;
    if (button == 3) m.left = m.right = false;
  } else if (button == 0) {
    m.left = press;
  } else if (button == 2) {
    m.right = press;
  } else if (button == 3 && !press) {
    m.left = m.right = false;
  } else {
    return;  // the middle button
  }
  // Motion inside one character cell, or beyond the clamped edge, changes nothing and queues no
  // event.
  if (m.col == mouse_.col && m.row == mouse_.row && m.left == mouse_.left && m.right == mouse_.right) return;
  mouse_ = m;
  out_.push_back(InputEvent{InputEvent::Kind::Mouse, 0, m});
}

// Finds the key by its place on the keyboard: 0x424 is lowered to 0x444, found at index 12 and
// looked up again as 'a'. The second call gets an ASCII character, so the recursion goes one level
// deep. Zero means that no Alt code exists.
uint16_t KeyDecoder::altOf(char32_t cp) const {
  if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;  // capitals
  // This capital lies outside the range above, and its small letter is 0x50 away, not 0x20.
  if (cp == 0x401) cp = 0x451;
  if (cp >= 0x80) {
    for (size_t i = 0; i + 1 < sizeof(kLatinKeys); ++i)
      if (kCyrillicKeys[i] == cp) return altOf(static_cast<unsigned char>(kLatinKeys[i]));
    return 0;
  }
  char c = static_cast<char>(cp);
  if (uint16_t a = key::alt(c)) return a;
  for (const AltChar& a : kAltChars)
    if (a.c == c) return key::ext(a.scan);
  if (c == ' ') return key::Space;
  return 0;
}

uint16_t KeyDecoder::charKey(char32_t cp, int mods) const {
  // These codes match the ones parseEscape() gives for ESC and the same key, so a program sees one
  // Alt-Enter whichever form the terminal sends.
  if (mods & (kAlt | kMeta)) {
    switch (cp) {
      case 13:
        return key::ext(0x1C);
      case 9:
        return key::ext(0xA5);
      case 8:
      case 127:
        return key::ext(0x0E);
      case 27:
        return key::ext(0x01);
      default:
        return altOf(cp);
    }
  }
  // Gives what the terminal would send as a plain byte: 'c' and 'C' both become 3, and '@', space
  // and '2' the code that parseOne() gives for a zero byte. Other characters fall through and lose
  // the Ctrl.
  if ((mods & kCtrl) && cp < 0x80) {
    auto c = static_cast<char>(cp);
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 'a' + 1);
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c - 'A' + 1);
    if (c == '@' || c == ' ' || c == '2') return key::ext(0x03);
  }
  switch (cp) {
    case 13:
      return key::Enter;
    case 9:
      return (mods & kShift) ? key::ShiftTab : key::Tab;
    case 8:
    case 127:
      return key::Backspace;
    case 27:
      return key::Esc;
    default:
      break;
  }
  if (cp > 0 && cp < 0x20) return static_cast<uint16_t>(cp);
  int byte = byteOfCodePoint(codePage_, cp);
  // Zero when the code page has no byte for the character.
  return byte > 0 ? static_cast<uint16_t>(byte) : 0;
}

}  // namespace rz
