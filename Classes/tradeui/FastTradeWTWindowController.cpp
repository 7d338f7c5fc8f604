/*
 * Builds the quick-order window's content and watches the window for closing. maker() creates a
 * fixed-size top-level window, a controller parented to it and the order form, and wires both to
 * the show delegate and the main view. It then hands back the window together with the form. The
 * controller's event filter catches the window's Close event and tells the delegate to end the
 * fast order session, and the close itself still goes ahead.
 */
#include "Classes/tradeui/FastTradeWTWindowController.h"

#include "Classes/hub/showBodyDelegate.h"
#include "Classes/tradeui/ETradeWTView.h"
#include "platform/Logging.h"
#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QWidget>

FastTradeWTWindowController::FastTradeWTWindowController(QWidget* window, EGetData* hub)
    : QObject(window), window_(window)
{
    fastWTView_ = new ETradeWTView(QRectF(0, 0, 258, 215), hub, 0, window);
    fastWTView_->setFrame(QRectF(0, 0, kContentWidth, kContentHeight));
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

QuickOrderWindowMaker FastTradeWTWindowController::maker()
{
    return [](EGetData* hub, showBodyDelegate* delegate, OperProcessDelegate* mainView) {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setFixedSize(kContentWidth, kContentHeight);
        platform::placeByFrame(window.get(), platform::bottomLeftAt({300, 300}));
        auto* controller = new FastTradeWTWindowController(window.get(), hub);
        controller->setShowDelegate(delegate);
        ETradeWTView* form = controller->fastWTView();
        form->setShowDelegate(delegate);
        form->setOperProcessDelegate(mainView);
        return QuickOrderWindow{std::move(window), form};
    };
}

bool FastTradeWTWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void FastTradeWTWindowController::windowWillClose()
{
    qCDebug(lcUi) << "windowWillClose";
    if (showDelegate_)
        showDelegate_->closeFastWTSession();
}
