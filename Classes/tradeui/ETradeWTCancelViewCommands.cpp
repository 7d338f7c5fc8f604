// The cancel grid's commands: the confirmation, the cancel requests of each
// mode and the page requests.

#include "Classes/tradeui/ETradeWTCancelView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace {

// Title shared by every confirmation and hint in this file; handleResult goes on only when the
// alert's answer is 1.
const QString kConfirmTitle = QStringLiteral("撤单确认");
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
// Ctrl, not Command: the key that selects several rows on this platform.
const QString kSelectionHint = QStringLiteral(
    "请选择您要撤销的交易单,用Ctrl或者Shift键可以选中多条一起撤销！\r"
    "您可以在此页面双击记录进行撤单，也可以在当日委托查询界面双击记录进行撤单!");
// The plan name of broker 71 for wealth-product plans.
const QString kBroker71WealthPlanName = QStringLiteral("撤销理财定投");

// The four date parts of yyyymmdd texts; a short text gives empty parts.
QStringList dateParts(const QString& date)
{
    // QString::mid past the end gives an empty string, so a short or empty text never fails here:
    // an eight-character yyyymmdd text splits into parts of 4, 2 and 2 characters, while a
    // six-character text leaves the last part empty. The list always has three entries, so
    // expiryText can index s[0] to s[2].
    return {date.mid(0, 4), date.mid(4, 2), date.mid(6, 2)};
}

} // namespace

// ---- The cancel command.

void ETradeWTCancelView::myWtCancel()
{
    // The confirmed command goes on to its end first.
    if (commandDue_)
        return;
    // selectedRow can give -1 or a row the grid no longer has; in either case only the selection
    // hint is shown and no confirmation or snapshot is made.
    const int row = selectedRow();
    if (row < 0 || row >= myTableView_->rows().rowCount()) {
        platform::runAlert(kSelectionHint, {kOk}, kConfirmTitle);
        return;
    }
    // Single-row mode is the default. Only kinds 7 and 12 can switch to SelectedRows, and only
    // when two or more rows are selected, so one selected row keeps the detailed single-row text.
    m_ncdflag_ = Selected;
    const int32_t kind = GetQueryindexFromTag();
    QList<int> rows{row};
    QString text;
    if (kind == 7 || kind == 12) {
        QList<int> selected;
        for (const QModelIndex& index : myTableView_->selectionModel()->selectedRows())
            selected.append(index.row());
        if (selected.size() >= 2) {
            // Sorting puts the snapshot in grid order, so sendNextOrder(95) walks the chosen
            // orders top to bottom whatever order the selection model lists them in.
            std::sort(selected.begin(), selected.end());
            m_ncdflag_ = SelectedRows;
            multiSelectCount_ = int32_t(selected.size());
            // For example, three selected rows set multiSelectCount_ to 3 and put 3 into the count
            // text; rows is then replaced by the sorted list.
            text = QStringLiteral("共有%1笔委托需要撤单,请确认").arg(multiSelectCount_);
            rows = selected;
        }
    }
    // Only single-row mode asks for the row's detail text; a kind that confirmationText does not
    // handle gets an empty text.
    if (m_ncdflag_ == Selected)
        text = confirmationText(row, kind);
    // What the customer confirms is what is cancelled, whatever the grid shows later.
    snapshot_.clear();
    for (int r : rows)
        snapshot_.append(keyOfRow(r));
    handleResult(platform::runAlert(text, {kOk, kCancel}, kConfirmTitle));
}

QString ETradeWTCancelView::confirmationText(int row, int32_t kind)
{
    // The same word fills both %2 and %4, in front of the code and name labels. Only the code
    // column differs by kind; the side, name and order-number cells are always read from the same
    // columns.
    const QString word = GetCdTitlestr();
    const auto filled = [&](const QString& format, int codeIndex) {
        return format.arg(cell(row, cells_.ywmc), word, cell(row, codeIndex), word, cell(row, cells_.name),
                          cell(row, cells_.wtbh));
    };
    // Kinds 7 and 12 read the stock code column; 27, 87 and 76 read the fund code column; 84 and
    // 85 use the plan text; any other kind gives an empty text.
    switch (kind) {
    case 7:
    case 12:
        return filled(QStringLiteral("请确认以下信息:\r\r操作类别:   股票撤单\r买卖方向:   %1\r%2代码:   %3\r%4名称:   %5\r"
                                     "合同编号:   %6\r"),
                      cells_.gpcode);
    case 27:
    case 87:
        return filled(QStringLiteral("请确认以下信息:\r\r操作类别: 基金撤单\r买卖方向: %1\r%2代码: %3\r%4名称: %5\r"
                                     "合同编号: %6\r"),
                      cells_.jjcode);
    case 76:
        return filled(QStringLiteral("请确认以下信息:\r\r操作类别: 理财撤单\r买卖方向: %1\r%2代码: %3\r%4名称: %5\r"
                                     "合同编号: %6\r\r\r\r\r\r\r\r\r"),
                      cells_.jjcode);
    case 84:
    case 85:
        return planConfirmationText(row, kind);
    default:
        return QString();
    }
}

void ETradeWTCancelView::handleResult(int result)
{
    if (result != 1)
        return;
    // With no client state this step is skipped, but the command still starts; DoWtCancel ends it
    // at its own client check.
    if (state::ClientInfo* client = eGetData()->clientinfos())
        client->jyhasoper();
    startanimate();
    // While commandDue_ is set, myWtCancel returns at once, so no second confirmation can open
    // before endCommand clears it.
    commandDue_ = true;
    // Each start gets its own number, and endCommand increments commandRun_. A deferred call
    // queued before an endCommand therefore does nothing: run 5 is queued, endCommand makes the
    // counter 6, and the lambda sees 5 != 6 and skips DoWtCancel.
    const uint32_t run = ++commandRun_;
    platform::Scheduler::instance().singleShot(0, [this, run] {
        if (run == commandRun_)
            DoWtCancel();
    }, this);
}

// ---- The plan texts.

QString ETradeWTCancelView::sendDayText(int32_t cycle, int32_t day)
{
    static const QStringList weekdays{QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                      QStringLiteral("星期四"), QStringLiteral("星期五")};
    // Cycle 0 names a day of the month, so day 15 gives "15号". Cycle 3 names a weekday, with days
    // 1 to 5 mapping to the five entries. Any other cycle, or a day outside 1 to 5 on cycle 3,
    // gives an empty text because QStringList::value returns an empty string when out of range.
    if (cycle == 0)
        return QStringLiteral("%1号").arg(day);
    if (cycle == 3)
        return weekdays.value(day - 1);
    return QString();
}

QString ETradeWTCancelView::cycleName(int32_t cycle)
{
    static const QStringList names{QStringLiteral("每月"), QStringLiteral("每季"), QStringLiteral("每天"),
                                   QStringLiteral("每周")};
    // Cycles 0 to 3 map to the four names, which matches sendDayText: 0 is monthly and 3 is
    // weekly. Any other value gives an empty name.
    return names.value(cycle);
}

QString ETradeWTCancelView::expiryConditionName(int32_t kind)
{
    // Indexes 0, 1 and 2 match expiryText's cases 0 (date range), 1 (count) and 2 (amount); any
    // other value gives an empty name.
    static const QStringList names{QStringLiteral("日期区间"), QStringLiteral("申请次数"), QStringLiteral("申请金额")};
    return names.value(kind);
}

QString ETradeWTCancelView::expiryText(int32_t kind, const QString& value, const QString& start, const QString& end,
                                       int32_t broker)
{
    switch (kind) {
    case 2:
        return QStringLiteral("到期金额: %1元\r").arg(value);
    case 1:
        return QStringLiteral("到期次数: %1次\r").arg(value);
    case 0: {
        const QStringList s = dateParts(start);
        const QStringList e = dateParts(end);
        // Only broker 71 gets its own labels for the two dates; every other broker gets the start
        // and end labels. The date parts fill the same six places either way.
        const QString format = broker == 71 ? QStringLiteral("下一扣款日: %1年%2月%3日\r协议期限: %4年%5月%6日\r")
                                            : QStringLiteral("开始日期: %1年%2月%3日\r结束日期: %4年%5月%6日\r");
        return format.arg(s[0], s[1], s[2], e[0], e[1], e[2]);
    }
    default:
        return QString();
    }
}

QString ETradeWTCancelView::planOperationName(int32_t broker, int32_t kind)
{
    // Brokers without a case of their own all share the default operation name.
    switch (broker) {
    case 18:
    case 48:
        return QStringLiteral("新版定时定额撤销");
    case 36:
        return QStringLiteral("新版定时定投撤销");
    case 76:
        return QStringLiteral("撤销定时定额");
    case 71:
        // For broker 71, only kind 85 gets the wealth-plan name; kind 84 and any other kind get
        // the fund-plan name.
        return kind == 85 ? kBroker71WealthPlanName : QStringLiteral("撤销基金定投");
    default:
        return QStringLiteral("撤销智能定投");
    }
}

QString ETradeWTCancelView::rowExpiryText(int row) const
{
    // A row without the expiry-kind cell shows the date range.
    const int32_t kind = cells_.lx >= 0 ? state::leadingInt(cell(row, cells_.lx)) : 0;
    // broker() is passed on so that broker 71's date labels also apply to texts built from a row.
    return expiryText(kind, cell(row, cells_.dqtj), cell(row, cells_.ksrq), cell(row, cells_.zzrq), broker());
}

QString ETradeWTCancelView::planConfirmationText(int row, int32_t kind) const
{
    const int32_t cycle = state::leadingInt(cell(row, cells_.kkzqbh));
    const int32_t day = state::leadingInt(cell(row, cells_.mykkrq));
    const QString number = cell(row, cells_.wtbh);
    const QString code = cell(row, cells_.jjcode);
    const QString name = cell(row, cells_.name);
    const QString account = cell(row, cells_.jjzhdm);
    const state::ClientInfo* client = eGetData()->clientinfos();
    // With no client state, or with m_bjjzndtex set, the short text is used: it has no amount and
    // no expiry. Kind 84 uses fund labels and any other kind uses product and wealth-account
    // labels.
    if (!client || client->tradeccf.m_bjjzndtex) {
        const QString format =
            kind == 84 ? QStringLiteral("请确认以下信息:\r\r操作类别: 新版定时定额撤销\r合  同  号: %1\r基金代码: %2\r"
                                        "基金名称: %3\r基金账号: %4\r扣款周期: %5\r周期发送日: %6\r\r\r\r\r\r")
                       : QStringLiteral("请确认以下信息:\r\r操作类别: 新版定时定额撤销\r合  同  号: %1\r产品代码: %2\r"
                                        "产品名称: %3\r理财账号: %4\r扣款周期: %5\r周期发送日: %6\r\r\r\r\r\r");
        return format.arg(number, code, name, account, cycleName(cycle), sendDayText(cycle, day));
    }
    // When the expiry-kind column is absent, this falls back to 0 in the same way as
    // rowExpiryText, so the condition name is the date range.
    const int32_t expiryKind = cells_.lx >= 0 ? state::leadingInt(cell(row, cells_.lx)) : 0;
    const QString format =
        kind == 84 ? QStringLiteral("请确认以下信息:\r\r操作类别: %1\r合同号: %2\r基金代码: %3\r基金名称: %4\r"
                                    "基金账号: %5\r扣款周期: %6\r周期发送日: %7\r每期投资金额: %8元\r期满条件: %9\r"
                                    "%10\r\r\r\r\r\r\r\r")
                   : QStringLiteral("请确认以下信息:\r\r操作类别: %1\r合同号: %2\r产品代码: %3\r产品名称: %4\r"
                                    "理财账号: %5\r扣款周期: %6\r周期发送日: %7\r每期投资金额: %8元\r期满条件: %9\r"
                                    "%10\r\r\r\r\r\r\r\r");
    // Precondition: keyOfRow returns a PlanCancelKey only when isPlanGrid() holds; otherwise
    // std::get throws std::bad_variant_access. Reading the key gives the jyje-or-occurje amount
    // and the already-built expiry text.
    const PlanCancelKey key = std::get<PlanCancelKey>(keyOfRow(row));
    return format.arg(planOperationName(broker(), kind), number, code, name, account, cycleName(cycle),
                      sendDayText(cycle, day), key.amount, expiryConditionName(expiryKind), key.expiryText);
}

// ---- Keys and requests.

bool ETradeWTCancelView::isPlanGrid() const
{
    // Only tags 1 and 6 can be plan grids, and each depends on its own flag.
    return (WTtag_ == 1 && m_bjjzndtcx_) || (WTtag_ == 6 && m_blczndtcx_);
}

CancelOrderKey ETradeWTCancelView::keyOfRow(int row) const
{
    // Tag 0 reads the order's fields from the answer page through answerRows_. A grid row with no
    // mapped answer row gets -1, which makes every field of the key empty.
    if (WTtag_ == 0) {
        // From the answer row itself: the hidden cells are the order's own.
        const int answerRow = answerRows_.value(row, -1);
        const auto field = [&](int id) { return answerRow < 0 ? QString() : page_.getFieldData(answerRow, id); };
        return StockCancelKey{field(140), field(146), field(100), field(125), field(123), field(130)};
    }
    // Any tag other than 0 whose grid is not a plan grid builds its key from the grid's own cells.
    if (!isPlanGrid())
        return FundCancelKey{cell(row, cells_.jjcode), cell(row, cells_.jjgsdm), cell(row, cells_.jjzhdm),
                             cell(row, cells_.wtdate), cell(row, cells_.wtnum),  cell(row, cells_.wtvalue),
                             cell(row, cells_.wtbh)};
    QString amount = cell(row, cells_.jyje);
    // When the jyje cell is empty, the amount falls back to the occurje cell; if both are empty,
    // the amount is sent empty.
    if (amount.isEmpty())
        amount = cell(row, cells_.occurje);
    return PlanCancelKey{cell(row, cells_.jjcode), cell(row, cells_.jjgsdm), cell(row, cells_.jjzhdm),
                         cell(row, cells_.wtbh),   cell(row, cells_.lx),     cell(row, cells_.mykkrq),
                         cell(row, cells_.ksrq),   cell(row, cells_.zzrq),   amount,
                         cell(row, cells_.lsh),    rowExpiryText(row),       cell(row, cells_.kkzqbh),
                         cell(row, cells_.wtrq)};
}

bool ETradeWTCancelView::send(const std::function<bool(EGetData& hub, int16_t objIndex, uint64_t session)>& builder)
{
    EGetData& hub = *eGetData();
    // Without a client state there is no session to ask in.
    return hub.clientinfos() && builder(hub, int16_t(tradeindex()), hub.inputSave().sessionID);
}

bool ETradeWTCancelView::sendCancel(int32_t type, const CancelOrderKey& key)
{
    const int16_t t = int16_t(type);
    const bool sent = send([&](EGetData& hub, int16_t objIndex, uint64_t session) {
        // The key's alternative picks the sendTradeWTData overload: six fields for a stock key,
        // seven for a fund key and thirteen for a plan key. The type is narrowed to int16_t for
        // every overload.
        if (const auto* stock = std::get_if<StockCancelKey>(&key))
            return hub.sendTradeWTData(t, objIndex, session, stock->code, stock->orderNumber, stock->market,
                                       stock->category, stock->shareholder, stock->side);
        if (const auto* fund = std::get_if<FundCancelKey>(&key))
            return hub.sendTradeWTData(t, objIndex, session, fund->code, fund->company, fund->account, fund->date,
                                       fund->quantity, fund->amount, fund->orderNumber);
        const PlanCancelKey& plan = std::get<PlanCancelKey>(key);
        return hub.sendTradeWTData(t, objIndex, session, plan.code, plan.company, plan.account, plan.orderNumber,
                                   plan.expiryKind, plan.debitDay, plan.startDate, plan.endDate, plan.amount,
                                   plan.serial, plan.expiryText, plan.cycle, plan.orderDate);
    });
    // awaited_ holds the type of the last request that actually went out; endCommand sets it back
    // to 0.
    if (sent)
        awaited_ = type;
    return sent;
}

int ETradeWTCancelView::nextQualifyingRow(int after)
{
    const TradeGridModel& rows = myTableView_->rows();
    // The scan starts after the given row. A row without a side cell is skipped, and only the
    // first such row sets the error text. BuysOnPage keeps side 0, SellsOnPage keeps side 1 and
    // AllOnPage keeps any side. For example, with sides 1, 0, 1 and BuysOnPage, a scan from -1
    // returns row 1.
    for (int row = after + 1; row < rows.rowCount(); ++row) {
        if (cells_.bsflag < 0 || rows.elementCount(row) <= cells_.bsflag) {
            if (m_errinfo_.isEmpty())
                m_errinfo_ = QStringLiteral("未找到委托单!");
            continue;
        }
        const int32_t side = state::leadingInt(cell(row, cells_.bsflag));
        if ((m_ncdflag_ == BuysOnPage && side != 0) || (m_ncdflag_ == SellsOnPage && side != 1))
            continue;
        return row;
    }
    return -1;
}

bool ETradeWTCancelView::sendNextOrder(int32_t type)
{
    // The loop runs until one request goes out (true) or the source runs out (false). Each refused
    // key is counted in both m_ntotal_ and m_nfail_ before the loop moves on. Type 95 walks the
    // snapshot, 55 walks the qualifying rows, and any other type walks every grid row.
    for (;;) {
        CancelOrderKey key;
        if (type == 95) {
            // m_ncurindex_ starts at -1, so the first call sends key 0. With two keys, the third
            // call finds 1 + 1 >= 2 and stops.
            if (m_ncurindex_ + 1 >= snapshot_.size())
                return false;
            key = snapshot_[++m_ncurindex_];
        } else if (type == 55) {
            const int row = nextQualifyingRow(m_ncurindex_);
            if (row < 0)
                return false;
            // The found row becomes the cursor, so the next scan starts after it.
            key = keyOfRow(m_ncurindex_ = row);
        } else {
            if (m_ncurindex_ + 1 >= myTableView_->rows().rowCount())
                return false;
            key = keyOfRow(++m_ncurindex_);
        }
        ++m_ntotal_;
        if (sendCancel(type, key))
            return true;
        // Refused by the builder: nothing went out and no answer comes.
        ++m_nfail_;
        m_errinfo_ = QStringLiteral("请求内容无效,请求未发送!");
    }
}

void ETradeWTCancelView::endCommand()
{
    // Every piece of command state is reset here. Incrementing commandRun_ also drops any
    // DoWtCancel call still waiting in the scheduler.
    m_ncdflag_ = None;
    stopanimate();
    snapshot_.clear();
    commandDue_ = false;
    awaited_ = 0;
    ++commandRun_;
    m_errinfo_.clear();
    m_bunfinished_ = false;
}

void ETradeWTCancelView::DoWtCancel()
{
    // The counters start from zero on each command; sendNextOrder adds to them as keys are tried.
    m_ntotal_ = 0;
    m_nsuc_ = 0;
    m_nfail_ = 0;
    m_errinfo_.clear();
    m_bunfinished_ = false;
    // The idle lock can fall while the confirmation is open.
    if (!eGetData()->clientinfos() || !TradeScreenSupport::unlockedOrAlerted(*eGetData())) {
        endCommand();
        return;
    }
    const bool stock = WTtag_ == 0;
    const bool fund = WTtag_ == 1 || WTtag_ == 6;
    // A single-row command sends only the first snapshot key, with type 8 on tag 0, 93 on a plan
    // grid and 54 otherwise. If sentOrAlerted returns false the command ends; if the request went
    // out, the command stays open.
    if (m_ncdflag_ == Selected && (stock || fund) && !snapshot_.isEmpty()) {
        const int32_t type = stock ? 8 : (isPlanGrid() ? 93 : 54);
        if (!TradeScreenSupport::sentOrAlerted(sendCancel(type, snapshot_.first())))
            endCommand();
        return;
    }
    if (stock && m_ncdflag_ == SelectedRows) {
        // The cursor goes back to -1 so the walk starts at snapshot key 0.
        m_ncurindex_ = -1;
        if (!sendNextOrder(95))
            closeStockCommand();
        return;
    }
    if (stock && (m_ncdflag_ == AllOnPage || m_ncdflag_ == BuysOnPage || m_ncdflag_ == SellsOnPage)) {
        m_ncurindex_ = -1;
        // This check from -1 lets an empty match end with the not-found alert rather than reaching
        // closeStockCommand. endCommand also clears any error text the scan has set.
        if (nextQualifyingRow(-1) < 0) {
            endCommand();
            platform::runAlert(QStringLiteral("未找到对应类型的委托单!"));
        } else if (!sendNextOrder(55)) {
            closeStockCommand();
        }
        return;
    }
    if (fund && m_ncdflag_ == AllOnPage) {
        endCommand();
        platform::runAlert(QStringLiteral("撤单完成,共撤了%1笔").arg(0));
        return;
    }
    // Any other combination, such as mode None or an empty snapshot in Selected mode, just ends
    // the command.
    endCommand();
}

// ---- Confirmations of the page modes.

namespace {

void confirmPageMode(int32_t& mode, int32_t newMode, const QString& text)
{
    // A page mode is taken only from None, so it cannot replace a mode that is still set. The mode
    // stays set whatever the alert's answer is.
    if (mode != ETradeWTCancelView::None)
        return;
    mode = newMode;
    // Its answer starts nothing.
    platform::runAlert(text, {kOk, kCancel});
}

} // namespace

void ETradeWTCancelView::OnWtCancelAll()
{
    confirmPageMode(m_ncdflag_, AllOnPage, QStringLiteral("你确定要撤掉本页显示的全部委托吗?"));
}

void ETradeWTCancelView::DoCancelBuy()
{
    confirmPageMode(m_ncdflag_, BuysOnPage, QStringLiteral("你确定要撤掉本页显示的全部买入委托吗?"));
}

void ETradeWTCancelView::DoCancelSell()
{
    confirmPageMode(m_ncdflag_, SellsOnPage, QStringLiteral("你确定要撤掉本页显示的全部卖出委托吗?"));
}

// ---- Page requests.

bool ETradeWTCancelView::sendPage(int32_t requestIndex, int32_t startIndex, int32_t total, const QString& position)
{
    // The request index is the kind plus the page mode's offset. The builder reports the result of
    // sentOrAlerted, and a refused or unsent request stops the animation.
    const int32_t kind = GetQueryindexFromTag();
    const bool sent = send([&](EGetData& hub, int16_t objIndex, uint64_t session) {
        return TradeScreenSupport::sentOrAlerted(hub.sendTradeQueryData(
            int16_t(kind), int16_t(requestIndex), objIndex, session, startIndex, kPageRows, total, position));
    });
    if (!sent)
        stopanimate();
    return sent;
}

void ETradeWTCancelView::refreshpage()
{
    if (!IsCanQueryOther())
        return;
    // The request itself is deferred with a zero delay to refreshpage1; the animation starts first
    // and sendPage stops it if nothing is sent.
    startanimate();
    platform::Scheduler::instance().singleShot(0, [this] { refreshpage1(); }, this);
}

void ETradeWTCancelView::nextpage()
{
    if (!IsCanQueryOther())
        return;
    startanimate();
    platform::Scheduler::instance().singleShot(0, [this] { nextpage1(); }, this);
}

void ETradeWTCancelView::previouspage()
{
    if (!IsCanQueryOther())
        return;
    startanimate();
    platform::Scheduler::instance().singleShot(0, [this] { previouspage1(); }, this);
}

void ETradeWTCancelView::refreshpage1()
{
    // A refresh always goes back to page 0 and asks with kFirstPageTotal and an empty position.
    // Kind 7 allows multi-row selection, kind 12 single selection, and any other kind keeps its
    // current mode.
    pageIndex_ = 0;
    const int32_t kind = GetQueryindexFromTag();
    if (kind == 7)
        myTableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (kind == 12)
        myTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    npagemode_ = kFirstPage;
    sendPage(kind + kFirstPage, eGetData()->GetStartIndex(), kFirstPageTotal, QString());
}

void ETradeWTCancelView::nextpage1()
{
    // At or past the last page, the index is clamped to the last page (0 when nmaxpage_ < 1) and
    // nothing is sent. With nmaxpage_ 3 and pageIndex_ 1, the index becomes 2 and the start is
    // GetStartIndex() + 2 * kPageRows.
    if (pageIndex_ < 0 || pageIndex_ >= nmaxpage_ - 1) {
        pageIndex_ = nmaxpage_ < 1 ? 0 : nmaxpage_ - 1;
        stopanimate();
        return;
    }
    ++pageIndex_;
    npagemode_ = kNextPage;
    sendPage(GetQueryindexFromTag() + kNextPage, eGetData()->GetStartIndex() + pageIndex_ * kPageRows, ntotalline_,
             m_positionstr_);
}

void ETradeWTCancelView::previouspage1()
{
    // On page 0, or when there are fewer than two pages, the index goes back to 0 and nothing is
    // sent.
    if (pageIndex_ < 1 || nmaxpage_ < 2) {
        pageIndex_ = 0;
        stopanimate();
        return;
    }
    --pageIndex_;
    npagemode_ = kPreviousPage;
    sendPage(GetQueryindexFromTag() + kPreviousPage, eGetData()->GetStartIndex() + pageIndex_ * kPageRows,
             ntotalline_, m_positionstr_);
}
