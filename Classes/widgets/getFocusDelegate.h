#pragma once

#include "platform/ui/KeyEvent.h"

#include <cstdint>

// What the shared input controls report to the screen that owns them, each
// with the control's tag.
class getFocusDelegate {
public:
    virtual ~getFocusDelegate() = default;
    virtual void getFocus(int32_t tag) = 0;  // the control is about to take the focus
    virtual void getEnter(int32_t tag) = 0;  // Return
    virtual void getEsc(int32_t tag) = 0;    // Escape
    virtual void getKeyUp(const platform::KeyPress& event) = 0;  // a key released in a text view
};
