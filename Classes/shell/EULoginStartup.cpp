// The login view's market start-up: before the main window opens it may race
// the market sites, takes the server clock and the code-list sizes (4200),
// loads the Shenzhen and then the Shanghai code list in pages of 500 (4210),
// checks the client version (4622) and hands over to the application
// delegate. Every request goes out under the view's market index with request
// index 1; every answer, failed ones included, comes back here.
#include "Classes/hq/EComm.h"
#include "Classes/hq/SoftVerResult.h"
#include "Classes/hub/EGetData.h"
#include "Classes/hub/showBodyDelegate.h"
#include "Classes/shell/EULogin.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/state/localCache.h"
#include "platform/Logging.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int32_t kHostBase = 4200;
constexpr int32_t kCodePage = 4210;
constexpr int32_t kSoftVer = 4622;
constexpr int32_t kPageSize = 500;
constexpr int16_t kRequestIndex = 1;
constexpr int32_t kMandatoryUpdateTag = 10;
constexpr int32_t kOptionalUpdateTag = 11;

} // namespace

void EULogin::initHQPara()
{
    if (initHQFlag)
        return;
    tradeButtonnew->setChecked(false);
    hqButton->setChecked(true);
    disableAllbutton();
    chooseHqSiteThenStart();
}

void EULogin::chooseHqSiteThenStart()
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    if (client && client->localhqsites.bfindbest && client->localhqsites.tradesites.size() >= 2) {
        setTip(QStringLiteral("正在查找最快行情主站......"));
        // The race always answers; its end comes back as DoAfterFindHqBest.
        eGetData()->FindFastedHqSite();
        return;
    }
    getBaseInfo();
}

void EULogin::DoAfterFindHqBest() { getBaseInfo(); }

bool EULogin::sendHqRequest(const QByteArray& body)
{
    return eGetData()->g_pEComm()->AsyncSendData(body, int16_t(body.size()), int16_t(windindex()), kRequestIndex);
}

void EULogin::getBaseInfo()
{
    if (sendHqRequest(eGetData()->getHostBaseDataReqEx())) {
        setTip(QStringLiteral("正在获取服务器信息......"));
        return;
    }
    // The connection answers the request with a failure later, which runs
    // the failure handling again.
    enableAllButton();
    tradeButtonnew->setChecked(true);
    hqButton->setChecked(false);
    setTip(QStringLiteral("连接主情主站失败......"));
}

void EULogin::getSoftVerInfo()
{
    // A failed send comes back as a failure answer.
    sendHqRequest(eGetData()->getSoftVerReq());
    setTip(QStringLiteral("正在检查版本信息......"));
}

void EULogin::OnReceiveData(int32_t FuncID, int32_t /*reqIndex*/, const state::HqResultData& HqResult)
{
    if (HqResult.resultStat <= 0) {
        dealStartupFailure();
        return;
    }
    // Answers of a sequence that ended (or never began) change nothing.
    if (!m_bLoginFlag)
        return;
    switch (FuncID) {
    case kHostBase: readHostBaseData(HqResult); break;
    case kCodePage: readCodePage(HqResult); break;
    case kSoftVer: readSoftVer(HqResult); break;
    default: break;
    }
}

void EULogin::readHostBaseData(const state::HqResultData& answer)
{
    EGetData* hub = eGetData();
    hub->getHostBaseDataAnsEx(answer);
    CodeLists& lists = hub->codeLists();
    if (lists.sz.announced <= 0 || lists.sh.announced <= 0) {
        // Pages of a market without entries would never complete it.
        abandonStartup("the server announced no securities for a market");
        return;
    }
    setTip(QStringLiteral("正在获取股票信息......"));
    state::ClientInfo* client = hub->clientinfos();
    if (client && client->caches && client->caches->loadGpdml(&hub->gpdmlInfo())) {
        lists.sz.entries = hub->gpdmlInfo().szGPArray;
        lists.sh.entries = hub->gpdmlInfo().shGPArray;
        if (lists.sz.entries.size() == lists.sz.announced && lists.sh.entries.size() == lists.sh.announced) {
            getSoftVerInfo();
            return;
        }
        lists.sz.entries.clear();
        lists.sh.entries.clear();
    }
    requestCodePage(0);
}

void EULogin::requestCodePage(int32_t setcode)
{
    const CodeLists& lists = eGetData()->codeLists();
    const int16_t offset = setcode == 0 ? lists.sz.received : lists.sh.received;
    sendHqRequest(EGetData::getAllStockChainReq(setcode, offset, kPageSize));
}

void EULogin::readCodePage(const state::HqResultData& answer)
{
    EGetData* hub = eGetData();
    CodeLists& lists = hub->codeLists();
    const bool shenzhen = lists.sz.received < lists.sz.announced;
    CodeLists::Market& market = shenzhen ? lists.sz : lists.sh;
    if (!shenzhen && lists.sh.received >= lists.sh.announced)
        return; // both lists are complete
    const int32_t read = hub->getAllStockChainAsn(answer);
    if (read <= 0) {
        // Asking for the same page again would bring nothing again.
        abandonStartup("a code-list page brought no entries");
        return;
    }
    market.received = int16_t(market.received + read);
    const int32_t percent =
        (int32_t(lists.sz.received) + lists.sh.received) * 100 / (int32_t(lists.sz.announced) + lists.sh.announced);
    setTip(QStringLiteral("正在获取股票信息%1％").arg(percent));

    if (lists.sz.received < lists.sz.announced) {
        requestCodePage(0);
    } else if (lists.sh.received < lists.sh.announced) {
        requestCodePage(1);
    } else {
        state::GpdmlInfo& saved = hub->gpdmlInfo();
        saved.szGPArray = lists.sz.entries;
        saved.shGPArray = lists.sh.entries;
        if (state::ClientInfo* client = hub->clientinfos(); client && client->caches)
            client->caches->SaveGpdml(&saved);
        getSoftVerInfo();
    }
}

void EULogin::readSoftVer(const state::HqResultData& answer)
{
    SoftVerResult result;
    EGetData::getSoftVerAns(answer, result);
    const state::JyConfig* entry = brokerEntry();
    const int fv = entry ? state::leadingInt(entry->fversion) : 0;
    const int av = entry ? state::leadingInt(entry->assversion) : 0;
    const bool update = state::leadingInt(result.MAJORVER) > fv || (fv != 0 && state::leadingInt(result.MINORVER) > av);
    if (!update) {
        handOver();
        return;
    }
    const QString webhost = entry && entry->pmisc ? entry->pmisc->webhost : QString();
    const bool mandatory = state::leadingInt(result.QUITFLAG) > 0;
    const QString text = (mandatory ? QStringLiteral("您的版本需要更新,请到Qelmar官网（")
                                    : QStringLiteral("检测到新版本,请到Qelmar官网（"))
        + webhost + QStringLiteral("）下载新版本,谢谢");
    showAlert(text, mandatory ? kMandatoryUpdateTag : kOptionalUpdateTag);
}

void EULogin::handOver()
{
    initHQFlag = true;
    if (showDelegate_)
        showDelegate_->afterInit();
}

void EULogin::abandonStartup(const char* why)
{
    qCWarning(lcUi) << "market start-up ended:" << why;
    dealStartupFailure();
}

void EULogin::dealStartupFailure()
{
    tradeButtonnew->setChecked(true);
    hqButton->setChecked(false);
    enableAllButton();

    EGetData* hub = eGetData();
    if (EComm::serverInitialising(hub->serverMinuteOfDay()))
        setTip(QStringLiteral("行情主站正在进行初始化,请稍后再连接!"));
    else
        setTip(QString());

    if (hub->tradeLoginFlag()) {
        hub->logoutTrade();
        hub->InitHqInfo();
        hub->InitClientInfo();
        onViewWillAppear();
    }
}
