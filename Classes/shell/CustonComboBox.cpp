/*
 * An editable combo box that reports focus and Return to its delegate, identified by its tag.
 * Return goes only to the delegate, and every other key goes to the box's own editing.
 */
#include "Classes/shell/CustonComboBox.h"

#include "Classes/widgets/getFocusDelegate.h"
#include "platform/ui/KeyEvent.h"

#include <QKeyEvent>

CustonComboBox::CustonComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void CustonComboBox::focusInEvent(QFocusEvent* event)
{
    if (focusDelegate_)
        focusDelegate_->getFocus(tag_);
    QComboBox::focusInEvent(event);
}

void CustonComboBox::keyPressEvent(QKeyEvent* event)
{
    if (platform::toKeyPress(*event).keyCode == platform::keycode::Return) {
        if (focusDelegate_)
            focusDelegate_->getEnter(tag_);
    } else {
        // Typing and the list keys go to the box's own editing.
        QComboBox::keyPressEvent(event);
    }
    // The event is accepted either way, so no key press propagates to the parent widget.
    event->accept();
}
