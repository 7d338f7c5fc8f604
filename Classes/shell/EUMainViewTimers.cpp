// The main view: the refresh loop, the server-initialisation countdown and the auto-lock check.
#include "Classes/shell/EUMainView.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/GridScreen.h"
#include "Classes/widgets/StatusBarScreen.h"
#include "Classes/widgets/StockScreen.h"
#include "Classes/widgets/TradePanelScreen.h"
#include "platform/Clock.h"
#include "platform/Logging.h"

#include <climits>

namespace {

// The server clock's refresh window, minutes of the day, both ends included.
constexpr int32_t kRefreshFrom = 510;   // 08:30
constexpr int32_t kRefreshTo = 905;     // 15:05
// While the server initialises, a lost connection is no reason for the tip.
constexpr int32_t kInitFrom = 511;      // 08:31
constexpr int32_t kInitTo = 569;        // 09:29

} // namespace

// Requests from the main view need this; sendMarketRequest fails them at once otherwise.
bool EUMainView::clientReady() const { return eGetData()->clientinfos() != nullptr; }

bool EUMainView::autoRefreshOn() const
{
    // Without a client state (after a logout that leaves it absent) it counts as off.
    const state::ClientInfo* client = eGetData()->clientinfos();
    return client && client->hqParams && client->hqParams->bautorefreshhq;
}

int EUMainView::refreshDelayMs(float seconds)
{
    // 1.5 seconds gives 1500 ms. Zero, negative and NaN give 0, since the !(ms > 0) test is true
    // for NaN too. Values at or above INT_MAX are clamped.
    const double ms = double(seconds) * 1000.0;
    if (!(ms > 0))
        return 0;
    return ms >= double(INT_MAX) ? INT_MAX : int(int64_t(ms));
}

void EUMainView::armRefresh()
{
    // Each run of the loop arms the next one. The only branch that does not is the new-day branch,
    // which leaves the restart to the host base data answer.
    refreshCall_.arm(refreshDelayMs(eGetData()->refreshTime()), [this] { getTheRefreshData(); }, this);
}

void EUMainView::getTheRefreshData()
{
    EGetData* hub = eGetData();
    // Like the checks after it, this early exit still rearms, so the loop keeps going.
    if (hub->b_yesterday() > 0) {
        armRefresh();
        return;
    }
    if (hub->netStat() == 0) {
        qCDebug(lcUi) << "NotReachable";
        euBottom_->showTips();
        armRefresh();
        return;
    }
    if (!autoRefreshOn()) {
        armRefresh();
        return;
    }
    // A reload asked for by a reconnection, a new day or the countdown runs once, and the flag is
    // cleared before the next run.
    if (reloadFlag_) {
        euBottom_->getDpData();
        reloadScreens();
        reloadFlag_ = false;
        armRefresh();
        return;
    }

    const QDate serverDate = hub->getServerTime().date();
    // The server date is packed as year times 10000 plus month times 100 plus day and compared
    // with sysYMD.
    if (serverDate.year() * 10000 + serverDate.month() * 100 + serverDate.day() != hub->sysYMD()) {
        // A new trading day: the answer to the host base data runs the loop again.
        cancelRefresh();
        reloadFlag_ = true;
        sendHostBaseData();
        return;
    }
    const int32_t minute = hub->serverMinuteOfDay();
    const EComm* comm = hub->g_pEComm();
    // The lost-connection tip needs two timeouts and a minute outside kInitFrom to kInitTo. At
    // minute 540 there is no tip; the refresh below still runs, since 540 is inside the refresh
    // window.
    if (!comm->connFlag() && (minute < kInitFrom || minute > kInitTo) && comm->ntimeoutnum() >= 2) {
        euBottom_->showTips();
        armRefresh();
        return;
    }
    // Outside this window the loop only rearms and refreshes nothing.
    if (minute >= kRefreshFrom && minute <= kRefreshTo)
        refreshScreens();
    armRefresh();
}

void EUMainView::refreshScreens()
{
    euBottom_->getDpData();
    // For any other current function only the status bar's data is fetched.
    if (currFunc_ == 6001 || currFunc_ == 6002)
        euZst_->getRefreshData();
    else if (currFunc_ == 6004)
        euGrid_->refreshTheData();
}

void EUMainView::reloadScreens()
{
    if (currFunc_ == 6001 || currFunc_ == 6002) {
        euZst_->setReloadFlag(true);
        euZst_->getRefreshData();
    } else if (currFunc_ == 6004) {
        euGrid_->getTheData(-1, -1);
    }
}

void EUMainView::afterReconnRefresh()
{
    // Cancelling first keeps a pending call from running the loop a second time next to the
    // reconnect's run.
    cancelRefresh();
    startReconnect();
}

void EUMainView::startReconnect()
{
    reloadFlag_ = true;
    getTheRefreshData();
}

// ---- Countdown.

void EUMainView::showInitConnTips()
{
    // Keys are muted and the loop stopped until the countdown's host base data request ends the
    // initialisation.
    eGetData()->setInitStockChainFlag(true);
    cancelRefresh();
    euZst_->clearScreenInInit();
    euBottom_->showInitTips();
    initRefreshTimer_.start(1000, [this] { checkTheInitRefresh(); }, this);
}

void EUMainView::checkTheInitRefresh()
{
    // Each one-second tick lowers the status bar's count. At zero the timer stops and the host
    // base data request goes out with reloadFlag_ set; its answer, or its failure, starts the loop
    // again.
    euBottom_->setTheRepeatCount(euBottom_->theRepeatCount() - 1);
    euBottom_->showRefreshTips();
    if (euBottom_->theRepeatCount() > 0)
        return;
    euBottom_->showAfterInitTips();
    initRefreshTimer_.stop();
    reloadFlag_ = true;
    sendHostBaseData();
}

// ---- Auto-lock.

void EUMainView::OnAutoLockScreen()
{
    EGetData* hub = eGetData();
    state::ClientInfo* client = hub->clientinfos();
    // Nothing happens without a client state or a trade login, or while the screen is already
    // locked.
    if (!client || !hub->tradeLoginFlag() || client->m_blocking)
        return;
    // With njylockspan at 5, the lock comes after 300 seconds without a recorded operation.
    const double idle = double(platform::Clock::instance().epochSeconds() - hub->m_nlastopertime());
    if (idle < double(hub->njylockspan()) * 60.0)
        return;
    // Set before the panel shows, so the checks that follow return at once.
    client->m_blocking = true;
    closeQuickOrderUnderLock();
    tradeView_->showlockscreen();
}
