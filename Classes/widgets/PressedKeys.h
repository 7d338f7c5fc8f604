#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

// The presses of Return and Escape that a field took while it had the focus.
// A field acts on the release of one of them only after such a press, so the
// release of a Return whose press closed an alert (or went to another widget)
// does nothing.
class PressedKeys {
public:
    // Notes a press of Return or Escape (an auto-repeat notes nothing) and
    // answers whether the key is one of them.
    bool press(const QKeyEvent& event);
    // The key code (platform::keycode) of a release that ends a noted press,
    // or nothing.
    std::optional<uint16_t> release(const QKeyEvent& event);
    // The focus went elsewhere: pending presses no longer count.
    void clear() { returnPressed_ = escapePressed_ = false; }

private:
    bool returnPressed_ = false;
    bool escapePressed_ = false;
};
