#include "Classes/shell/MyWindowController.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/EUMainView.h"
#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The main view's size before the first resize.
const QRectF kFirstFrame(0, 0, 1024, 680);

} // namespace

MyWindowController::MyWindowController(QWidget* window, EGetData* hub, const ScreenFactory& screens)
    : QObject(window), window_(window), mainGetdata_(hub)
{
    mainView_ = new EUMainView(kFirstFrame, hub, screens, window);
    mainView_->setControllerDelegate(this);
    // Every mouse move reaches the application, which stamps the trade activity.
    window->setMouseTracking(true);
    mainView_->setMouseTracking(true);
    window->installEventFilter(this);
}

bool MyWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::Resize)
            windowDidResize();
        else if (event->type() == QEvent::Close)
            windowWillClose();
        else if (event->type() == QEvent::MouseButtonPress)
            return mouseDown(static_cast<QMouseEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool MyWindowController::mouseDown(QMouseEvent* event)
{
    // A press that no view took ends here.
    event->accept();
    return true;
}

void MyWindowController::setMenuBar(QMenuBar* bar)
{
    menuBar_ = bar;
    // What the layout needs, but never more than the screen leaves free
    // within the window's frame.
    const QSize least = mainView_->minimumSizeHint() + QSize(0, menuBarHeight());
    window_->setMinimumSize(least.boundedTo(platform::largestContent(window_)));
    windowDidResize();
}

int MyWindowController::menuBarHeight() const
{
    return menuBar_ ? menuBar_->sizeHint().height() : 0;
}

void MyWindowController::windowDidResize()
{
    // The main view covers the window's content below the menu bar and lays its screens out for it.
    // Frames count from the bottom-left corner, so the view's starts at the window's bottom.
    const int top = menuBarHeight();
    if (menuBar_)
        menuBar_->setGeometry(0, 0, window_->width(), top);
    mainView_->setFrame(QRectF(0, 0, window_->width(), std::max(0, window_->height() - top)));
    mainView_->OnScreenSizeChange(float(mainView_->width()), float(mainView_->height()));
}

void MyWindowController::dealFullScreen()
{
    fullScreenFlag_ = !fullScreenFlag_;
    if (fullScreenFlag_) {
        window_->showFullScreen();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->geometry().size() : QSize(0, 0);
        mainView_->OnScreenSizeChange(float(size.width()), float(std::max(0, size.height() - menuBarHeight())));
    } else {
        window_->showNormal();
        mainView_->OnScreenSizeChange(float(window_->width()), float(std::max(0, window_->height() - menuBarHeight())));
    }
    // The keys keep reaching the main view.
    mainView_->setFocus();
}

void MyWindowController::windowWillClose()
{
    if (mainGetdata_->tradeLoginFlag()) {
        // The program ends: the logout on the way out builds no client state.
        mainGetdata_->setBexitsysflag(true);
        mainView_->closeButtonClick();
    }
    if (showDelegate_)
        showDelegate_->closeApp();
}
