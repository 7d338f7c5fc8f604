// The query grid's requests, paging and answers.

#include "Classes/tradeui/ETradeUserInfoView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/ColumnWidths.h"
#include "Classes/state/localCache.h"
#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"

#include <QStringList>

namespace {

constexpr int16_t kShareholders = 2;
constexpr int16_t kFundsSummary = 6;
constexpr int16_t kFundsByCurrency = 10;
constexpr int32_t kListRows = 10000;

bool isKeptList(int32_t kind)
{
    return kind == 2 || (kind >= 19 && kind <= 21) || (kind >= 70 && kind <= 72);
}

// Kinds asked only after the query button, with the dates of the tool bar.
bool waitsForDates(int32_t kind)
{
    return kind == 15 || kind == 57 || kind == 58 || kind == 60 || kind == 61;
}

// The grid's own column list, as titles measured in the grid font, which the
// client state's kept-list rows widen.
class OwnColumns : public state::ColumnWidths {
public:
    explicit OwnColumns(const QStringList& titles)
    {
        for (const QString& title : titles)
            columns_.append({title, state::gridTextWidth(title)});
    }
    int count() const override { return int(columns_.size()); }
    int maxwidth(int column) const override { return columns_.value(column).width; }
    void setMaxwidth(int column, int width) override
    {
        if (column >= 0 && column < columns_.size())
            columns_[column].width = width;
    }
    const QList<TradeGridColumn>& columns() const { return columns_; }

private:
    QList<TradeGridColumn> columns_;
};

// The funds-by-currency columns as an answer object that the reader widens.
ParseRecv fundsColumns()
{
    ParseRecv columns;
    const QStringList titles{QStringLiteral("币种"), QStringLiteral("余额"), QStringLiteral("可用"),
                             QStringLiteral("参考市值"), QStringLiteral("资产"), QStringLiteral("盈亏")};
    for (int i = 0; i < titles.size(); ++i) {
        RecvField field;
        field.index = i;
        field.nvisibleindex = i;
        field.m_sFieldName = titles[i];
        field.maxwidth = state::gridTextWidth(titles[i]);
        columns.sFieldColstr.append(field);
    }
    columns.ncolnum = int(titles.size());
    return columns;
}

void alertConnectionFailure(const ParseRecv& parser)
{
    if (parser.btipflag)
        platform::runAlert(QStringLiteral("错误信息:%1,%2").arg(parser.psErrorNum, parser.psErrorData));
}

} // namespace

// ---- Requests.

bool ETradeUserInfoView::send(const std::function<bool(EGetData& hub, int16_t objIndex, uint64_t session)>& builder)
{
    EGetData& hub = *eGetData();
    // Without a client state there is no session to ask in.
    if (hub.clientinfos() && TradeScreenSupport::sentOrAlerted(builder(hub, int16_t(tradeindex()),
                                                                       hub.inputSave().sessionID)))
        return true;
    stopanimate();
    return false;
}

bool ETradeUserInfoView::sendPage(int32_t kind, int32_t requestIndex, int32_t startIndex, int32_t total,
                                  const QString& position)
{
    return send([&](EGetData& hub, int16_t objIndex, uint64_t session) {
        return hub.sendTradeQueryData(int16_t(kind), int16_t(requestIndex), objIndex, session, startIndex, kPageRows,
                                      total, position);
    });
}

void ETradeUserInfoView::refreshpage()
{
    if (!IsCanQueryOther())
        return;
    startanimate();
    platform::Scheduler::instance().singleShot(0, [this] { refreshpage1(); }, this);
}

void ETradeUserInfoView::refreshpage1()
{
    pageIndex_ = 0;
    if (QueryCache(tag_)) {
        stopanimate();
        return;
    }
    if (waitsForDates(tag_)) {
        nmaxpage_ = -1;
        ntotalline_ = -1;
        initGridFrame(nullptr, QList<DisplayItems>());
        resetToolbar();
        stopanimate();
        return;
    }
    askFirstPage();
}

void ETradeUserInfoView::refreshpage2()
{
    if (!IsCanQueryOther())
        return;
    startanimate();
    pageIndex_ = 0;
    if (QueryCache(tag_)) {
        stopanimate();
        return;
    }
    askFirstPage();
}

void ETradeUserInfoView::refreshpageWithDate()
{
    const state::DateSave& dates = eGetData()->saveDate();
    if (dates.nStartDate <= dates.nEndDate) {
        refreshpage2();
        return;
    }
    platform::runAlert(QStringLiteral("时间设置错误"));
}

void ETradeUserInfoView::askFirstPage()
{
    npagemode_ = kFirstPage;
    if (tag_ != 6 || !toolbarShowFlag_) {
        sendPage(tag_, tag_ + kFirstPage, eGetData()->GetStartIndex(), kFirstPageTotal, QString());
        return;
    }
    // The funds and positions: the first query of a login reads the positions
    // summary first; then funds by currency, then the positions.
    if (!bfirstflag_) {
        sendPage(kFundsByCurrency, kFundsByCurrency, 1, kFirstPageTotal, QString());
        return;
    }
    if (send([](EGetData& hub, int16_t objIndex, uint64_t session) {
            return hub.sendTradeQueryData(kFundsSummary, objIndex, session);
        }))
        bfirstflag_ = false;
}

void ETradeUserInfoView::buttonClick(int32_t tag)
{
    if (!IsCanQueryOther())
        return;
    if (tag == 2)
        turnPage(1);
    else if (tag == 3)
        turnPage(-1);
    else if (tag == 5)
        refreshpage();
}

void ETradeUserInfoView::turnPage(int32_t step)
{
    if (step > 0 && (pageIndex_ >= nmaxpage_ - 1 || pageIndex_ < 0)) {
        pageIndex_ = nmaxpage_ > 0 ? nmaxpage_ - 1 : 0;
        return;
    }
    if (step < 0 && (pageIndex_ < 1 || nmaxpage_ < 2)) {
        pageIndex_ = 0;
        return;
    }
    const int32_t was = pageIndex_;
    pageIndex_ += step;
    if (showCache(tag_))
        return;
    startanimate();
    const int32_t mode = step > 0 ? kNextPage : kPreviousPage;
    if (sendPage(tag_, tag_ + mode, pageIndex_ * kPageRows + eGetData()->GetStartIndex(), ntotalline_,
                 m_positionstr_))
        npagemode_ = mode;
    else
        pageIndex_ = was;   // nothing went out: the page shown stays
}

// ---- Lists kept in the client state.

bool ETradeUserInfoView::QueryCache(int32_t kind)
{
    if (!isKeptList(kind))
        return false;
    if (kind == kShareholders)
        send([](EGetData& hub, int16_t objIndex, uint64_t session) {
            return hub.sendTradeQueryData(kShareholders, objIndex, session);
        });
    else
        send([kind](EGetData& hub, int16_t objIndex, uint64_t session) {
            return hub.sendTradeQueryData(int16_t(kind), int16_t(kind), objIndex, session, 1, kListRows, kListRows,
                                          QString());
        });
    return true;
}

bool ETradeUserInfoView::showCache(int32_t kind)
{
    if (!isKeptList(kind))
        return false;
    if (kind == kShareholders)
        showGddm();
    else
        stopanimate();   // the fund and wealth-product lists show nothing
    return true;
}

void ETradeUserInfoView::showGddm()
{
    OwnColumns columns({QStringLiteral("股东代码"), QStringLiteral("股东姓名"), QStringLiteral("市场类别"),
                        QStringLiteral("资金帐号")});
    QList<state::CacheRow> rows;
    bool sucflag = false;
    ntotalline_ = 0;
    if (const state::ClientInfo* client = eGetData()->clientinfos())
        m_positionstr_ =
            client->GetGdCacheInfo(rows, &columns, pageIndex_ * kPageRows + 1, kPageRows, ntotalline_, sucflag);
    nmaxpage_ = pagesOf(ntotalline_);
    showRows(columns.columns(), std::move(rows));
    stopanimate();
}

// ---- The tool bar.

void ETradeUserInfoView::resetToolbar()
{
    if (!toolbarShowFlag_)
        return;
    if (tag_ == 6) {
        const state::ClientInfo* client = eGetData()->clientinfos();
        const state::st_zjgfinfo funds = client ? client->stzjgf : state::st_zjgfinfo();
        const int lines = 1 + (funds.zzc[1] > 0 ? 1 : 0) + (funds.zzc[2] > 0 ? 1 : 0);
        layoutBarAndTable(lines * ETradeFuncBarView::kLineHeight);
        barView_->resetbarView();
        return;
    }
    layoutBarAndTable(ETradeFuncBarView::kLineHeight);
    barView_->setNmaxpage(nmaxpage_);
    barView_->setNtotalline(ntotalline_);
    barView_->setPageIndex(pageIndex_);
    barView_->resetbarView();
}

// ---- Answers.

bool ETradeUserInfoView::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    EGetData& hub = *eGetData();
    TradeScreenSupport::adoptSession(hub, parser);
    switch (reqIndex) {
    case kShareholders:
        if (hub.getGDCXInfo(&parser)) {
            state::ClientInfo* client = hub.clientinfos();
            if (client && client->caches)
                client->caches->SaveGddm(&client->gdinfos);
        }
        showGddm();
        break;
    case kFundsSummary:
    case kFundsByCurrency:
        onFundsStep(reqIndex, parser);
        break;
    case 19:
    case 20:
    case 21:
    case 70:
    case 71:
    case 72:
        onListAnswer(reqIndex, parser);
        break;
    default:
        onPageAnswer(reqIndex, parser);
        break;
    }
    return true;
}

void ETradeUserInfoView::onFundsStep(int32_t reqIndex, ParseRecv& parser)
{
    EGetData& hub = *eGetData();
    if (parser.IsTimeOut()) {
        alertConnectionFailure(parser);
        if (reqIndex == kFundsSummary) {
            ntotalline_ = 0;
            nmaxpage_ = 0;
        }
        stopanimate();
        return;
    }
    if (reqIndex == kFundsSummary) {
        hub.GetGfcxInfo(&parser);
        sendPage(kFundsByCurrency, kFundsByCurrency, 1, kFirstPageTotal, QString());
        return;
    }
    // Read for the funds summary per currency, which the funds lines show.
    QList<DisplayItems> scratch;
    bool sucflag = false;
    hub.getCXInfo(&parser, scratch, kFundsByCurrency, ntotalline_, sucflag);
    // The funds steps count from 1 for every broker.
    sendPage(tag_, tag_ + kFirstPage, pageIndex_ * kPageRows + 1, kFirstPageTotal, QString());
}

void ETradeUserInfoView::onListAnswer(int32_t reqIndex, ParseRecv& parser)
{
    EGetData& hub = *eGetData();
    state::ClientInfo* client = hub.clientinfos();
    bool read = false;
    switch (reqIndex) {
    case 19:
        read = hub.getJjgsInfo(&parser);
        break;
    case 20:
        read = hub.getJjZhInfo(&parser);
        break;
    case 21:
        read = hub.getJjdmInfo(&parser);
        break;
    case 70:
        read = hub.getLcgsInfo(&parser);
        break;
    case 71:
        read = hub.getLcZhInfo(&parser);
        break;
    default:
        read = hub.getLcdmInfo(&parser);
        break;
    }
    if (read && client && client->caches) {
        if (reqIndex < 70)
            client->caches->SaveJjxx(&client->jjinfos);
        else
            client->caches->SaveLcxx(&client->lcinfos);
    }
    showCache(reqIndex);
}

void ETradeUserInfoView::onPageAnswer(int32_t reqIndex, ParseRecv& parser)
{
    const int32_t kind = tag_;
    // For another kind or another page: dropped, the busy state stays.
    if (reqIndex - npagemode_ != kind)
        return;
    EGetData& hub = *eGetData();
    QList<DisplayItems> rows;
    bool sucflag = false;
    if (npagemode_ == kFirstPage) {
        const bool ownColumns = kind == kFundsByCurrency;
        ParseRecv funds = ownColumns ? fundsColumns() : ParseRecv();
        if (kind == 6 && toolbarShowFlag_)
            hub.GetGfcxInfo(&parser);
        m_positionstr_ = ownColumns ? hub.getCXInfo(&parser, &funds, rows, kind, ntotalline_, sucflag)
                                    : hub.getCXInfo(&parser, rows, kind, ntotalline_, sucflag);
        takeFirstPageTotals(sucflag, parser.nrownum, ntotalline_, nmaxpage_);
        initGridFrame(ownColumns ? &funds : &parser, std::move(rows));
    } else if (npagemode_ >= 1000 && npagemode_ <= 1003) {
        // The totals stay those of the first page.
        int32_t total = 0;
        m_positionstr_ = hub.getCXInfo(&parser, rows, kind, total, sucflag);
        initGridFrame(&parser, std::move(rows));
    } else {
        return;
    }
    resetToolbar();
    stopanimate();
}
