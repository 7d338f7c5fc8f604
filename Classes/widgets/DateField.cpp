/*
 * Filters the date's line edit so that a plain click selects the date section under the pointer.
 */
#include "Classes/widgets/DateField.h"

#include <QEvent>
#include <QLineEdit>

DateField::DateField(QWidget* parent) : QDateEdit(parent)
{
    // The text's own line edit takes the clicks.
    lineEdit()->installEventFilter(this);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    // When a drag has left text selected, the selection stays as it is.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    return QDateEdit::eventFilter(watched, event);
}
