// Key codes: the character of an ordinary key, 0x200 + PC scan code for an
// extended key, 0x400-based codes for mouse presses.
#pragma once
#include <cstdint>

namespace rz::key {

inline constexpr uint16_t kExtended = 0x200;
constexpr uint16_t ext(uint8_t scan) { return static_cast<uint16_t>(kExtended + scan); }

inline constexpr uint16_t Backspace = 8;
inline constexpr uint16_t Tab = 9;
inline constexpr uint16_t Enter = 13;
inline constexpr uint16_t Esc = 27;
inline constexpr uint16_t Space = 32;
inline constexpr uint16_t CtrlF = 6;

inline constexpr uint16_t ShiftTab = ext(0x0F);
inline constexpr uint16_t F1 = ext(0x3B), F2 = ext(0x3C), F3 = ext(0x3D), F4 = ext(0x3E), F5 = ext(0x3F),
                          F6 = ext(0x40), F7 = ext(0x41), F8 = ext(0x42), F9 = ext(0x43), F10 = ext(0x44);
inline constexpr uint16_t F11 = ext(0x85), F12 = ext(0x86);
inline constexpr uint16_t Home = ext(0x47), Up = ext(0x48), PgUp = ext(0x49), Left = ext(0x4B), Right = ext(0x4D),
                          End = ext(0x4F), Down = ext(0x50), PgDn = ext(0x51), Ins = ext(0x52), Del = ext(0x53);
inline constexpr uint16_t CtrlLeft = ext(0x73), CtrlRight = ext(0x74), CtrlEnd = ext(0x75), CtrlPgDn = ext(0x76),
                          CtrlHome = ext(0x77), CtrlPgUp = ext(0x84);

// Shift-, Ctrl- and Alt-function keys: F1..F10 at these bases plus 0..9.
inline constexpr uint16_t ShiftF1 = ext(0x54), CtrlF1 = ext(0x5E), AltF1 = ext(0x68);
inline constexpr uint16_t AltF2 = AltF1 + 1, AltF3 = AltF1 + 2, AltF4 = AltF1 + 3, AltF5 = AltF1 + 4, AltF6 = AltF1 + 5,
                          AltF7 = AltF1 + 6, AltF8 = AltF1 + 7, AltF9 = AltF1 + 8, AltF10 = AltF1 + 9;

// Alt + letter: the scan code of the letter's key.
constexpr uint16_t alt(char letter) {
  constexpr uint8_t scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  char l = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return (l >= 'A' && l <= 'Z') ? ext(scan[l - 'A']) : 0;
}
inline constexpr uint16_t AltX = alt('X'), AltF = alt('F'), AltE = alt('E'), AltD = alt('D'), AltC = alt('C'),
                          AltO = alt('O');

// Mouse codes.
inline constexpr uint16_t MouseFlag = 0x400;
inline constexpr uint16_t MouseLeft = 0x600;
inline constexpr uint16_t MouseRight = 0x700;
inline constexpr uint16_t MouseDouble = 0xE00;
inline constexpr uint16_t MouseRightBit = 0x100;
inline constexpr uint16_t MouseDoubleBit = 0x800;
inline constexpr uint16_t HitOutside = 0x1000;
inline constexpr uint16_t HitTopFrame = 0x2000;
inline constexpr uint16_t HitBottomFrame = 0x4000;

constexpr bool isMouse(uint16_t code) { return (code & MouseFlag) != 0; }

// What running a command key answers.
inline constexpr int CommandNotRun = 0;   // F4, or Quit declined
inline constexpr int CommandRefresh = 1;  // Load file, Read: the screen must be refreshed
inline constexpr int CommandDone = 0xFF;  // Save file, Program, Compare, Check, Test on Write

}  // namespace rz::key
