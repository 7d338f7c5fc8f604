#pragma once

#include <QPushButton>

// The family's plain button: a push button with nothing added. No screen
// creates one; it stands beside the other input controls for screens to come.
class CustomButton : public QPushButton {
public:
    using QPushButton::QPushButton;
};
