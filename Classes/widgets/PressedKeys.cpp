/*
 * Tracks pending presses of Return and Escape. press sets the key's flag and release clears it,
 * and release reports the key only when its flag was set.
 */
#include "Classes/widgets/PressedKeys.h"

#include "platform/ui/KeyEvent.h"

#include <QKeyEvent>

namespace {

// Return and Escape each map to their own flag, and any other key gets null.
bool* flagFor(uint16_t keyCode, bool& returnPressed, bool& escapePressed)
{
    if (keyCode == platform::keycode::Return)
        return &returnPressed;
    if (keyCode == platform::keycode::Escape)
        return &escapePressed;
    return nullptr;
}

} // namespace

bool PressedKeys::press(const QKeyEvent& event)
{
    bool* pressed = flagFor(platform::toKeyPress(event).keyCode, returnPressed_, escapePressed_);
    if (pressed && !event.isAutoRepeat())
        *pressed = true;
    return pressed != nullptr;
}

std::optional<uint16_t> PressedKeys::release(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return std::nullopt;
    const uint16_t keyCode = platform::toKeyPress(event).keyCode;
    bool* pressed = flagFor(keyCode, returnPressed_, escapePressed_);
    // A release with no noted press is swallowed.
    if (!pressed || !*pressed)
        return std::nullopt;
    *pressed = false;
    return keyCode;
}
