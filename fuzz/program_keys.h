// The keys of the program_keys target, shared with the seed writer. Each input
// byte is a key of kKeys (below kKeyCount), a mouse press at the cell of the
// next two bytes (0xF0 and up), or else a printable character.
//
// Typed text never holds '/', '*' or '?': every name the program is given
// stays in the run's scratch directory, and no directory browser opens to
// walk out of it.
#pragma once
#include <cstdint>

#include "core/keys.h"

namespace rz::fuzz {

inline constexpr uint16_t kKeys[] = {
    key::Enter,    key::Esc,      key::Tab,      key::ShiftTab, key::Backspace, key::Space,    key::F1,
    key::F2,       key::F3,       key::F4,       key::F5,       key::F6,        key::F7,       key::F8,
    key::F9,       key::F10,      key::Home,     key::End,      key::Up,        key::Down,     key::Left,
    key::Right,    key::PgUp,     key::PgDn,     key::Ins,      key::Del,       key::CtrlLeft, key::CtrlRight,
    key::CtrlEnd,  key::CtrlHome, key::CtrlPgUp, key::CtrlPgDn, key::AltF,      key::AltE,     key::AltD,
    key::AltC,     key::AltO,     key::AltX,     key::AltF1,    key::ShiftF1,   key::CtrlF1,   key::alt('R'),
    key::alt('Y'), key::alt('N'), key::CtrlF,
};
inline constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];
inline constexpr uint8_t kMouse = 0xF0;

// Letters, digits and the punctuation of names and numbers.
inline constexpr char kPrintable[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFNXY-_.,:;+= ";
inline char printable(uint8_t b) { return kPrintable[b % (sizeof kPrintable - 1)]; }

// The input byte that types `c` (which must be in kPrintable), or 0xFF.
inline uint8_t byteFor(char c) {
  for (unsigned b = kKeyCount; b < kMouse; ++b)
    if (printable(static_cast<uint8_t>(b)) == c) return static_cast<uint8_t>(b);
  return 0xFF;
}

// The input byte of a key of kKeys, or 0xFF.
inline uint8_t byteForKey(uint16_t code) {
  for (int i = 0; i < kKeyCount; ++i)
    if (kKeys[i] == code) return static_cast<uint8_t>(i);
  return 0xFF;
}

}  // namespace rz::fuzz
