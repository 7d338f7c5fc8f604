#include "Classes/shell/LoginWindowController.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/EULogin.h"
#include "Classes/trade/ETradeComm.h"
#include "platform/Logging.h"

#include <QEvent>
#include <QWidget>

LoginWindowController::LoginWindowController(QWidget* window, EGetData* hub, const ViewMaker& makeView)
    : QObject(window), window_(window)
{
    const QRectF frame(0, 0, window->width(), EULogin::kViewHeight);
    mainView_ = makeView ? makeView(frame, hub, window) : new EULogin(frame, hub, window);
    mainView_->setDrawFlag(false);
    if (ETradeComm* trade = hub->tradeComm())
        mainView_->setTradeindex(trade->areceiver().SetWinobjs(mainView_));
    mainView_->setMouseTracking(true);
    mainView_->update();
    window->installEventFilter(this);
}

bool LoginWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void LoginWindowController::windowWillClose()
{
    qCDebug(lcUi) << "windowWillClose";
    mainView_->setBshowFlag(false);
    if (showDelegate_)
        showDelegate_->closeSession();
}
