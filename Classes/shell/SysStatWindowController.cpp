/*
 * Makes the status view as a child of the window, with its frame taken once from the window's size
 * at construction. It watches the window only to log the close event, which it passes on without
 * consuming. The show delegate is also handed to the view.
 */
#include "Classes/shell/SysStatWindowController.h"

#include "Classes/shell/EUSysStat.h"
#include "platform/Logging.h"

#include <QEvent>
#include <QWidget>

SysStatWindowController::SysStatWindowController(QWidget* window, EGetData* hub) : QObject(window), window_(window)
{
    mainView_ = new EUSysStat(QRectF(0, 0, window->width(), window->height()), hub, window);
    window->installEventFilter(this);
}

void SysStatWindowController::setShowDelegate(showBodyDelegate* value)
{
    showDelegate_ = value;
    mainView_->setShowDelegate(value);
}

bool SysStatWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close)
        qCDebug(lcUi) << "windowWillClose";
    return QObject::eventFilter(watched, event);
}
