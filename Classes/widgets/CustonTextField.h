#pragma once

#include "Classes/widgets/PressedKeys.h"

#include <QLineEdit>
#include <cstdint>

class getFocusDelegate;

// A text field that reports to its delegate, with its tag, that it takes the
// focus (before its own focus handling) and that Return or Escape was
// released after it took the press. Return and Escape stay in the field.
class CustonTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CustonTextField(QWidget* parent = nullptr);

    int32_t tag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }
    getFocusDelegate* focusDelegate() const { return focusDelegate_; }
    void setFocusDelegate(getFocusDelegate* delegate) { focusDelegate_ = delegate; }  // not owned

protected:
    // The secure field does not report Escape.
    virtual bool reportsEscape() const { return true; }

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int32_t tag_ = 0;
    getFocusDelegate* focusDelegate_ = nullptr;
    PressedKeys pressedKeys_;
};
