// The cancel grid's answers: pages, single cancels, the orders of a
// multi-order command one after another, and the closing messages.

#include "Classes/tradeui/ETradeWTCancelView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "platform/AlertService.h"
#include "platform/Logging.h"

#include <QItemSelectionModel>

namespace {

const QString kAuctionHint = QStringLiteral("\r\r温馨提示：如属于集合竞价时段或委托已成交，\r交易所将不允许撤单");
const QString kSee = QStringLiteral("\r\r请在当日委托中查看委托状态!");
const QString kFailed = QStringLiteral("撤单失败!\r\r证券系统返回的原因:\r%1");
const QString kPartlyFailed = QStringLiteral("部分撤单失败!\r\r证券系统返回的原因:\r%1");
const QString kRequestFailed16 = QStringLiteral("您的申请处理失败,原因是:\r%1");

// The connection's own answers (time-out, reconnecting, offline, session
// invalid, undecodable): the order's fate is unknown.
bool didNotComplete(const ParseRecv& parser)
{
    // Either a time-out or error sign S with number -104 counts as not completed.
    return parser.IsTimeOut() || (parser.psErrorSign == QLatin1String("S") && parser.psErrorNum == QLatin1String("-104"));
}

QString errorTriple(const ParseRecv& parser)
{
    return QStringLiteral("错误种类:%1 错误代码:%2 错误信息:%3")
        .arg(parser.psErrorSign, parser.psErrorNum, parser.psErrorData);
}

QString unfinishedText(const ParseRecv& parser)
{
    return QStringLiteral("撤单未完成,原因:\r%1").arg(parser.psErrorData) + kSee;
}

} // namespace

int32_t ETradeWTCancelView::broker() const
{
    // Without client info the broker is 0 and weakTip is false.
    const state::ClientInfo* client = eGetData()->clientinfos();
    return client ? client->m_nQsbs : 0;
}

bool ETradeWTCancelView::weakTip() const
{
    const state::ClientInfo* client = eGetData()->clientinfos();
    return client && client->tradeccf.bweaktip;
}

bool ETradeWTCancelView::OnReceiveData(int32_t reqIndex, ParseRecv& parser)
{
    // Every answer adopts its session first, whatever request it belongs to.
    TradeScreenSupport::adoptSession(*eGetData(), parser);
    switch (reqIndex) {
    case 8:
    case 54:
    case 55:
    case 56:
    case 93:
    case 94:
    case 95:
        // Only the answer of the request in flight: one of a command a logout ended finds none.
        if (reqIndex != awaited_)
            return true;
        awaited_ = 0;
        break;
    default:
        onPageAnswer(reqIndex, parser);
        return true;
    }
    switch (reqIndex) {
    case 8:
    case 54:
        onSingleCancel(reqIndex, parser);
        break;
    case 55:
        count(parser, parser.psErrorData);
        if (!sendNextOrder(55))
            closeStockCommand();
        break;
    case 56:
        onFundRunAnswer(parser);
        break;
    case 93:
        onSinglePlan(parser);
        break;
    case 94:
        onPlanRunAnswer(parser);
        break;
    default:
        onSelectedRowsAnswer(parser);
        break;
    }
    return true;
}

// ---- Pages.

void ETradeWTCancelView::onPageAnswer(int32_t reqIndex, ParseRecv& parser)
{
    const int32_t kind = GetQueryindexFromTag();
    // For another kind or another page: dropped, the busy state stays.
    if (reqIndex - npagemode_ != kind)
        return;
    EGetData& hub = *eGetData();
    QList<DisplayItems> rows;
    bool sucflag = false;
    if (npagemode_ == kFirstPage) {
        cleardsdata();
        m_positionstr_ = hub.getCXInfo(&parser, rows, kind, ntotalline_, sucflag);
        // Only the first page clears the data and sets the total lines and page count; later pages
        // read a total into a discarded local.
        takeFirstPageTotals(sucflag, parser.nrownum, ntotalline_, nmaxpage_);
    } else {
        // The totals stay those of the first page.
        int32_t total = 0;
        m_positionstr_ = hub.getCXInfo(&parser, rows, kind, total, sucflag);
    }
    // The answer rows behind the shown ones: the reader drops only rows without cells.
    page_ = parser;
    answerRows_.clear();
    // The loop pairs shown rows with answer rows that have any cells, stopping at the shown count;
    // e.g. answer rows 0–3 with row 1 empty and 3 shown rows give [0,2,3].
    const int answerRows = int(std::min<qsizetype>(parser.nrownum, parser.sData.size()));
    for (int r = 0; r < answerRows && answerRows_.size() < rows.size(); ++r)
        if (std::min(parser.sFieldColstr.size(), parser.sData[r].size()) > 0)
            answerRows_.append(r);
    initGridFrame(&parser, std::move(rows));
    resetToolbar();
    // Busy ends only after the grid and bar are refilled.
    stopanimate();
}

// ---- Single cancels.

void ETradeWTCancelView::onSingleCancel(int32_t type, const ParseRecv& parser)
{
    const int32_t qs = broker();
    QString message;
    // A failure that is neither unfinished nor flagged for a tip leaves the message empty, so no
    // alert runs.
    if (parser.bsucflag) {
        if (qs == 16 && type == 8)
            message = QStringLiteral("您的申请已提交!");
        else if (qs == 51 && type == 8)
            message = QStringLiteral("撤单已提交!") + kAuctionHint;
        else
            message = QStringLiteral("撤单已提交!");
    } else if (didNotComplete(parser)) {
        message = unfinishedText(parser);
    } else if (parser.btipflag) {
        const QString& reason = parser.psErrorData;
        if (qs == 16)
            message = kRequestFailed16.arg(reason);
        else if (qs == 40 && type == 54)
            message = QStringLiteral("基金撤单请求处理失败!\r\r证券系统返回的原因是:\r%1").arg(reason);
        else if (type == 8)
            message = kFailed.arg(reason) + (qs == 51 ? kAuctionHint : QString());
        else
            message = weakTip() ? kFailed.arg(reason) : errorTriple(parser);
    }
    // The command ends before the alert, and the page refreshes only after a success.
    endCommand();
    if (!message.isEmpty())
        platform::runAlert(message);
    if (parser.bsucflag)
        refreshpage();
}

void ETradeWTCancelView::onSinglePlan(const ParseRecv& parser)
{
    const int32_t qs = broker();
    QString message;
    if (parser.bsucflag) {
        // The order number is field 146 of answer row 0; an empty one picks the text without a
        // number.
        const QString number = parser.getFieldData(0, 146);
        if (qs == 18 || qs == 48)
            message = QStringLiteral("新版定时定额撤销请求已提交");
        else if (qs == 26)
            message = number.isEmpty() ? QStringLiteral("撤销新版定时定额申请已提交")
                                       : QStringLiteral("撤销新版定时定额申请已提交,委托编号为: %1").arg(number);
        else if (qs == 71)
            message = number.isEmpty() ? QStringLiteral("撤销基金定投已提交")
                                       : QStringLiteral("撤销基金定投已提交,委托编号为: %1").arg(number);
        else if (!number.isEmpty())
            message = QStringLiteral("撤销智能定投已提交,委托编号为: %1").arg(number);
        else
            message = qs == 76 ? QStringLiteral("撤销定时定额已提交") : QStringLiteral("撤销智能定投已提交");
    } else if (didNotComplete(parser)) {
        message = unfinishedText(parser);
    } else if (parser.btipflag) {
        message = weakTip() ? parser.psErrorData : errorTriple(parser);
    }
    endCommand();
    if (!message.isEmpty())
        platform::runAlert(message);
    if (parser.bsucflag)
        refreshpage();
}

// ---- Multi-order commands.

void ETradeWTCancelView::count(const ParseRecv& parser, const QString& reason)
{
    if (parser.bsucflag) {
        ++m_nsuc_;
        return;
    }
    ++m_nfail_;
    // Every failure's reason is kept, shown or not: the closing message names the last.
    m_errinfo_ = reason;
    if (didNotComplete(parser))
        m_bunfinished_ = true;
}

void ETradeWTCancelView::deselectOrder(const QString& orderNumber)
{
    // Only the first row whose wtbh cell matches is deselected.
    const int rows = myTableView_->rows().rowCount();
    for (int row = 0; row < rows; ++row) {
        if (cell(row, cells_.wtbh) != orderNumber)
            continue;
        myTableView_->selectionModel()->select(myTableView_->rows().index(row, 0),
                                               QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return;
    }
}

void ETradeWTCancelView::onSelectedRowsAnswer(const ParseRecv& parser)
{
    // The current order is deselected before counting, only when the index is in range and the key
    // is a stock key.
    if (m_ncurindex_ >= 0 && m_ncurindex_ < snapshot_.size())
        if (const auto* key = std::get_if<StockCancelKey>(&snapshot_[m_ncurindex_]))
            deselectOrder(key->orderNumber);
    count(parser, parser.psErrorData);
    qCDebug(lcUi).noquote() << QStringLiteral("%1").arg(m_ncurindex_);
    if (!sendNextOrder(95))
        closeStockCommand();
}

void ETradeWTCancelView::closeStockCommand()
{
    const int32_t qs = broker();
    const QString& reason = m_errinfo_;
    // Both are false without failures; e.g. 2 successes and 1 failure give the partly-failed text.
    // Broker 40 uses the failure text on any failure, and broker 51 appends the hint to every
    // outcome.
    const bool someFailed = m_nfail_ > 0 && m_nsuc_ > 0;
    const bool allFailed = m_nfail_ > 0 && m_nsuc_ == 0;
    QString message;
    if (qs == 16)
        message = allFailed    ? kRequestFailed16.arg(reason)
                  : someFailed ? QStringLiteral("您的申请已提交,部分申请处理失败,原因是:\r%1").arg(reason)
                               : QStringLiteral("您的申请已提交!");
    else if (qs == 40)
        message = m_nfail_ > 0 ? kFailed.arg(reason) : QStringLiteral("撤单已提交!");
    else
        message = allFailed ? kFailed.arg(reason) : someFailed ? kPartlyFailed.arg(reason) : QStringLiteral("撤单已提交!");
    if (qs == 51)
        message += kAuctionHint;
    closeRun(message);
}

void ETradeWTCancelView::closeRun(const QString& message)
{
    // The refresh decision is read before endCommand, and a refresh follows only when an order
    // succeeded; an unfinished failure adds the see-today's-orders line.
    const bool refresh = m_nsuc_ > 0;
    const QString text = m_bunfinished_ ? message + kSee : message;
    endCommand();
    platform::runAlert(text);
    if (refresh)
        refreshpage();
}

void ETradeWTCancelView::onFundRunAnswer(const ParseRecv& parser)
{
    const int32_t qs = broker();
    m_ncdflag_ = None;
    // The formatted triple is kept only when the weak tip is on and the broker is neither 16 nor
    // 40.
    count(parser, !weakTip() || qs == 16 || qs == 40 ? parser.psErrorData : errorTriple(parser));
    // True means the next order went out, so its answer continues the run.
    if (sendNextOrder(56))
        return;
    QString message;
    if (m_nfail_ == 0)
        message = QStringLiteral("撤单已提交!");
    else if (qs == 40)
        message = QStringLiteral("基金撤单请求处理失败,证券系统返回的原因:\r%1").arg(m_errinfo_);
    else if (qs == 16)
        message = kRequestFailed16.arg(m_errinfo_);
    else
        message = weakTip() ? m_errinfo_ : kFailed.arg(m_errinfo_);
    closeRun(message);
}

void ETradeWTCancelView::onPlanRunAnswer(const ParseRecv& parser)
{
    const int32_t qs = broker();
    m_ncdflag_ = None;
    // Here the weak tip selects the formatted triple, the reverse of the fund run.
    count(parser, weakTip() ? errorTriple(parser) : parser.psErrorData);
    if (sendNextOrder(94))
        return;
    QString message;
    if (qs == 18 || qs == 48)
        message = m_nfail_ == 0 ? QStringLiteral("新版定时定额撤销请求已提交")
                                : QStringLiteral("新版定时定额撤销请求失败\r证券系统返回的原因:\r%1").arg(m_errinfo_);
    else if (m_nfail_ == 0)
        message = QStringLiteral("撤单请求发送完成,总撤单次数%1,成功次数%2")
                      .arg(QString::number(m_ntotal_), QString::number(m_nsuc_));
    else
        message = QStringLiteral("撤单请求发送完成,总撤单次数%1,成功次数%2,失败次数%3\r证券系统返回的原因:\r%4")
                      .arg(QString::number(m_ntotal_), QString::number(m_nsuc_), QString::number(m_nfail_),
                           m_errinfo_);
    closeRun(message);
}
