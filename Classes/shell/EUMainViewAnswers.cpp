// The main view: its market requests and answers, the host base data and the code-list reload.
#include "Classes/shell/EUMainView.h"

#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "Classes/widgets/StatusBarScreen.h"
#include "platform/Logging.h"

namespace {

// Function IDs of the two answers this view handles; OnReceiveData ignores an answer under any
// other ID.
constexpr int32_t kHostBaseData = 4200;
constexpr int32_t kCodeListPage = 4210;
// Entries asked for per code-list page. Each request starts at the market's received count, so
// 1200 announced entries take offsets 0, 500 and 1000 when every page comes back full.
constexpr int32_t kCodePageSize = 500;
// Every request from the main view goes with this request index; OnReceiveData does not read it
// back.
constexpr int16_t kCodeListRequestIndex = 1;

// A market with an announced count of 0 or less counts as complete at once.
bool complete(const CodeLists::Market& market) { return market.received >= market.announced; }

} // namespace

void EUMainView::sendMarketRequest(const QByteArray& body)
{
    // Screens send nothing without a client state; the request fails at once.
    if (!clientReady()) {
        answerFailed();
        return;
    }
    eGetData()->g_pEComm()->AsyncSendData(body, int16_t(body.size()), int16_t(windindex()), kCodeListRequestIndex);
}

void EUMainView::sendHostBaseData() { sendMarketRequest(eGetData()->getHostBaseDataReqEx()); }

// A result status of zero or less counts as a failed request, whatever the function ID.
void EUMainView::OnReceiveData(int32_t FuncID, int32_t /*reqIndex*/, const state::HqResultData& HqResult)
{
    if (HqResult.resultStat <= 0) {
        answerFailed();
        return;
    }
    if (FuncID == kHostBaseData)
        dealHostBaseData(HqResult);
    else if (FuncID == kCodeListPage)
        dealCodeListPage(HqResult);
}

// Clears the code-list flag first, so getKeyBoardEvent takes keys again. If the connection was
// still initialising, that ends, the failure tip shows and the loop runs at once; otherwise the
// loop is cancelled and rearmed, leaving one pending call.
void EUMainView::answerFailed()
{
    EGetData* hub = eGetData();
    hub->setInitStockChainFlag(false);
    EComm* comm = hub->g_pEComm();
    if (comm->initFlag()) {
        comm->setInitFlag(false);
        euBottom_->setTips(QStringLiteral("重连失败！"));
        getTheRefreshData();
    } else {
        cancelRefresh();
        armRefresh();
    }
}

// Each path that finishes or ends a reload clears both flags here.
void EUMainView::endInitialisation()
{
    eGetData()->setInitStockChainFlag(false);
    eGetData()->g_pEComm()->setInitFlag(false);
}

void EUMainView::dealHostBaseData(const state::HqResultData& answer)
{
    EGetData* hub = eGetData();
    hub->getHostBaseDataAnsEx(answer);
    CodeLists& lists = hub->codeLists();
    // Stored lists whose sizes already match the announced counts need no reload, and the loop
    // runs at once.
    if (lists.sz.entries.size() == lists.sz.announced && lists.sh.entries.size() == lists.sh.announced) {
        endInitialisation();
        getTheRefreshData();
        return;
    }
    // A market without entries would never complete.
    if (lists.sz.announced <= 0 || lists.sh.announced <= 0) {
        abandonCodeListReload("the host base data announces no securities for a market");
        return;
    }
    // The flag mutes keys and the refresh is cancelled while pages load. Counts are zeroed and the
    // entries are cleared, so the pages fill empty lists, starting with lists.sz at offset 0.
    hub->setInitStockChainFlag(true);
    lists.sz.received = 0;
    lists.sh.received = 0;
    cancelRefresh();
    euBottom_->setTips(QStringLiteral("正在更新股票信息......"));
    lists.sz.entries.clear();
    lists.sh.entries.clear();
    requestCodeListPage(0, lists.sz.received);
}

void EUMainView::dealCodeListPage(const state::HqResultData& answer)
{
    CodeLists& lists = eGetData()->codeLists();
    // A page is credited to lists.sz until that list is complete, then to lists.sh.
    const bool shenzhen = !complete(lists.sz);
    CodeLists::Market& market = shenzhen ? lists.sz : lists.sh;
    // Reached only when both lists are complete, so a page that comes after the reload is dropped.
    if (complete(market))
        return;
    const int32_t added = eGetData()->getAllStockChainAsn(answer);
    if (added <= 0) {
        // The same page again would bring nothing again.
        abandonCodeListReload("a code-list page brought no entries");
        return;
    }
    // With sz announced 1200 and 1000 received, a page of 200 makes 1200: sz is complete, so the
    // next request is sh at offset 0.
    market.received = int16_t(market.received + added);
    if (!complete(lists.sz))
        requestCodeListPage(0, lists.sz.received);
    else if (!complete(lists.sh))
        requestCodeListPage(1, lists.sh.received);
    else
        finishCodeListReload();
}

void EUMainView::requestCodeListPage(int32_t market, int32_t offset)
{
    sendMarketRequest(EGetData::getAllStockChainReq(market, offset, kCodePageSize));
}

void EUMainView::finishCodeListReload()
{
    EGetData* hub = eGetData();
    const CodeLists& lists = hub->codeLists();
    state::GpdmlInfo& gpdml = hub->gpdmlInfo();
    // The finished lists replace the stored arrays. They are saved only when a client state with a
    // cache exists.
    gpdml.szGPArray = lists.sz.entries;
    gpdml.shGPArray = lists.sh.entries;
    if (state::ClientInfo* client = hub->clientinfos(); client && client->caches)
        client->caches->SaveGpdml(&gpdml);
    endInitialisation();
    euBottom_->setTips(QString());
    euBottom_->showTips();
    getTheRefreshData();
}

void EUMainView::abandonCodeListReload(const char* why)
{
    // After the log line the reason is handled like any failed answer: the flag clears and the
    // loop goes on.
    qCWarning(lcUi) << "code-list reload abandoned:" << why;
    answerFailed();
}
