/*
 * Records the keys pressed in this field, so that only a release matching a press taken here
 * reports Return or Escape to the focus delegate.
 */
#include "Classes/widgets/CustonTextField.h"

#include "Classes/widgets/getFocusDelegate.h"
#include "platform/ui/KeyEvent.h"

#include <QKeyEvent>

CustonTextField::CustonTextField(QWidget* parent) : QLineEdit(parent) {}

void CustonTextField::focusInEvent(QFocusEvent* event)
{
    if (focusDelegate_)
        focusDelegate_->getFocus(tag_);
    QLineEdit::focusInEvent(event);
}

void CustonTextField::focusOutEvent(QFocusEvent* event)
{
    // Presses are forgotten on losing focus, so a release that arrives later is not reported.
    pressedKeys_.clear();
    QLineEdit::focusOutEvent(event);
}

void CustonTextField::keyPressEvent(QKeyEvent* event)
{
    const bool fieldKey = pressedKeys_.press(*event);
    QLineEdit::keyPressEvent(event);
    // Accepting the key after the line edit's handling keeps it from reaching the parent.
    if (fieldKey)
        event->accept();
}

void CustonTextField::keyReleaseEvent(QKeyEvent* event)
{
    // The platform's own key-up handling does not run.
    event->accept();
    const std::optional<uint16_t> key = pressedKeys_.release(*event);
    if (!key || !focusDelegate_)
        return;
    if (*key == platform::keycode::Return)
        focusDelegate_->getEnter(tag_);
    else if (*key == platform::keycode::Escape && reportsEscape())
        focusDelegate_->getEsc(tag_);
}
