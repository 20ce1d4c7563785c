// Key codes in the PC BIOS form: scan code in the high byte, character in the low.
#pragma once
#include <cstdint>

namespace keys {

constexpr uint16_t None = 0;
constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t CtrlEnter = 0x1C0A;
constexpr uint16_t Esc = 0x011B;
constexpr uint16_t Backspace = 0x0E08;
constexpr uint16_t Tab = 0x0F09;
constexpr uint16_t ShiftTab = 0x0F00;
constexpr uint16_t Space = 0x3920;
constexpr uint16_t F1 = 0x3B00;
constexpr uint16_t F2 = 0x3C00;
constexpr uint16_t F3 = 0x3D00;
constexpr uint16_t F10 = 0x4400;
constexpr uint16_t Home = 0x4700;
constexpr uint16_t Up = 0x4800;
constexpr uint16_t PgUp = 0x4900;
constexpr uint16_t Left = 0x4B00;
constexpr uint16_t Right = 0x4D00;
constexpr uint16_t End = 0x4F00;
constexpr uint16_t Down = 0x5000;
constexpr uint16_t PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200;
constexpr uint16_t Del = 0x5300;
// The keypad 7/8/1/2 codes with NumLock on; Shift+Home/Up/End/Down on a terminal.
constexpr uint16_t Keypad7 = 0x4737;
constexpr uint16_t Keypad8 = 0x4838;
constexpr uint16_t Keypad1 = 0x4F31;
constexpr uint16_t Keypad2 = 0x5032;
constexpr uint16_t CtrlC = 0x2E03;
constexpr uint16_t CtrlZ = 0x2C1A;
// A typed character the PC has no form for, or the picture of a control
// byte: it is entered as '?' (scan 0 tells it from a typed '?').
constexpr uint16_t Unmapped = 0x003F;
// No key: the terminal has closed, or the process was told to end (SIGHUP,
// SIGTERM). Once it comes, every later read gives it again.
constexpr uint16_t HangUp = 0xFFFF;
// No key: the terminal has a new size (Terminal::display() tells it). The
// key reader lays the screen out again and goes on waiting.
constexpr uint16_t Resize = 0xFFFE;

// Scan code (set 1) of the key that types an ASCII character; 0 for others.
uint8_t scan_code_of(uint8_t ch);
// The BIOS code of a typed character: scan << 8 | character (control
// characters as Ctrl+letter, bytes above 127 with scan 0).
uint16_t key_of_char(uint8_t ch);
// Alt+letter: scan << 8 with a zero character.
uint16_t alt_key(char letter);

inline uint8_t char_of(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
inline uint8_t scan_of(uint16_t key) { return static_cast<uint8_t>(key >> 8); }

}  // namespace keys
