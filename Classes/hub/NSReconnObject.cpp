#include "Classes/hub/NSReconnObject.h"

#include "Classes/hub/EGetData.h"
#include "Classes/hub/NuvT2EEEx.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/net/SystemMenuDelegate.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ETradeComm.h"
#include "Classes/trade/ParseRecv.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"
#include "platform/ShownText.h"

NSReconnObject::NSReconnObject(EGetData* hub, QObject* parent) : QObject(parent), eGetData(hub)
{
    if (ETradeComm* connection = comm()) {
        windindex = connection->areceiver().SetWinobjs(this);
        connection->loginwindindex = windindex;
        connection->myreconDelegate = this;
    }
    initT2ee();
}

void NSReconnObject::initT2ee()
{
    m_t2ee = new NuvT2EEEx(eGetData, this);
    m_t2ee->setMydelegate(this);
    m_t2ee->setM_breloginflag(true);
}

void NSReconnObject::StartLogin(bool ok)
{
    if (ok) {
        if (ETradeComm* connection = comm())
            connection->relogin2();
        return;
    }
    m_bfirstflag = false;
    doAfterReconnFailed();
}

NSReconnObject::~NSReconnObject()
{
    if (ETradeComm* connection = comm(); connection && connection->myreconDelegate == this)
        connection->myreconDelegate = nullptr;
}

ETradeComm* NSReconnObject::comm() const
{
    return eGetData ? eGetData->tradeComm() : nullptr;
}

bool NSReconnObject::networkUp() const
{
    return eGetData && eGetData->netStat() != 0;
}

int32_t NSReconnObject::siteCount() const
{
    return eGetData && eGetData->clientinfos() ? int32_t(eGetData->clientinfos()->localjysites.tradesites.size()) : 0;
}

void NSReconnObject::later(int ms, void (NSReconnObject::*step)())
{
    platform::Scheduler::instance().singleShot(ms, [this, step] { (this->*step)(); }, this);
}

bool NSReconnObject::AsyncReconnect()
{
    if (m_breconning)
        return true;
    if (!networkUp())
        return false;
    m_nfirstindex = -1;
    m_ncurindex = -1;
    m_bfirstflag = true;
    startReconn();
    later(kFirstStepMs, &NSReconnObject::doasyncReconn);
    return true;
}

void NSReconnObject::doasyncReconn()
{
    ETradeComm* connection = comm();
    if (!connection)
        return;
    if (!networkUp() || siteCount() == 0) {
        connection->relogin3();
        return;
    }
    state::TradeSiteInfo& sites = eGetData->clientinfos()->localjysites;
    if (m_nfirstindex == -1 && m_ncurindex == -1) {
        const int32_t start = sites.nlastindex >= 0 && sites.nlastindex < siteCount() ? sites.nlastindex : 0;
        m_nfirstindex = start;
        m_ncurindex = start;
        sites.nlastindex = start;
    } else {
        m_ncurindex = (m_ncurindex + 1) % siteCount();
        sites.nlastindex = m_ncurindex;
    }
    if (connection->connect(false, true) != 1) {
        m_bfirstflag = false;
        doAfterReconnFailed();
        return;
    }
    connection->relogin2();
}

void NSReconnObject::relogin2()
{
    ETradeComm* connection = comm();
    if (!connection)
        return;
    if (connection->connect(false, true) != 1) {
        doAfterReconnFailed();
        return;
    }
    connection->relogin2();
}

void NSReconnObject::doAfterReconnFailed()
{
    ETradeComm* connection = comm();
    if (!connection)
        return;
    const int32_t count = siteCount();
    const int32_t next = count > 0 ? (m_ncurindex + 1) % count : 0;
    if (!networkUp() || count <= 1 || next == m_nfirstindex) {
        connection->relogin3();
        return;
    }
    const state::TradeSite& site = eGetData->clientinfos()->localjysites.tradesites.at(next);
    const int result = platform::runAlert(
        QStringLiteral("连接交易服务器失败,是否连接下一个交易服务器:%1(%2:%3)?").arg(site.sname, site.ip).arg(site.nport),
        {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("退出交易")}, QStringLiteral("连接确认"));
    handleResult(result, 0);
}

void NSReconnObject::handleResult(int result, int /*tag*/)
{
    if (result == 1) {
        later(0, &NSReconnObject::doasyncReconn);
    } else if (result == 0) {
        if (ETradeComm* connection = comm())
            connection->relogin3();
    } else {
        stopReconn();
        if (showDelegate)
            showDelegate->logoutTrade();
    }
}

bool NSReconnObject::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    if (!parser.IsTimeOut() && eGetData)
        eGetData->SetSessionID(parser.sessionID);
    if (reqIndex != 1 || !eGetData)
        return true;
    if (parser.bsucflag && eGetData->clientinfos() && eGetData->clientinfos()->caches)
        eGetData->clientinfos()->caches->SaveLocalJySite(&eGetData->clientinfos()->localjysites);
    ETradeComm* connection = comm();
    if (!parser.IsTimeOut2()) {
        m_bfirstflag = false;
        if (!parser.bsucflag && parser.psErrorSign == u"F") {
            if (connection)
                connection->bneedreloginflag = false;
            // The customer meets the login window next: it says why.
            eGetData->setSessionEndTip(parser.psErrorData.isEmpty()
                                           ? QStringLiteral("交易会话已结束,请重新登录")
                                           : QStringLiteral("交易会话已结束:%1")
                                                 .arg(platform::shownText(parser.psErrorData)));
            later(0, &NSReconnObject::switchUser);
            return true;
        }
        eGetData->getReloginInfo(&parser);
        if (connection)
            connection->breloginflag = false;
        stopReconn();
        return true;
    }
    if (m_bfirstflag && networkUp()) {
        m_bfirstflag = false;
        later(0, &NSReconnObject::relogin2);
    } else {
        m_bfirstflag = false;
        later(0, &NSReconnObject::doAfterReconnFailed);
    }
    return true;
}

void NSReconnObject::switchUser()
{
    // The customer logs in anew: nothing of this walk may outlive it. The
    // relogin stays marked as running until now, so the connection starts
    // no second walk for the refused answer.
    stopReconn();
    if (ETradeComm* connection = comm()) {
        connection->breloginflag = false;
        connection->bneedreloginflag = false;
    }
    autochangeuser();
}

void NSReconnObject::autochangeuser()
{
    if (systemDelegate)
        systemDelegate->showSystemFunc(1);
}
