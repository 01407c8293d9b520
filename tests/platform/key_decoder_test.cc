/*
 * Checks how raw terminal bytes become key codes and mouse states. The table-driven tests give
 * each case a fresh KeyDecoder, feed it the bytes with a time stamp, call expire() to end the
 * pause, and then drain next() until it returns false. Key and UTF-8 cases run twice, whole and
 * cut into single bytes, and must give the same result. Time is only a number passed in by the
 * caller, so no test sleeps. The pause and reset tests drive a decoder by hand, because there the
 * order of calls is what is being checked.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keys.h"

namespace rz {
namespace {

using key::ext;

// Draining empties the queue, so a second call on the same decoder returns only keys decoded since
// the first; EscWaitsForThePause relies on that. A mouse event here is a test failure, but the
// loop goes on.
std::vector<uint16_t> keysOf(KeyDecoder& d) {
  std::vector<uint16_t> keys;
  InputEvent e;
  while (d.next(e)) {
    EXPECT_EQ(e.kind, InputEvent::Kind::Key);
    keys.push_back(e.key);
  }
  return keys;
}

// Feeds everything at once, then byte by byte (a sequence cut anywhere by
// the terminal or the network must decode the same); the pause ends either.
std::vector<uint16_t> decode(std::string_view bytes, int codePage = 437, bool bytewise = false) {
  KeyDecoder d(codePage);
  if (bytewise)
    for (char c : bytes) d.feed(std::string_view(&c, 1), 1000);
  else
    d.feed(bytes, 1000);
  // Every byte is stamped 1000, so this is the first moment at which the pause counts as over.
  // Without it a trailing ESC, "ESC O" or "ESC [" would still be held back and its key would be
  // missing from the result.
  d.expire(1000 + KeyDecoder::kEscPauseMs);
  return keysOf(d);
}

// An empty `keys` means the bytes must vanish without any key. `bytes` is a std::string so that it
// can hold a NUL, which then needs an explicit length, as in the Ctrl-@ case.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<uint16_t> keys;
};

// What xterm, tmux and the linux console send, and what it must become.
const std::vector<KeyCase>& keyCases() {
  // Some literals are split after \x1b because a hex escape takes in every hex digit that follows:
  // "\x1bf" would be one escape, not ESC and f. The number after the semicolon is 1 plus Shift 1,
  // Alt 2 and Ctrl 4. So "1;5P" is Ctrl-F1, and "1;6R" is Ctrl-Shift-F3, which must give 0x60, the
  // code after Ctrl-F2's 0x5F: Ctrl wins over Shift.
  static const std::vector<KeyCase> cases = {
      // Function keys: xterm/tmux SS3 and CSI forms, the linux console, old ESC [ 11~ forms.
      {"F1 ss3", "\x1bOP", {key::F1}},
      {"F2 ss3", "\x1bOQ", {key::F2}},
      {"F3 ss3", "\x1bOR", {key::F3}},
      {"F4 ss3", "\x1bOS", {key::F4}},
      {"F1-F4 vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {key::F1, key::F2, key::F3, key::F4}},
      {"F5-F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {key::F5, key::F6, key::F7, key::F8, key::F9, key::F10}},
      {"F11 F12", "\x1b[23~\x1b[24~", {key::F11, key::F12}},
      {"linux F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {key::F1, key::F2, key::F3, key::F4, key::F5}},
      {"Shift-F1 F4", "\x1b[1;2P\x1b[1;2S", {key::ShiftF1, ext(0x57)}},
      {"Shift-F5 F10", "\x1b[15;2~\x1b[21;2~", {ext(0x58), ext(0x5D)}},
      {"Shift-F12", "\x1b[24;2~", {ext(0x88)}},
      {"Ctrl-F1 F2", "\x1b[1;5P\x1b[1;5Q", {key::CtrlF1, ext(0x5F)}},
      {"Ctrl-F10", "\x1b[21;5~", {ext(0x67)}},
      {"Ctrl-Shift-F3", "\x1b[1;6R", {ext(0x60)}},
      {"Alt-F1", "\x1b[1;3P", {key::AltF1}},
      {"Alt-F2 F9", "\x1b[1;3Q\x1b[20;3~", {key::AltF2, key::AltF9}},
      {"Alt-F10", "\x1b[21;3~", {key::AltF10}},
      {"Alt-F5 as ESC-prefixed", "\x1b\x1b[15~", {key::AltF5}},
      {"old xterm Ctrl-F1", "\x1bO5P", {key::CtrlF1}},
      // Cursor and editing keys.
      {"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D", {key::Up, key::Down, key::Right, key::Left}},
      {"arrows ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", {key::Up, key::Down, key::Right, key::Left}},
      {"Home End csi", "\x1b[H\x1b[F", {key::Home, key::End}},
      {"Home End ss3", "\x1bOH\x1bOF", {key::Home, key::End}},
      {"Home End tmux", "\x1b[1~\x1b[4~", {key::Home, key::End}},
      {"Home End rxvt", "\x1b[7~\x1b[8~", {key::Home, key::End}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {key::PgUp, key::PgDn, key::Ins, key::Del}},
      {"Ctrl-PgUp PgDn", "\x1b[5;5~\x1b[6;5~", {key::CtrlPgUp, key::CtrlPgDn}},
      {"Ctrl-Home End", "\x1b[1;5H\x1b[1;5F", {key::CtrlHome, key::CtrlEnd}},
      {"Ctrl-Left Right", "\x1b[1;5D\x1b[1;5C", {key::CtrlLeft, key::CtrlRight}},
      {"Ctrl-Up Down", "\x1b[1;5A\x1b[1;5B", {ext(0x8D), ext(0x91)}},
      {"Shift-Up is Up", "\x1b[1;2A", {key::Up}},
      {"Alt-Up", "\x1b[1;3A", {ext(0x98)}},
      {"Alt-Left ESC-prefixed", "\x1b\x1b[D", {ext(0x9B)}},
      {"Ctrl-Del", "\x1b[3;5~", {ext(0x93)}},
      {"Shift-Tab", "\x1b[Z", {key::ShiftTab}},
      // Alt keys.
      {"Alt-X", "\x1bx", {key::AltX}},
      {"Alt-X with shift", "\x1bX", {key::AltX}},
      {"Alt-F E D C O",
       "\x1b"
       "f\x1b"
       "e\x1b"
       "d\x1b"
       "c\x1bo",
       {key::AltF, key::AltE, key::AltD, key::AltC, key::AltO}},
      {"Alt-digits",
       "\x1b"
       "1\x1b"
       "9\x1b"
       "0",
       {ext(0x78), ext(0x80), ext(0x81)}},
      {"Alt-minus equals", "\x1b-\x1b=", {ext(0x82), ext(0x83)}},
      {"Alt with Cyrillic layout", "\x1b\xd1\x87\x1b\xd0\xa7", {key::AltX, key::AltX}},
      {"Alt-Enter Alt-Backspace", "\x1b\r\x1b\x7f", {ext(0x1C), ext(0x0E)}},
      {"Ctrl-Alt-X", "\x1b\x18", {key::AltX}},
      {"modifyOtherKeys Alt-x", "\x1b[27;3;120~", {key::AltX}},
      {"CSI u Ctrl-f and Alt-o", "\x1b[102;5u\x1b[111;3u", {key::CtrlF, key::AltO}},
      // Plain keys.
      {"Enter CR LF", "\r\n", {key::Enter, key::Enter}},
      {"keypad Enter", "\x1bOM", {key::Enter}},
      {"Tab", "\t", {key::Tab}},
      {"Backspace DEL and BS", "\x7f\x08", {key::Backspace, key::Backspace}},
      {"Space and text", " aZ~", {key::Space, 'a', 'Z', '~'}},
      {"Ctrl-letters", "\x06\x01\x1a", {key::CtrlF, 1, 26}},
      {"Ctrl-C is a key", "\x03", {3}},
      {"Ctrl-@", std::string("\0", 1), {ext(0x03)}},
      {"Esc alone", "\x1b", {key::Esc}},
      {"Esc twice", "\x1b\x1b", {key::Esc, key::Esc}},
      {"Alt-O alone", "\x1bO", {key::AltO}},
      {"Alt-[ alone", "\x1b[", {ext(0x1A)}},
      // Swallowed whole, nothing leaks; the key after them is intact.
      {"unknown tilde", "\x1b[99~a", {'a'}},
      {"device attributes", "\x1b[?1;2ca", {'a'}},
      {"paste markers", "\x1b[200~x\x1b[201~", {'x'}},
      {"keypad 5", "\x1b[E\x1b[G\x1b[1;5Ea", {'a'}},
      {"focus events", "\x1b[I\x1b[Oa", {'a'}},
      {"legacy mouse", "\x1b[M !!a", {'a'}},
      {"Alt with no code", "\x1b!\x1b@a", {'a'}},
      {"over-long sequence", "\x1b[" + std::string(200, '1') + "~a", {'a'}},
      {"sequence broken by ESC", "\x1b[1;\x1bOP", {key::F1}},
      {"cut-off sequence at the pause", "\x1b[1;5", {}},
      {"wheel", "\x1b[<64;10;5M\x1b[<65;10;5Ma", {'a'}},
  };
  return cases;
}

TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  for (const KeyCase& c : keyCases()) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
    EXPECT_EQ(decode(c.bytes, 437, true), c.keys) << c.name << " (byte by byte)";
  }
}

TEST(KeyDecoder, EscWaitsForThePause) {
  KeyDecoder d(437);
  d.feed("\x1b", 100);
  // One millisecond short of the pause: ESC must stay undecided, giving no key yet while
  // waitingForMore() reports it.
  d.expire(100 + KeyDecoder::kEscPauseMs - 1);
  EXPECT_TRUE(keysOf(d).empty());
  EXPECT_TRUE(d.waitingForMore());
  // A letter within the pause makes it Alt.
  d.feed("x", 100 + KeyDecoder::kEscPauseMs - 1);
  EXPECT_EQ(keysOf(d), std::vector<uint16_t>{key::AltX});
  // After the pause, ESC and a letter are two keys.
  d.feed("\x1b", 500);
  // Exactly the full pause, which already counts as over. ESC becomes a key here, before the x is
  // fed, so the x can no longer turn into Alt-X.
  d.expire(500 + KeyDecoder::kEscPauseMs);
  d.feed("x", 600);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(keysOf(d), (std::vector<uint16_t>{key::Esc, 'x'}));
  EXPECT_FALSE(d.waitingForMore());
  // A sequence that arrives in pieces within the pause is one key.
  d.feed("\x1b[2", 1000);
  // Only 40 ms have gone by, so the piece "ESC [ 2" must survive this call. The step holds only
  // while kEscPauseMs is greater than 40.
  d.expire(1040);
  d.feed("4~", 1040);
  EXPECT_EQ(keysOf(d), std::vector<uint16_t>{key::F12});
}

// Characters the code page lacks are dropped, not replaced. ☺ would be code 1 in 437, which is
// also what Ctrl-A yields, so such glyphs must give nothing. In the broken input the a after \xd0
// is no continuation byte: the lead byte goes, the a stays. The overlong E0 81 81 would work out
// as 1 * 64 + 1 = 65, and must not come out as 'A'.
TEST(KeyDecoder, Utf8BecomesTheEditionCodePage) {
  struct Case {
    const char* name;
    int codePage;
    std::string bytes;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"Cyrillic in ru", 866, "Жж Ёё№", {0x86, 0xA6, ' ', 0xF0, 0xF1, 0xFC}},
      {"Cyrillic in en: dropped", 437, "Жa", {'a'}},
      {"Latin-1 in en", 437, "é£", {0x82, 0x9C}},
      {"Latin-1 in ru: dropped", 866, "éa", {'a'}},
      {"box drawing", 866, "╔", {0xC9}},
      {"no control glyphs", 437, "☺▲", {}},
      {"euro: in neither", 866, "€a", {'a'}},
      {"broken UTF-8 dropped",
       866,
       "\xff\x80\xd0"
       "a\xe2\x82",
       {'a'}},
      {"overlong form dropped", 437, "\xe0\x81\x81z", {'z'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes, c.codePage), c.keys) << c.name;
    // Here every multi-byte character is cut between its bytes, so the decoder has to carry a
    // partial character from one feed() to the next.
    EXPECT_EQ(decode(c.bytes, c.codePage, true), c.keys) << c.name << " (byte by byte)";
  }
}

// Unlike decode(), keeps keys and mouse states together in the order they came out, which "keys
// keep their place" depends on.
std::vector<InputEvent> eventsOf(std::string_view bytes) {
  KeyDecoder d(437);
  d.feed(bytes, 0);
  d.expire(KeyDecoder::kEscPauseMs);
  std::vector<InputEvent> out;
  InputEvent e;
  while (d.next(e)) out.push_back(e);
  return out;
}

// Writes the events as one string, so a case can state its whole sequence and a mismatch is
// readable. A mouse state is column, row and the buttons held: "10,5 L; 10,5; " is a press and its
// release.
std::string show(const std::vector<InputEvent>& events) {
  std::string s;
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Key) {
      s += "key " + std::to_string(e.key) + "; ";
    } else {
      s += std::to_string(e.mouse.col) + "," + std::to_string(e.mouse.row) + (e.mouse.left ? " L" : "") +
           (e.mouse.right ? " R" : "") + "; ";
    }
  }
  return s;
}

// Reports count cells from 1 and states from 0, so 11;6 becomes 10,5, and 200;90 is clamped to
// 79,24. A final M is a press or a motion, m a release; 32 added to the button marks motion. An
// event appears only when the state changes: motion within one cell adds nothing, and releasing
// the left button while the right is held leaves "2,2 R".
TEST(KeyDecoder, SgrMouseReportsBecomeStates) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* states;
  } cases[] = {
      {"left click", "\x1b[<0;11;6M\x1b[<0;11;6m", "10,5 L; 10,5; "},
      {"right click", "\x1b[<2;1;1M\x1b[<2;1;1m", "0,0 R; 0,0; "},
      {"drag", "\x1b[<0;5;5M\x1b[<32;6;5M\x1b[<32;7;6M\x1b[<0;7;6m", "4,4 L; 5,4 L; 6,5 L; 6,5; "},
      {"motion in the same cell", "\x1b[<0;5;5M\x1b[<32;5;5M\x1b[<0;5;5m", "4,4 L; 4,4; "},
      {"both buttons", "\x1b[<0;3;3M\x1b[<2;3;3M\x1b[<0;3;3m\x1b[<2;3;3m", "2,2 L; 2,2 L R; 2,2 R; 2,2; "},
      {"modifiers ignored", "\x1b[<16;3;3M\x1b[<16;3;3m", "2,2 L; 2,2; "},
      {"clamped to the screen", "\x1b[<0;200;90M", "79,24 L; "},
      {"middle and wheel ignored", "\x1b[<1;3;3M\x1b[<64;3;3M", ""},
      {"keys keep their place", "a\x1b[<0;2;2Mb", "key 97; 1,1 L; key 98; "},
      {"a bad report is dropped", "\x1b[<0;2M\x1b[<0M", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(show(eventsOf(c.bytes)), c.states) << c.name;
}

TEST(KeyDecoder, ResetForgetsHalfReadInputAndButtons) {
  KeyDecoder d(437);
  // Leaves three things behind for reset() to clear: a queued press nobody has fetched, a held
  // left button and a half-read sequence.
  d.feed("\x1b[<0;5;5M\x1b[1;", 0);
  d.reset();
  EXPECT_FALSE(d.waitingForMore());
  InputEvent e;
  EXPECT_FALSE(d.next(e));
  d.feed("\x1b[<0;1;1m", 0);  // the left button is no longer held: no change
  // Had the button survived reset(), this release would come out as a state at 0,0 with nothing
  // held.
  EXPECT_FALSE(d.next(e));
}

}  // namespace
}  // namespace rz
