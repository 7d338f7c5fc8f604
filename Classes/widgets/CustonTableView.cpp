/*
 * Reports each mouse press to a click delegate on a delay, after the table's own handling.
 */
#include "Classes/widgets/CustonTableView.h"

#include "platform/Scheduler.h"

#include <QMouseEvent>

CustonTableView::CustonTableView(QWidget* parent) : QTableView(parent) {}

getTableClickDelegate* CustonTableView::clickDelegate() const
{
    // Once the delegate's QObject is destroyed the QPointer is null, and no report goes out.
    return clickDelegateObject_ ? clickDelegate_ : nullptr;
}

void CustonTableView::setClickDelegate(getTableClickDelegate* delegate)
{
    clickDelegate_ = delegate;
    // A delegate that is not a QObject casts to null, so clickDelegate never returns it.
    clickDelegateObject_ = dynamic_cast<QObject*>(delegate);
}

void CustonTableView::test(const MouseDown& event)
{
    if (getTableClickDelegate* delegate = clickDelegate())
        delegate->getClick(event);
}

void CustonTableView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    report(*event, 1);
}

void CustonTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    report(*event, 2);
}

void CustonTableView::report(const QMouseEvent& event, int clickCount)
{
    const MouseDown down{event.position(), event.globalPosition(), event.button(), clickCount, event.modifiers()};
    // With the table as context, a report still pending when the table is destroyed is dropped.
    platform::Scheduler::instance().singleShot(kClickDelayMs, [this, down] { test(down); }, this);
}
