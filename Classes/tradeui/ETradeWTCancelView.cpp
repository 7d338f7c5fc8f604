/*
 * Builds and lays out the cancel grid: a function bar along one edge and a grid table filling the
 * rest, with the bar shown only when the tool bar flag is set. The constructor wires the table so
 * a single click opens the quote chart for the selected row's code cell, a double click runs the
 * cancel command, and selection changes keep a latest-last list of selected rows. Column positions
 * of the answer fields are looked up by WTtag after each page. Tool bar buttons route to cancel,
 * refresh or paging, and paging is refused while busy.
 */
#include "Classes/tradeui/ETradeWTCancelView.h"

#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/Scheduler.h"
#include "platform/ui/Geometry.h"

#include <QItemSelectionModel>

namespace {


} // namespace

// The view registers with the trade router before its children exist, and starts with the bar
// hidden; dealBarView or a resize later applies the flag.
ETradeWTCancelView::ETradeWTCancelView(const QRectF& frame, EGetData* theData, int32_t WTtag, QWidget* parent)
    : EUBase(frame, theData, parent), WTtag_(WTtag)
{
    TradeScreenSupport::registerWithTradeRouter(*this);
    barView_ = new ETradeFuncBarView(theData, this, this);
    myTableView_ = new TradeGridTable(this);
    // The clicked row is ignored; singleClick acts on selectedRow(), the latest row still
    // selected.
    connect(myTableView_, &TradeGridTable::rowClicked, this, [this](int row) { singleClick(row); });
    connect(myTableView_, &TradeGridTable::rowDoubleClicked, this, [this](int) { myWtCancel(); });
    connect(myTableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                noteSelection(selected, deselected);
            });
    // A model reset invalidates every remembered row number, so the selection order starts empty
    // again.
    connect(&myTableView_->rows(), &QAbstractItemModel::modelReset, this, [this] { selectionOrder_.clear(); });
    layoutBarAndTable(0);
}

// ---- Layout.

void ETradeWTCancelView::layoutBarAndTable(int barHeight)
{
    const qreal w = width();
    const qreal h = height();
    // A height of 0 hides the bar and gives the table the whole height; otherwise the bar takes
    // the last barHeight of the height and the table the rest.
    if (barHeight > 0) {
        barView_->setFrame(QRectF(0, h - barHeight, w, barHeight));
        barView_->show();
    } else {
        barView_->setFrame(QRectF());
        barView_->hide();
    }
    platform::setBottomLeftFrame(myTableView_, QRectF(0, 0, w, h - barHeight));
}

void ETradeWTCancelView::dealBarView()
{
    layoutBarAndTable(toolbarShowFlag_ ? ETradeFuncBarView::kLineHeight : 0);
    barView_->setShowType(GetQueryindexFromTag());
}

void ETradeWTCancelView::resizeEvent(QResizeEvent* event)
{
    EUBase::resizeEvent(event);
    // A resize keeps the current flag, then refills the bar's page counts, because the bar is
    // relaid out.
    layoutBarAndTable(toolbarShowFlag_ ? ETradeFuncBarView::kLineHeight : 0);
    barView_->layoutKindControls();
    resetToolbar();
}

void ETradeWTCancelView::resetToolbar()
{
    barView_->setNmaxpage(nmaxpage_);
    barView_->setNtotalline(ntotalline_);
    barView_->setPageIndex(pageIndex_);
    barView_->resetbarView();
}

// ---- Variants.

int32_t ETradeWTCancelView::GetQueryindexFromTag() const
{
    switch (WTtag_) {
    case 0:
        // For example, WTtag 0 gives 12 with the today's-orders flag and 7 without; for WTtag 1
        // the fund flag wins, so 84 even when both flags are set; unknown tags give 0.
        return m_bdrwtcx_ ? 12 : 7;
    case 1:
        if (m_bjjzndtcx_)
            return 84;
        return m_bdrwtcx_ ? 87 : 27;
    case 6:
        return m_blczndtcx_ ? 85 : 76;
    default:
        return 0;
    }
}

QString ETradeWTCancelView::GetCdTitlestr() const
{
    switch (WTtag_) {
    case 0:
        return QStringLiteral("证券");
    case 1:
        return QStringLiteral("基金");
    case 6:
        return QStringLiteral("产品");
    default:
        return QString();
    }
}

// ---- Columns, rows and cells.

void ETradeWTCancelView::initGridFrame(const ParseRecv* answer, QList<DisplayItems> rows)
{
    // Resetting to all -1 means a null answer or no visible columns leaves every index except
    // possibly zqdm at -1.
    cells_ = CellIndexes();
    QList<TradeGridColumn> columns;
    if (answer) {
        // zqdm is read even when no column is visible, since the single click needs it.
        cells_.zqdm = answer->getNuvIdIndex(140);
        for (const RecvField& field : answer->sFieldColstr)
            if (field.m_bvisible)
                columns.append({field.m_sFieldName, field.maxwidth});
        if (!columns.isEmpty())
            lookUpIndexes(*answer, int(columns.size()));
    }
    myTableView_->reload(columns, std::move(rows));
}

void ETradeWTCancelView::lookUpIndexes(const ParseRecv& answer, int visibleColumns)
{
    const auto at = [&](int field) { return answer.getNuvIdIndex(field); };
    CellIndexes& c = cells_;
    c.wtbh = at(146);
    if (WTtag_ == 0) {
        c.gpcode = at(140);
        // These two are not answer fields; they are the positions just past the visible columns,
        // e.g. 8 visible columns give 8 and 9.
        c.scflag = visibleColumns;
        c.bsflag = visibleColumns + 1;
        c.zhlb = at(125);
        c.gddm = at(123);
        c.name = at(141);
        c.ywmc = at(131);
        return;
    }
    // Other tags keep only wtbh.
    if (WTtag_ != 1 && WTtag_ != 6)
        return;
    const bool fund = WTtag_ == 1;
    // The fund variant (WTtag 1) and the product variant (WTtag 6) read the same roles from
    // different field numbers.
    c.name = at(fund ? 403 : 392);
    c.jjcode = at(fund ? 402 : 391);
    c.jjgsdm = at(fund ? 426 : 393);
    c.jjzhdm = at(fund ? 417 : 390);
    // Plan grids fill the plan fields and leave ywmc, wtdate, wtnum and wtvalue at -1.
    if (isPlanGrid()) {
        c.kkzqbh = at(1228);
        c.jyje = at(405);
        c.occurje = at(303);
        c.mykkrq = at(449);
        c.lx = at(234);
        c.lsh = at(169);
        c.wtrq = at(142);
        c.dqtj = at(1227);
        c.ksrq = at(126);
        c.zzrq = at(127);
        return;
    }
    c.ywmc = at(306);
    c.wtdate = at(142);
    c.wtnum = at(414);
    c.wtvalue = at(405);
}

QString ETradeWTCancelView::cell(int row, int index) const
{
    return myTableView_->rows().text(row, index);
}

void ETradeWTCancelView::cleardsdata()
{
    myTableView_->clearRows();
    page_ = ParseRecv();
    answerRows_.clear();
}

void ETradeWTCancelView::cleanscreen()
{
    // Only the today's-orders and fund flags are cleared; the product flag stays.
    m_bdrwtcx_ = false;
    m_bjjzndtcx_ = false;
    cleardsdata();
    // A command of the ended session: its late answers find nothing awaited.
    endCommand();
}

// ---- Selection and clicks.

void ETradeWTCancelView::noteSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Deselected rows are removed first; each selected row is then moved to the end, so
    // reselecting row 3 in [3,5] gives [5,3].
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            selectionOrder_.removeAll(row);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row) {
            selectionOrder_.removeAll(row);
            selectionOrder_.append(row);
        }
}

int ETradeWTCancelView::selectedRow() const
{
    const QItemSelectionModel* selection = myTableView_->selectionModel();
    // The list is scanned from its end, skipping rows the selection model no longer holds.
    for (qsizetype i = selectionOrder_.size() - 1; i >= 0; --i)
        if (selection->isRowSelected(selectionOrder_[i], QModelIndex()))
            return selectionOrder_[i];
    return -1;
}

void ETradeWTCancelView::singleClick(int /*row*/)
{
    const int row = selectedRow();
    if (row < 0 || !operProcessDelegate())
        return;
    operProcessDelegate()->getHQProcess(cell(row, cells_.zqdm), -1, TradeScreenSupport::kStockChartView, -1, 1);
}

// ---- The tool bar and the appear hooks.

void ETradeWTCancelView::getButtonClick(int32_t tag)
{
    // Tag 5 re-runs the appear hook, which sets busy and refreshes; buttonClick instead drops
    // every tag while busy.
    if (tag == 6)
        myWtCancel();
    else if (tag == 5)
        onviewDidAppear(false);
}

void ETradeWTCancelView::buttonClick(int32_t tag)
{
    if (!IsCanQueryOther())
        return;
    if (tag == 2)
        nextpage();
    else if (tag == 3)
        previouspage();
    else if (tag == 5)
        refreshpage();
}

void ETradeWTCancelView::onviewDidAppear(bool /*reload*/)
{
    // Busy is set before the refresh is scheduled, so page buttons are refused until the answer
    // arrives; the zero-delay shot is tied to this view.
    startanimate();
    dealBarView();
    m_positionstr_.clear();
    platform::Scheduler::instance().singleShot(0, [this] { refreshpage1(); }, this);
}

void ETradeWTCancelView::onviewWillAppear(bool /*reload*/)
{
    // Page state and stored answer rows go to zero, and a null answer leaves the grid with no
    // columns.
    pageIndex_ = 0;
    nmaxpage_ = 0;
    ntotalline_ = 0;
    m_positionstr_.clear();
    page_ = ParseRecv();
    answerRows_.clear();
    initGridFrame(nullptr, {});
}
