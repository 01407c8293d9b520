// Turns the bytes a terminal sends into the program's key codes and mouse
// states. Pure: bytes and the time they arrived go in, events come out.
//
// Understood: the xterm and tmux forms of the function, cursor and editing
// keys (CSI and SS3, with the ;2 shift ;3 alt ;5 ctrl ... modifiers), the
// linux console's F1-F5 (ESC [ [ A-E), ESC-prefixed Alt keys (also Alt with
// a Cyrillic layout active: Alt-ч is Alt-X), SGR mouse reports, and UTF-8
// text mapped into the edition's code page (characters it lacks are dropped).
// A lone ESC is Esc once kEscPauseMs has passed without a following byte.
// Sequences that mean nothing here are swallowed whole.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace rz {

struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  uint16_t key = 0;
  MouseState mouse;
};

class KeyDecoder {
 public:
  static constexpr uint64_t kEscPauseMs = 50;
  // Longest escape sequence kept; a longer one is dropped up to its end.
  static constexpr size_t kMaxSequence = 64;

  explicit KeyDecoder(int codePage) : codePage_(codePage) {}

  void feed(std::string_view bytes, uint64_t nowMs);
  // Resolves what has waited kEscPauseMs for more bytes: ESC alone is Esc,
  // ESC plus one character an Alt key, a cut-off sequence is dropped.
  void expire(uint64_t nowMs);
  bool next(InputEvent& out);
  bool waitingForMore() const { return !buf_.empty() || discarding_; }
  // Forgets unfinished input and the mouse buttons (after a shell escape).
  void reset();

 private:
  enum class Step { Done, NeedMore };
  void run(bool timedOut);
  Step parseOne(bool timedOut);
  Step parseEscape(bool timedOut);
  Step parseCsi(size_t start, bool alt, size_t& used);
  Step parseSs3(size_t start, bool alt, size_t& used);
  Step parseUtf8(size_t start, char32_t& cp, size_t& used) const;
  void finishCsi(std::string_view body, char final, bool alt);
  void mouseReport(std::string_view params, char final);
  void key(uint16_t code) {
    if (code != 0) out_.push_back(InputEvent{InputEvent::Kind::Key, code, {}});
  }
  uint16_t charKey(char32_t cp, int mods) const;
  uint16_t altOf(char32_t cp) const;

  int codePage_;
  std::string buf_;
  uint64_t since_ = 0;
  bool discarding_ = false;  // inside an over-long sequence, until its final byte
  MouseState mouse_;
  std::deque<InputEvent> out_;
};

}  // namespace rz
