#pragma once

#include "Classes/widgets/CustonTextField.h"

// A password field: its text is never shown and never offered to input
// methods or the clipboard. It reports focus and Return like the text field,
// but not Escape.
class CustomSecureTextField : public CustonTextField {
    Q_OBJECT
public:
    explicit CustomSecureTextField(QWidget* parent = nullptr);

protected:
    bool reportsEscape() const override { return false; }
};
