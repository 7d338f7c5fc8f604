#pragma once

// What the main view asks of the main window's controller.
class ControllerDelegate {
public:
    virtual ~ControllerDelegate() = default;
    // Enters or leaves full screen.
    virtual void dealFullScreen() = 0;
    virtual bool getFullScreenFlag() const = 0;
};
