#pragma once

#include <QString>
#include <cstdint>

class QKeyEvent;

namespace platform {

// A key as the screens see it: the Mac virtual key code, the characters it
// types and its modifiers. The Command key is Ctrl here.
struct KeyPress {
    uint16_t keyCode = 0xFFFF;  // 0xFFFF: no Mac code for this key
    QString characters;
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;  // the Mac's Control key (Meta here)
    bool keypad = false;
};

KeyPress toKeyPress(const QKeyEvent& event);

// Mac virtual key codes the screens compare against.
namespace keycode {
inline constexpr uint16_t A = 0x00, S = 0x01, Z = 0x06, Digit1 = 0x12, Digit0 = 0x1D;
inline constexpr uint16_t BracketRight = 0x1E, BracketLeft = 0x21;
inline constexpr uint16_t Return = 0x24, Tab = 0x30, Space = 0x31, Backspace = 0x33, Escape = 0x35;
inline constexpr uint16_t KeypadEnter = 0x4C, Delete = 0x75, Home = 0x73, End = 0x77;
inline constexpr uint16_t PageUp = 0x74, PageDown = 0x79;
inline constexpr uint16_t F1 = 0x7A, F2 = 0x78, F3 = 0x63, F4 = 0x76, F5 = 0x60, F6 = 0x61;
inline constexpr uint16_t F7 = 0x62, F8 = 0x64, F9 = 0x65, F10 = 0x6D, F11 = 0x67, F12 = 0x6F;
inline constexpr uint16_t Left = 0x7B, Right = 0x7C, Down = 0x7D, Up = 0x7E;
}  // namespace keycode

} // namespace platform
