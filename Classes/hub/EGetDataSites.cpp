#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/hub/RefreshDelegate.h"
#include "Classes/trade/TradeConnection.h"
#include "platform/Clock.h"

std::optional<state::TradeSite> EGetData::currentSite(state::TradeSiteInfo& list, bool acceptSaved)
{
    const QList<state::TradeSite>& sites = list.tradesites;
    if (sites.isEmpty())
        return std::nullopt;
    if (sites.size() == 1) {
        list.nlastindex = 0;
        return sites.first();
    }
    if (list.bfindbest && !acceptSaved)
        return std::nullopt;  // a fastest-site choice is due
    if (list.nlastindex < 0 || list.nlastindex >= sites.size())
        list.nlastindex = 0;  // saved by whoever chooses a site next
    return sites.at(list.nlastindex);
}

int32_t EGetData::nextIndex(const state::TradeSiteInfo& list)
{
    const int32_t next = list.nlastindex + 1;
    return next >= 0 && next < list.tradesites.size() ? next : 0;
}

std::optional<state::TradeSite> EGetData::GetHqLoginSite(bool acceptSaved)
{
    if (!clientinfos)
        return std::nullopt;
    return currentSite(clientinfos->localhqsites, acceptSaved);
}

std::optional<state::TradeSite> EGetData::GetJyLoginSite(bool acceptSaved)
{
    if (!clientinfos)
        return std::nullopt;
    return currentSite(clientinfos->localjysites, acceptSaved);
}

std::optional<state::TradeSite> EGetData::getNextHqLoginSite()
{
    if (!clientinfos || clientinfos->localhqsites.tradesites.size() < 2)
        return std::nullopt;
    const state::TradeSiteInfo& list = clientinfos->localhqsites;
    return list.tradesites.at(nextIndex(list));
}

void EGetData::saveHqSites()
{
    if (clientinfos->caches)
        clientinfos->caches->SaveLocalHqSite(&clientinfos->localhqsites);
}

void EGetData::dealChangeNextHqSite()
{
    if (!clientinfos || clientinfos->localhqsites.tradesites.size() < 2)
        return;
    clientinfos->localhqsites.nlastindex = nextIndex(clientinfos->localhqsites);
    saveHqSites();
    changeHQHost();
    if (g_pEComm)
        g_pEComm->sendnextreq();
}

void EGetData::changeHQHost()
{
    if (!g_pEComm)
        return;
    g_pEComm->closeServer();
    g_pEComm->setConnFlag(false);
}

void EGetData::changeJYHost()
{
    if (tradeLoginFlag && g_TradeComm)
        g_TradeComm->reconnect();
}

bool EGetData::IsHttpProxyWork() { return clientinfos && clientinfos->httpProxyInfo && clientinfos->httpProxyInfo->beUsedFlag; }

QString EGetData::getHttpProxyAddress()
{
    return clientinfos && clientinfos->httpProxyInfo ? clientinfos->httpProxyInfo->httpProxyAddress : QString();
}

QString EGetData::getHttpProxyPort()
{
    return clientinfos && clientinfos->httpProxyInfo ? clientinfos->httpProxyInfo->httpProxyPort : QString();
}

QString EGetData::getHttpProxyUsername()
{
    return clientinfos && clientinfos->httpProxyInfo ? clientinfos->httpProxyInfo->httpProxyUsername : QString();
}

QString EGetData::getHttpProxyPassword()
{
    return clientinfos && clientinfos->httpProxyInfo ? clientinfos->httpProxyInfo->password() : QString();
}

bool EGetData::IsNetWorkOk() { return netStat != 0; }

bool EGetData::IsJyLocking() const { return clientinfos && clientinfos->m_blocking; }

QDateTime EGetData::getServerTime() { return platform::Clock::instance().localNow().addSecs(clockOffsetSeconds); }

void EGetData::handleResult(int result)
{
    if (result == 1)
        showAlertFlag = false;
}

void EGetData::dealHqTimeout()
{
    if (showAlertFlag)
        dealConnError();
    else
        showAlertFlag = true;
}

void EGetData::dealConnError()
{
    if (!showAlertFlag) {
        dealHqTimeout();
        return;
    }
    if (++hostTransferCount < 3)
        return;
    hostTransferCount = 0;
    if (!clientinfos)
        return;
    state::TradeSiteInfo& list = clientinfos->localhqsites;
    int32_t next = nextIndex(list);
    // The second site is skipped on a mobile network.
    if (netStat == 2 && next == 1)
        next = list.tradesites.size() < 3 ? 0 : 2;
    list.nlastindex = next;
    saveHqSites();
}

void EGetData::refreshAllData()
{
    if (refreshdelegate)
        refreshdelegate->doAllRefresh();
}
