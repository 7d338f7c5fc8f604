#include "Classes/tradeui/ETradeUserInfoView.h"

#include "Classes/trade/ParseRecv.h"
#include "Classes/tradeui/TradeScreenSupport.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/Scheduler.h"
#include "platform/ui/Geometry.h"

#include <QMenu>

namespace {

constexpr int32_t kNewsPage = 6009;
constexpr int32_t kOrderForm = 6101;
constexpr int kCodeField = 140;

} // namespace

ETradeUserInfoView::ETradeUserInfoView(const QRectF& frame, EGetData* theData, int32_t WTtag, QWidget* parent)
    : EUBase(frame, theData, parent), WTtag_(WTtag)
{
    TradeScreenSupport::registerWithTradeRouter(*this);
    setGpcode(QString());
    barView_ = new ETradeFuncBarView(theData, this, this);
    myTableView_ = new TradeGridTable(this);
    connect(myTableView_, &TradeGridTable::rowClicked, this, [this](int row) { singleClick(row); });
    connect(myTableView_, &TradeGridTable::rowDoubleClicked, this, [this](int row) { doubleClick(row); });
    connect(myTableView_, &TradeGridTable::rowMenuRequested, this,
            [this](int row, const QPoint& globalPos) { openRowMenu(row, globalPos); });
    layoutBarAndTable(0);
    initRightMenu();
}

// ---- Layout.

void ETradeUserInfoView::layoutBarAndTable(int barHeight)
{
    const qreal w = width();
    const qreal h = height();
    if (barHeight > 0) {
        barView_->setFrame(QRectF(0, h - barHeight, w, barHeight));
        barView_->show();
    } else {
        barView_->hide();
    }
    platform::setBottomLeftFrame(myTableView_, QRectF(0, 0, w, h - barHeight));
}

void ETradeUserInfoView::dealBarView()
{
    layoutBarAndTable(toolbarShowFlag_ ? ETradeFuncBarView::kLineHeight : 0);
    barView_->setShowType(tag_);
}

void ETradeUserInfoView::resizeEvent(QResizeEvent* event)
{
    EUBase::resizeEvent(event);
    // The picked dates stay: only the frames follow the new size.
    layoutBarAndTable(toolbarShowFlag_ ? ETradeFuncBarView::kLineHeight : 0);
    barView_->layoutKindControls();
    resetToolbar();
}

// ---- Columns and rows.

QList<TradeGridColumn> ETradeUserInfoView::columnsOf(const ParseRecv* answer)
{
    QList<TradeGridColumn> columns;
    if (!answer)
        return columns;
    for (const RecvField& field : answer->sFieldColstr)
        if (field.m_bvisible)
            columns.append({field.m_sFieldName, field.maxwidth});
    return columns;
}

void ETradeUserInfoView::initGridFrame(const ParseRecv* answer, TradeGridRows rows)
{
    m_zqdmindex_ = answer ? answer->getNuvIdIndex(kCodeField) : -1;
    showRows(columnsOf(answer), std::move(rows));
}

void ETradeUserInfoView::showRows(QList<TradeGridColumn> columns, TradeGridRows rows)
{
    myTableView_->reload(columns, std::move(rows));
}

void ETradeUserInfoView::cleardsdata()
{
    myTableView_->clearRows();
}

void ETradeUserInfoView::cleanscreen()
{
    cleardsdata();
    bfirstflag_ = true;
    barView_->forgetBank();
}

// ---- Clicks and the menu.

QString ETradeUserInfoView::codeOfRow(int row) const
{
    return myTableView_->rows().text(row, m_zqdmindex_);
}

void ETradeUserInfoView::singleClick(int row)
{
    if (tag_ == 60 || tag_ == 61 || tag_ == 2 || !operProcessDelegate())
        return;
    operProcessDelegate()->getHQProcess(codeOfRow(row), -1, TradeScreenSupport::kStockChartView, -1, 1);
}

void ETradeUserInfoView::doubleClick(int row)
{
    if (tag_ != 6 || !operProcessDelegate())
        return;
    operProcessDelegate()->getTradeProcess(codeOfRow(row), -1, kOrderForm, -1, -1, QString());
}

void ETradeUserInfoView::initRightMenu()
{
    rightMenu_ = new QMenu(this);
    rightMenu_->addAction(QStringLiteral("买入"), this, [this] { rightMenu(0); });
    rightMenu_->addAction(QStringLiteral("卖出"), this, [this] { rightMenu(1); });
    rightMenu_->addSeparator();
    rightMenu_->addAction(QStringLiteral("相关资讯"), this, [this] { rightMenu(3); });
}

void ETradeUserInfoView::openRowMenu(int row, const QPoint& globalPos)
{
    // The table selected the row already.
    if (tag_ != 6)
        return;
    menuCode_ = codeOfRow(row);
    rightMenu_->popup(globalPos);
}

void ETradeUserInfoView::rightMenu(int tag)
{
    if (!menuCode_ || !operProcessDelegate())
        return;
    const QString code = *menuCode_;
    if (tag == 0 || tag == 1)
        operProcessDelegate()->getTradeProcess(code, -1, kOrderForm, tag, -1, QString());
    else if (tag == 3)
        operProcessDelegate()->getHQProcess(code, -1, kNewsPage, -1, -1);
}

// ---- The tool bar's callbacks and the appear hooks.

bool ETradeUserInfoView::IsLscx() const
{
    switch (WTtag_) {
    case 2:
        return tag_ == 15 || tag_ == 57 || tag_ == 58 || tag_ == 60 || tag_ == 61;
    case 3:
        return tag_ == 18 || tag_ == 90 || tag_ == 92;
    case 7:
        return tag_ == 74 || tag_ == 75;
    case 4:
        return tag_ >= 34 && tag_ <= 38;
    default:
        return false;
    }
}

bool ETradeUserInfoView::IsYhCombo() const { return WTtag_ == 2 && tag_ == 15; }

void ETradeUserInfoView::getButtonClick(int32_t tag)
{
    if (tag != 5)
        return;
    if (IsLscx())
        refreshpageWithDate();
    else
        refreshpage2();
}

void ETradeUserInfoView::onviewDidAppear(bool /*reload*/)
{
    startanimate();
    m_positionstr_.clear();
    dealBarView();
    const bool kept = showCache(tag_);
    resetToolbar();
    if (kept)
        return;
    platform::Scheduler::instance().singleShot(0, [this] { refreshpage1(); }, this);
}

void ETradeUserInfoView::onviewWillAppear(bool /*reload*/)
{
    pageIndex_ = 0;
    nmaxpage_ = 0;
    ntotalline_ = 0;
    m_positionstr_.clear();
    InitControl();
}
