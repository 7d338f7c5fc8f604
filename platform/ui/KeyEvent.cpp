#include "platform/ui/KeyEvent.h"

#include <QKeyEvent>
#include <unordered_map>

namespace platform {

namespace {

// Qt key (as typed on a US layout, shifted symbols included) to the Mac
// virtual key code of the same key on the main keyboard.
const std::unordered_map<int, uint16_t>& mainKeys()
{
    static const std::unordered_map<int, uint16_t> keys = {
        {Qt::Key_A, 0x00}, {Qt::Key_S, 0x01}, {Qt::Key_D, 0x02}, {Qt::Key_F, 0x03},
        {Qt::Key_H, 0x04}, {Qt::Key_G, 0x05}, {Qt::Key_Z, 0x06}, {Qt::Key_X, 0x07},
        {Qt::Key_C, 0x08}, {Qt::Key_V, 0x09}, {Qt::Key_B, 0x0B}, {Qt::Key_Q, 0x0C},
        {Qt::Key_W, 0x0D}, {Qt::Key_E, 0x0E}, {Qt::Key_R, 0x0F}, {Qt::Key_Y, 0x10},
        {Qt::Key_T, 0x11}, {Qt::Key_O, 0x1F}, {Qt::Key_U, 0x20}, {Qt::Key_I, 0x22},
        {Qt::Key_P, 0x23}, {Qt::Key_L, 0x25}, {Qt::Key_J, 0x26}, {Qt::Key_K, 0x28},
        {Qt::Key_N, 0x2D}, {Qt::Key_M, 0x2E},
        {Qt::Key_1, 0x12}, {Qt::Key_Exclam, 0x12}, {Qt::Key_2, 0x13}, {Qt::Key_At, 0x13},
        {Qt::Key_3, 0x14}, {Qt::Key_NumberSign, 0x14}, {Qt::Key_4, 0x15}, {Qt::Key_Dollar, 0x15},
        {Qt::Key_6, 0x16}, {Qt::Key_AsciiCircum, 0x16}, {Qt::Key_5, 0x17}, {Qt::Key_Percent, 0x17},
        {Qt::Key_Equal, 0x18}, {Qt::Key_Plus, 0x18}, {Qt::Key_9, 0x19}, {Qt::Key_ParenLeft, 0x19},
        {Qt::Key_7, 0x1A}, {Qt::Key_Ampersand, 0x1A}, {Qt::Key_Minus, 0x1B}, {Qt::Key_Underscore, 0x1B},
        {Qt::Key_8, 0x1C}, {Qt::Key_Asterisk, 0x1C}, {Qt::Key_0, 0x1D}, {Qt::Key_ParenRight, 0x1D},
        {Qt::Key_BracketRight, 0x1E}, {Qt::Key_BraceRight, 0x1E},
        {Qt::Key_BracketLeft, 0x21}, {Qt::Key_BraceLeft, 0x21},
        {Qt::Key_Apostrophe, 0x27}, {Qt::Key_QuoteDbl, 0x27},
        {Qt::Key_Semicolon, 0x29}, {Qt::Key_Colon, 0x29},
        {Qt::Key_Backslash, 0x2A}, {Qt::Key_Bar, 0x2A},
        {Qt::Key_Comma, 0x2B}, {Qt::Key_Less, 0x2B},
        {Qt::Key_Slash, 0x2C}, {Qt::Key_Question, 0x2C},
        {Qt::Key_Period, 0x2F}, {Qt::Key_Greater, 0x2F},
        {Qt::Key_QuoteLeft, 0x32}, {Qt::Key_AsciiTilde, 0x32},
        {Qt::Key_Return, keycode::Return}, {Qt::Key_Tab, keycode::Tab}, {Qt::Key_Backtab, keycode::Tab},
        {Qt::Key_Space, keycode::Space}, {Qt::Key_Backspace, keycode::Backspace},
        {Qt::Key_Escape, keycode::Escape}, {Qt::Key_Enter, keycode::KeypadEnter},
        {Qt::Key_Delete, keycode::Delete}, {Qt::Key_Home, keycode::Home}, {Qt::Key_End, keycode::End},
        {Qt::Key_PageUp, keycode::PageUp}, {Qt::Key_PageDown, keycode::PageDown},
        {Qt::Key_Help, 0x72},
        {Qt::Key_F1, keycode::F1}, {Qt::Key_F2, keycode::F2}, {Qt::Key_F3, keycode::F3},
        {Qt::Key_F4, keycode::F4}, {Qt::Key_F5, keycode::F5}, {Qt::Key_F6, keycode::F6},
        {Qt::Key_F7, keycode::F7}, {Qt::Key_F8, keycode::F8}, {Qt::Key_F9, keycode::F9},
        {Qt::Key_F10, keycode::F10}, {Qt::Key_F11, keycode::F11}, {Qt::Key_F12, keycode::F12},
        {Qt::Key_Left, keycode::Left}, {Qt::Key_Right, keycode::Right},
        {Qt::Key_Down, keycode::Down}, {Qt::Key_Up, keycode::Up},
    };
    return keys;
}

// The numeric keypad has codes of its own.
const std::unordered_map<int, uint16_t>& keypadKeys()
{
    static const std::unordered_map<int, uint16_t> keys = {
        {Qt::Key_0, 0x52}, {Qt::Key_1, 0x53}, {Qt::Key_2, 0x54}, {Qt::Key_3, 0x55},
        {Qt::Key_4, 0x56}, {Qt::Key_5, 0x57}, {Qt::Key_6, 0x58}, {Qt::Key_7, 0x59},
        {Qt::Key_8, 0x5B}, {Qt::Key_9, 0x5C}, {Qt::Key_Period, 0x41}, {Qt::Key_Comma, 0x41},
        {Qt::Key_Asterisk, 0x43}, {Qt::Key_Plus, 0x45}, {Qt::Key_Clear, 0x47},
        {Qt::Key_Slash, 0x4B}, {Qt::Key_Enter, keycode::KeypadEnter}, {Qt::Key_Minus, 0x4E},
        {Qt::Key_Equal, 0x51},
    };
    return keys;
}

uint16_t codeOf(int key, bool keypad)
{
    const auto& table = keypad ? keypadKeys() : mainKeys();
    const auto it = table.find(key);
    if (it != table.end())
        return it->second;
    // Navigation keys of the keypad (with Num Lock off) are the plain keys.
    if (keypad) {
        const auto plain = mainKeys().find(key);
        if (plain != mainKeys().end() && !(key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde))
            return plain->second;
    }
    return 0xFFFF;
}

} // namespace

KeyPress toKeyPress(const QKeyEvent& event)
{
    KeyPress press;
    const Qt::KeyboardModifiers mods = event.modifiers();
    press.command = mods.testFlag(Qt::ControlModifier);
    press.shift = mods.testFlag(Qt::ShiftModifier);
    press.option = mods.testFlag(Qt::AltModifier);
    press.control = mods.testFlag(Qt::MetaModifier);
    press.keypad = mods.testFlag(Qt::KeypadModifier);
    press.keyCode = codeOf(event.key(), press.keypad);
    press.characters = event.text();
    // With Command held the key still types its own character (Qt gives a
    // control character for Ctrl and a letter).
    const int key = event.key();
    if (press.command && key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(u'a' + (key - Qt::Key_A));
        press.characters = press.shift ? letter.toUpper() : letter;
    }
    return press;
}

} // namespace platform
