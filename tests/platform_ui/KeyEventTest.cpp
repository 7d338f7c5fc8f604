#include "platform/ui/KeyEvent.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <set>

using platform::toKeyPress;

namespace {

QKeyEvent press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    return QKeyEvent(QEvent::KeyPress, key, mods, text);
}

struct KeyCase {
    int key;
    QString text;
    uint16_t code;
};

TEST(KeyEvent, MapsKeysToMacCodesAndCharacters)
{
    const KeyCase cases[] = {
        {Qt::Key_A, "a", 0x00},       {Qt::Key_S, "s", 0x01},      {Qt::Key_Z, "z", 0x06},
        {Qt::Key_1, "1", 0x12},       {Qt::Key_0, "0", 0x1D},      {Qt::Key_Return, "\r", 0x24},
        {Qt::Key_Backspace, "\b", 0x33}, {Qt::Key_Escape, "\x1b", 0x35},
        {Qt::Key_F2, "", 0x78},       {Qt::Key_F3, "", 0x63},      {Qt::Key_F4, "", 0x76},
        {Qt::Key_F5, "", 0x60},       {Qt::Key_F6, "", 0x61},      {Qt::Key_F7, "", 0x62},
        {Qt::Key_F8, "", 0x64},       {Qt::Key_F10, "", 0x6D},     {Qt::Key_Up, "", 0x7E},
        {Qt::Key_Down, "", 0x7D},     {Qt::Key_Left, "", 0x7B},    {Qt::Key_Right, "", 0x7C},
        {Qt::Key_PageUp, "", 0x74},   {Qt::Key_PageDown, "", 0x79}, {Qt::Key_Space, " ", 0x31},
        {Qt::Key_BracketLeft, "[", 0x21}, {Qt::Key_BracketRight, "]", 0x1E},
        {Qt::Key_Asterisk, "*", 0x1C},  // Shift-8 types "*" on the 8 key
    };
    for (const KeyCase& c : cases) {
        const platform::KeyPress k = toKeyPress(press(c.key, Qt::NoModifier, c.text));
        EXPECT_EQ(k.keyCode, c.code) << "Qt key 0x" << std::hex << c.key;
        EXPECT_EQ(k.characters, c.text) << "Qt key 0x" << std::hex << c.key;
        EXPECT_FALSE(k.keypad);
    }
}

TEST(KeyEvent, KeypadDigitsHaveCodesOfTheirOwn)
{
    std::set<uint16_t> mainRow;
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
        mainRow.insert(toKeyPress(press(key)).keyCode);
    ASSERT_EQ(mainRow.size(), 10u);
    std::set<uint16_t> keypad;
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key) {
        const platform::KeyPress k = toKeyPress(press(key, Qt::KeypadModifier, QString(QChar(key))));
        EXPECT_TRUE(k.keypad);
        EXPECT_EQ(k.characters, QString(QChar(key)));
        EXPECT_EQ(mainRow.count(k.keyCode), 0u) << "keypad " << char(key) << " took a main-row code";
        keypad.insert(k.keyCode);
    }
    EXPECT_EQ(keypad.size(), 10u);
    EXPECT_EQ(toKeyPress(press(Qt::Key_0, Qt::KeypadModifier)).keyCode, 0x52);
    EXPECT_EQ(toKeyPress(press(Qt::Key_9, Qt::KeypadModifier)).keyCode, 0x5C);
    EXPECT_EQ(toKeyPress(press(Qt::Key_Enter, Qt::KeypadModifier)).keyCode, platform::keycode::KeypadEnter);
    EXPECT_EQ(toKeyPress(press(Qt::Key_Asterisk, Qt::KeypadModifier)).keyCode, 0x43);
}

TEST(KeyEvent, CtrlStandsForCommand)
{
    const platform::KeyPress k = toKeyPress(press(Qt::Key_Z, Qt::ControlModifier, "\x1a"));
    EXPECT_TRUE(k.command);
    EXPECT_FALSE(k.control);
    EXPECT_EQ(k.keyCode, platform::keycode::Z);
    EXPECT_EQ(k.characters, "z");
    const platform::KeyPress shifted = toKeyPress(press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03"));
    EXPECT_TRUE(shifted.command);
    EXPECT_TRUE(shifted.shift);
    EXPECT_EQ(shifted.characters, "C");

    const platform::KeyPress meta = toKeyPress(press(Qt::Key_Z, Qt::MetaModifier, "z"));
    EXPECT_TRUE(meta.control);
    EXPECT_FALSE(meta.command);
    EXPECT_TRUE(toKeyPress(press(Qt::Key_A, Qt::AltModifier, "a")).option);
}

TEST(KeyEvent, KeyWithoutAMacCodeSaysSo)
{
    EXPECT_EQ(toKeyPress(press(Qt::Key_MediaPlay)).keyCode, 0xFFFF);
}

} // namespace
