/*
 * Routes trade IDs to the body's five screens: dealTradeProcess records the ID in currFunc_ and
 * prepares the screens it needs, clearAllView hides every screen first, and dealTradeShow frames
 * and shows the right ones by currFunc_. Bank functions (6103) pass a gate first. When the bank
 * list is neither known nor in the cache, a list request goes out and the wanted function waits in
 * bakFunc_. The answer, or a refused send, leads to doasyncdone, which replays the function with
 * breadyhxxflag2_ set so the gate lets it through once. While order entry (6101) is current,
 * requery_ re-arms itself after each quote refresh.
 */
#include "Classes/tradeui/ETradeBodyView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "platform/AlertService.h"

namespace {

// The request index of the bank list. OnReceiveData only adopts the session from other answers and
// otherwise ignores them.
constexpr int16_t kBankListRequest = 3;

} // namespace

ETradeBodyView::ETradeBodyView(const QRectF& frame, EGetData* theData, const TradeBodyScreenFactory& screens,
                               QWidget* parent)
    : EUBase(frame, theData, parent)
{
    TradeScreenSupport::registerWithTradeRouter(*this);
    setDrawFlag(false);
    const qreal w = frame.width();
    const qreal h = frame.height();
    // Every screen but the order form is built in the area right of the form. dealTradeShow
    // reframes each one when it is shown.
    const QRectF right(kOrderFormWidth, 0, w - kOrderFormWidth, h);
    wtView_ = screens.orderForm(QRectF(0, 0, kOrderFormWidth, h), theData, this);
    userInfo_ = screens.queryGrid(right, theData, this);
    wtCancel_ = screens.cancelGrid(right, theData, this);
    bankView_ = screens.bankScreen(right, theData, this);
    passwordView_ = screens.passwordScreen(right, theData, this);
    for (EUBase* screen : {wtView_->widget(), userInfo_->widget(), wtCancel_->widget(), bankView_->widget(),
                           passwordView_->widget()})
        screen->hide();
}

void ETradeBodyView::dealTradeProcess(const QString& gpcode, int32_t /*setcode*/, int32_t typeID, int32_t pareOne,
                                      int32_t /*paraTwo*/, const QString& pareThree)
{
    // A pending quote re-query is dropped on every call, so leaving order entry ends the cycle.
    // Case 6101 arms it again.
    requery_.cancel();
    setFocus();
    // 6105 only refreshes the current function and leaves currFunc_ unchanged.
    if (typeID == 6105) {
        refresh();
        return;
    }
    currFunc_ = typeID;
    switch (typeID) {
    case 6101:
        clearAllView();
        wtView_->cleanscreen();
        // A negative pareOne keeps the form's tag. An empty code or price leaves the field as
        // cleanscreen left it.
        if (pareOne >= 0)
            wtView_->setTag(pareOne);
        if (!gpcode.isEmpty())
            wtView_->setCodeText(gpcode);
        if (!pareThree.isEmpty())
            wtView_->setPriceText(pareThree);
        wtView_->setM_brefreshflag(false);
        wtView_->onviewWillAppear();
        userInfo_->setToolbarShowFlag(false);
        // Order entry shows the query grid in tag 6, without its toolbar, beside the form.
        userInfo_->setTag(6);
        userInfo_->onviewDidAppear(false);
        dealTradeShow();
        requery_.arm(kRequeryMs, [this] { getRefreshTradeData(); }, this);
        break;
    case 6102:
        clearAllView();
        userInfo_->setToolbarShowFlag(true);
        userInfo_->setTag(pareOne);
        userInfo_->onviewDidAppear(false);
        dealTradeShow();
        break;
    case 6103:
        // No clearing or showing here: dealBankFunction decides, possibly only after a bank-list
        // request. currFunc_ is already 6103 by this point.
        dealBankFunction(pareOne);
        break;
    case 6104:
        clearAllView();
        wtCancel_->setToolbarShowFlag(true);
        // Only 7 and 12 change the cancel grid's flag (12 sets it, 7 clears it). Any other value
        // keeps the last setting.
        if (pareOne == 7 || pareOne == 12)
            wtCancel_->setM_bdrwtcx(pareOne == 12);
        wtCancel_->onviewDidAppear(false);
        dealTradeShow();
        break;
    case 6107:
        clearAllView();
        passwordView_->onviewWillAppear();
        dealTradeShow();
        break;
    default:
        break;
    }
}

void ETradeBodyView::refresh()
{
    switch (currFunc_) {
    case 6101:
        wtView_->refreshHqData();
        userInfo_->onviewDidAppear(false);
        break;
    case 6102:
        userInfo_->refreshpage2();
        break;
    case 6104:
        wtCancel_->onviewDidAppear(false);
        break;
    default:
        break;
    }
}

// The chain stops once another function is current. Otherwise it refreshes the quote and waits
// another kRequeryMs.
void ETradeBodyView::getRefreshTradeData()
{
    if (currFunc_ != 6101)
        return;
    wtView_->refreshHqData();
    requery_.arm(kRequeryMs, [this] { getRefreshTradeData(); }, this);
}

void ETradeBodyView::clearAllView()
{
    for (EUBase* screen : {wtView_->widget(), userInfo_->widget(), wtCancel_->widget(), bankView_->widget(),
                           passwordView_->widget()})
        screen->hide();
    userInfo_->cleardsdata();
    wtCancel_->cleardsdata();
}

void ETradeBodyView::showAt(EUBase* screen, const QRectF& frame)
{
    screen->setFrame(frame);
    screen->show();
}

void ETradeBodyView::dealTradeShow()
{
    // Frames come from the body's current size, so resizeEvent can simply run this again.
    const qreal w = width();
    const qreal h = height();
    const QRectF whole(0, 0, w, h);
    switch (currFunc_) {
    case 6101:
        showAt(wtView_->widget(), QRectF(0, 0, kOrderFormWidth, h));
        showAt(userInfo_->widget(), QRectF(kOrderFormWidth, 0, w - kOrderFormWidth, h));
        break;
    case 6102:
        showAt(userInfo_->widget(), whole);
        break;
    case 6103:
        showAt(bankView_->widget(), whole);
        break;
    case 6104:
        showAt(wtCancel_->widget(), whole);
        break;
    case 6107:
        showAt(passwordView_->widget(), whole);
        break;
    default:
        break;
    }
}

void ETradeBodyView::resizeEvent(QResizeEvent* event)
{
    EUBase::resizeEvent(event);
    // Only the screens on view: the hidden ones are framed when they are shown.
    for (EUBase* screen : {wtView_->widget(), userInfo_->widget(), wtCancel_->widget(), bankView_->widget(),
                           passwordView_->widget()})
        if (screen->isVisibleTo(this)) {
            dealTradeShow();
            return;
        }
}

void ETradeBodyView::cleandata()
{
    // No re-query may reach a closed session.
    requery_.cancel();
    wtView_->cleanscreen();
    userInfo_->cleanscreen();
    wtCancel_->cleanscreen();
    bankView_->cleanscreen();
}

// ---- Bank functions and the bank-list gate.

void ETradeBodyView::dealBankFunction(int32_t pareOne)
{
    // Example: the first transfer (pareOne 14) with no cached list sets readYHXXFLag_, parks 14 in
    // bakFunc_ and sends the list request. If the send is refused, doasyncdone is scheduled on the
    // next event-loop turn instead, so the function still opens with whatever list is known.
    if (IsNeedQueryYhInfo() && !breadyhxxflag2_) {
        readYHXXFLag_ = true;
        bakFunc_ = pareOne;
        EGetData* hub = eGetData();
        if (!TradeScreenSupport::sentOrAlerted(
                hub->sendTradeQueryData(kBankListRequest, int16_t(tradeindex()), hub->inputSave().sessionID)))
            platform::Scheduler::instance().singleShot(0, [this] { doasyncdone(); }, this);
        return;
    }
    // While a list request is outstanding, later bank functions are dropped, and bakFunc_ keeps
    // the first one.
    if (readYHXXFLag_)
        return;
    openBankFunction(pareOne);
    // Clearing the flag after opening makes the next bank function go through the gate again.
    breadyhxxflag2_ = false;
}

void ETradeBodyView::openBankFunction(int32_t pareOne)
{
    // 15 is not a bank screen: it reopens as query function 6102 with grid tag 15, which also
    // changes currFunc_ to 6102.
    if (pareOne == 15) {
        dealTradeProcess(QString(), -1, 6102, 15, -1, QString());
        return;
    }
    if (pareOne != 14 && pareOne != 50)
        return;
    clearAllView();
    // 50 opens the balance mode (13), and 14 opens the transfer-in mode (10). Any other value
    // returns above and leaves the shown screens as they were.
    bankView_->setTag(pareOne == 50 ? 13 : 10);
    bankView_->onviewWillAppear();
    dealTradeShow();
}

bool ETradeBodyView::IsNeedQueryYhInfo()
{
    // The list counts as known when bqueryyhflag is set. Loading it from the cache also sets that
    // flag, so later calls skip the cache.
    state::ClientInfo* client = eGetData()->clientinfos();
    // Without a client state there is no session to ask in: the function opens with an empty list.
    if (!client || !client->caches)
        return false;
    if (client->yhxxs.bqueryyhflag)
        return false;
    if (client->caches->loadYhxx(&client->yhxxs)) {
        client->yhxxs.bqueryyhflag = true;
        return false;
    }
    return true;
}

bool ETradeBodyView::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    EGetData* hub = eGetData();
    // Every answer updates the session, even one this view then ignores.
    TradeScreenSupport::adoptSession(*hub, parser);
    if (reqIndex != kBankListRequest)
        return true;
    // A timeout alerts with the error number and text. An answer that getYHXXInfo rejects alerts
    // nothing and leaves the flag unset, so the next bank function asks again.
    if (parser.IsTimeOut()) {
        platform::runAlert(QStringLiteral("错误信息:%1,%2").arg(parser.psErrorNum, parser.psErrorData));
    } else if (hub->getYHXXInfo(&parser)) {
        if (state::ClientInfo* client = hub->clientinfos()) {
            if (client->caches)
                client->caches->SaveYhxx(&client->yhxxs);
            client->yhxxs.bqueryyhflag = true;
        }
    }
    // doasyncdone runs on a later event-loop turn, not inside this receive call. It runs whether
    // the list arrived, timed out or was rejected.
    platform::Scheduler::instance().singleShot(0, [this] { doasyncdone(); }, this);
    return true;
}

void ETradeBodyView::doasyncdone()
{
    breadyhxxflag2_ = true;
    readYHXXFLag_ = false;
    const int32_t waiting = bakFunc_;
    // 50 or 14 replay through 6103. dealBankFunction then sees breadyhxxflag2_ set and opens the
    // screen directly. 15 goes straight to query function 6102.
    if (waiting == 50 || waiting == 14)
        dealTradeProcess(QString(), -1, 6103, waiting, -1, QString());
    else if (waiting == 15)
        dealTradeProcess(QString(), -1, 6102, 15, -1, QString());
}
