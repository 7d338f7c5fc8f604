/*
 * Picks and rotates the login sites of the hq and jy lists, and exposes the proxy, network, lock
 * and clock readings others query. currentSite returns the saved index unless a fastest-site race
 * is due, and nextIndex wraps round the list. dealConnError moves the hq index on after repeated
 * errors, and hq index changes are saved to the cache through saveHqSites. dealHqTimeout and
 * dealConnError share showAlertFlag_, so the first timeout only arms it.
 */
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/hub/RefreshDelegate.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/TradeConnection.h"
#include "platform/Clock.h"

std::optional<state::TradeSite> EGetData::currentSite(state::TradeSiteInfo& list, bool acceptSaved)
{
    const QList<state::TradeSite>& sites = list.tradesites;
    if (sites.isEmpty())
        return std::nullopt;
    // A single site is used directly, never raced, and its index is fixed at 0.
    if (sites.size() == 1) {
        list.nlastindex = 0;
        return sites.first();
    }
    if (list.bfindbest && !acceptSaved)
        return std::nullopt;  // a fastest-site choice is due
    // e.g. a saved 5 on a three-site list falls back to 0.
    if (list.nlastindex < 0 || list.nlastindex >= sites.size())
        list.nlastindex = 0;  // saved by whoever chooses a site next
    return sites.at(list.nlastindex);
}

int32_t EGetData::nextIndex(const state::TradeSiteInfo& list)
{
    // Wraps to 0 past the end: with three sites, 2 gives 0; an index below -1 also gives 0.
    const int32_t next = list.nlastindex + 1;
    return next >= 0 && next < list.tradesites.size() ? next : 0;
}

std::optional<state::TradeSite> EGetData::GetHqLoginSite(bool acceptSaved)
{
    if (!clientinfos_)
        return std::nullopt;
    return currentSite(clientinfos_->localhqsites, acceptSaved);
}

std::optional<state::TradeSite> EGetData::GetJyLoginSite(bool acceptSaved)
{
    if (!clientinfos_)
        return std::nullopt;
    return currentSite(clientinfos_->localjysites, acceptSaved);
}

std::optional<state::TradeSite> EGetData::getNextHqLoginSite()
{
    // Needs at least two sites, and only reads the next site without moving nlastindex.
    if (!clientinfos_ || clientinfos_->localhqsites.tradesites.size() < 2)
        return std::nullopt;
    const state::TradeSiteInfo& list = clientinfos_->localhqsites;
    return list.tradesites.at(nextIndex(list));
}

// clientinfos_ is dereferenced unchecked, so callers must check it first.
void EGetData::saveHqSites()
{
    if (clientinfos_->caches)
        clientinfos_->caches->SaveLocalHqSite(&clientinfos_->localhqsites);
}

void EGetData::dealChangeNextHqSite()
{
    if (!clientinfos_ || clientinfos_->localhqsites.tradesites.size() < 2)
        return;
    // The new index is saved before the connection is closed and sendnextreq is issued.
    clientinfos_->localhqsites.nlastindex = nextIndex(clientinfos_->localhqsites);
    saveHqSites();
    changeHQHost();
    if (g_pEComm_)
        g_pEComm_->sendnextreq();
}

void EGetData::changeHQHost()
{
    if (!g_pEComm_)
        return;
    g_pEComm_->closeServer();
    g_pEComm_->setConnFlag(false);
}

void EGetData::changeJYHost()
{
    // Only a logged-in trade connection is reconnected.
    if (tradeLoginFlag_ && g_TradeComm_)
        g_TradeComm_->reconnect();
}

bool EGetData::IsHttpProxyWork() { return clientinfos_ && clientinfos_->httpProxyInfo && clientinfos_->httpProxyInfo->beUsedFlag; }

QString EGetData::getHttpProxyAddress()
{
    return clientinfos_ && clientinfos_->httpProxyInfo ? clientinfos_->httpProxyInfo->httpProxyAddress : QString();
}

QString EGetData::getHttpProxyPort()
{
    return clientinfos_ && clientinfos_->httpProxyInfo ? clientinfos_->httpProxyInfo->httpProxyPort : QString();
}

QString EGetData::getHttpProxyUsername()
{
    return clientinfos_ && clientinfos_->httpProxyInfo ? clientinfos_->httpProxyInfo->httpProxyUsername : QString();
}

QString EGetData::getHttpProxyPassword()
{
    return clientinfos_ && clientinfos_->httpProxyInfo ? clientinfos_->httpProxyInfo->password() : QString();
}

// Any non-zero netStat_ counts as working; dealConnError treats 2 apart.
bool EGetData::IsNetWorkOk() { return netStat_ != 0; }

bool EGetData::IsJyLocking() const { return clientinfos_ && clientinfos_->m_blocking; }

QDateTime EGetData::getServerTime() { return platform::Clock::instance().localNow().addSecs(clockOffsetSeconds_); }

void EGetData::handleResult(int result)
{
    // Only result 1 disarms the flag, so the next timeout arms it again rather than counting as an
    // error.
    if (result == 1)
        showAlertFlag_ = false;
}

void EGetData::dealHqTimeout()
{
    // The first timeout arms showAlertFlag_; the next one while armed counts as a connection
    // error.
    if (showAlertFlag_)
        dealConnError();
    else
        showAlertFlag_ = true;
}

void EGetData::dealConnError()
{
    // An error while disarmed only arms the flag through dealHqTimeout.
    if (!showAlertFlag_) {
        dealHqTimeout();
        return;
    }
    // Every third armed error moves the site: counts 1 and 2 return, and the third resets the
    // count and changes nlastindex.
    if (++hostTransferCount_ < 3)
        return;
    hostTransferCount_ = 0;
    if (!clientinfos_)
        return;
    state::TradeSiteInfo& list = clientinfos_->localhqsites;
    int32_t next = nextIndex(list);
    // The second site is skipped on a mobile network.
    if (netStat_ == 2 && next == 1)
        next = list.tradesites.size() < 3 ? 0 : 2;
    // e.g. four sites at index 0 on netStat_ 2: next 1 becomes 2, while with two sites it becomes
    // 0.
    list.nlastindex = next;
    saveHqSites();
}

void EGetData::refreshAllData()
{
    if (refreshdelegate_)
        refreshdelegate_->doAllRefresh();
}
