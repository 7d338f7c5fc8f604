// The quote grid: state, layout, requests, answers and paging.
#include "Classes/views/EUGrid.h"

#include "Classes/hub/EGetData.h"
#include "Classes/views/EUGridModel.h"
#include "Classes/views/EuTableView.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "Classes/widgets/iTableColumnHeaderCell.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr qreal kHeader = 18;
constexpr qreal kFrameLine = 1.1;

// Rows per page; never below 0, so that a short grid asks for nothing.
int32_t rowsFor(qreal height, qreal taken) { return std::max(0, int32_t((height - taken) / EuTableView::kRowPitch)); }

} // namespace

EUGrid::EUGrid(const QRectF& frame, EGetData* theData, QWidget* parent)
    : GridScreen(frame, theData, parent), viewRect_(frame)
{
    gridInfo_.startxh = 0;
    gridInfo_.wantnum = rowsFor(frame.height(), 26);
    gridInfo_.grid_domain = 6;
    gridInfo_.coltype = 14;
    gridInfo_.sorttype = 1;
    // drawRect fills all it is asked to paint, so what lies behind the grid
    // is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildTables();
    buildDomainControls();
    dealRightMenu();
    layoutChildren();
}

void EUGrid::setFrame(const QRectF& frame)
{
    selectIndex_ = 0;
    EUBase::setFrame(frame);
    viewRect_ = frame;
    layoutChildren();
    const int32_t rows = rowsFor(frame.height(), kHeader + kBottomStrip);
    if (rows != gridInfo_.wantnum) {
        gridInfo_.wantnum = rows;
        getTheData(-1, -1);
    }
}

void EUGrid::layoutChildren()
{
    const qreal w = viewRect_.width();
    const qreal h = viewRect_.height();
    platform::setBottomLeftFrame(tableView_, QRectF(kFixedWidth, kBottomStrip, std::max<qreal>(0, w - 201), h - 20));
    platform::setBottomLeftFrame(fixTableView_, QRectF(2, kBottomStrip, kFixedColumnsWidth, h - 20));
    platform::setBottomLeftFrame(sortButton_, QRectF(0, 0, 90, kBottomStrip));
    for (size_t i = 0; i < buttons_.size(); ++i)
        platform::setBottomLeftFrame(buttons_[i], QRectF(90 + 50 * qreal(i), 0, 50, kBottomStrip));
}

void EUGrid::OnScreenSizeChange(float /*width*/, float /*height*/) {}

void EUGrid::getTheData(int32_t domain, int32_t coltype)
{
    setRows({});
    reloadTables();
    if (domain >= 0) {
        gridInfo_.grid_domain = domain;
        gridInfo_.startxh = 0;
        totalNum_ = 0;
        selectIndex_ = 0;
    }
    if (coltype >= 0) {
        gridInfo_.coltype = coltype;
        gridInfo_.sorttype = coltype > 0 ? 1 : 0;
        gridInfo_.startxh = 0;
        totalNum_ = 0;
        selectIndex_ = 0;
        // The mark follows the order asked for; code order has none.
        markSortColumn(columnSortedBy(coltype));
    }
    if (operProcessDelegate())
        operProcessDelegate()->getTheGridType();
    if (const std::optional<QString> title = domainTitle(gridInfo_.grid_domain)) {
        announceTitle(*title);
        sortButton_->setCurrentIndex(sortButton_->findData(gridInfo_.grid_domain));
    }
    dealRightMenu();
    sendPageRequest();
    update();
}

void EUGrid::refreshTheData() { sendPageRequest(); }

void EUGrid::sendPageRequest()
{
    if (gridInfo_.wantnum <= 0)
        return;
    const PageKey key{gridInfo_.grid_domain, gridInfo_.coltype, gridInfo_.sorttype, gridInfo_.startxh,
                      gridInfo_.wantnum};
    if (lastSent_ != key) {
        serial_.next();
        lastSent_ = key;
    }
    QByteArray body;
    if (isWatchList()) {
        if (!operZXGDelegate() || operZXGDelegate()->GetZxgNum2() == 0)
            return;
        const QString codes = operZXGDelegate()->getCurrStock2(gridInfo_.startxh, gridInfo_.wantnum);
        body = EGetData::getCombHQReq(codes, int16_t(codes.size() / 7));
    } else {
        body = EGetData::getMultiCurrStockDataReqEx(gridInfo_.grid_domain, gridInfo_.coltype, gridInfo_.startxh,
                                                    gridInfo_.wantnum, gridInfo_.sorttype);
    }
    sendHqRequest(body, serial_.current());
}

void EUGrid::OnReceiveData(int32_t FuncID, int32_t reqIndex, const state::HqResultData& HqResult)
{
    if (serial_.current() == 0)
        return;
    const auto quoteList = [this](void (*read)(QList<state::SinHqInfo>&, const state::HqResultData&)) {
        return [this, read](const state::HqResultData& answer) {
            QList<state::SinHqInfo> rows;
            read(rows, answer);
            takeRows(std::move(rows));
            setFocus();
        };
    };
    routeHqAnswer(FuncID, reqIndex, HqResult,
                  {{4604, serial_.current(),
                    [this](const state::HqResultData& answer) {
                        QList<state::SinHqInfo> rows;
                        EGetData::getMultiCurrStockDataAsn(rows, totalNum_, answer);
                        takeRows(std::move(rows));
                    }},
                   {4603, serial_.current(), quoteList(&EGetData::getCombHQAns)},
                   {4618, serial_.current(), quoteList(&EGetData::getCombHQMaskAns)}});
}

void EUGrid::takeRows(QList<state::SinHqInfo> rows)
{
    lightButtons();
    setRows(std::move(rows));
    if (shownRows() == 0) {
        selectIndex_ = -1;
    } else {
        if (selectIndex_ < 0 || selectIndex_ >= shownRows())
            selectIndex_ = 0;
        followRow(selectIndex_);
    }
    reloadTables();
    update();
}

void EUGrid::setRows(QList<state::SinHqInfo> rows)
{
    gridArray_ = std::move(rows);
    rowTexts_.clear();
    rowTexts_.reserve(gridArray_.size());
    for (const state::SinHqInfo& row : std::as_const(gridArray_))
        rowTexts_.append(quoteTexts(row));
}

int32_t EUGrid::shownRows() const
{
    return std::min(int32_t(gridArray_.size()), std::max(0, gridInfo_.wantnum));
}

void EUGrid::setSelectIndex(int32_t index)
{
    selectIndex_ = index;
    update();
}

void EUGrid::followRow(int32_t row)
{
    if (row < 0 || row >= gridArray_.size())
        return;
    setGpcode(gridArray_.at(row).gpcode);
    setSetcode(gridArray_.at(row).setcode);
}

void EUGrid::reloadTables() { model_->reload(); }

void EUGrid::showNextPage()
{
    state::GridInfo& info = gridInfo_;
    if (info.wantnum <= 0)
        return;
    if (isWatchList()) {
        const int32_t count = operZXGDelegate() ? operZXGDelegate()->GetZxgNum() : 0;
        info.startxh += info.wantnum;
        if (info.startxh >= count)
            info.startxh = 0;
        if (info.startxh + selectIndex_ >= count)
            selectIndex_ = 0;
        if (operZXGDelegate())
            operZXGDelegate()->refreshZxgData();
        return;
    }
    const int32_t next = info.startxh + info.wantnum;
    info.startxh = next >= totalNum_ ? 0 : next;
    getTheData(-1, -1);
}

void EUGrid::showPrePage()
{
    state::GridInfo& info = gridInfo_;
    if (info.wantnum <= 0)
        return;
    if (info.startxh - info.wantnum >= 0) {
        info.startxh -= info.wantnum;
    } else if (info.startxh > 0) {
        info.startxh = 0;
    } else {
        // From the first page only a domain wraps back, to its last page.
        if (isWatchList() || totalNum_ <= info.wantnum)
            return;
        const int32_t last = totalNum_ - totalNum_ % info.wantnum;
        info.startxh = last == totalNum_ ? totalNum_ - info.wantnum : last;
    }
    if (!isWatchList())
        getTheData(-1, -1);
    else if (operZXGDelegate())
        operZXGDelegate()->refreshZxgData();
}

bool EUGrid::isInGridArray(const QString& gpcode, int32_t setcode) const
{
    return neighbour(gpcode, setcode, 0).has_value();
}

std::optional<state::StockInfo> EUGrid::nextInGridArray(const QString& gpcode, int32_t setcode) const
{
    return neighbour(gpcode, setcode, 1);
}

std::optional<state::StockInfo> EUGrid::preInGridArray(const QString& gpcode, int32_t setcode) const
{
    return neighbour(gpcode, setcode, -1);
}

std::optional<state::StockInfo> EUGrid::neighbour(const QString& gpcode, int32_t setcode, int step) const
{
    const qsizetype count = gridArray_.size();
    for (qsizetype i = 0; i < count; ++i) {
        const state::SinHqInfo& row = gridArray_.at(i);
        if (row.gpcode != gpcode || row.setcode != setcode)
            continue;
        const state::SinHqInfo& found = gridArray_.at((i + step + count) % count);
        return state::StockInfo{found.setcode, found.gpcode, found.gpname, QString()};
    }
    return std::nullopt;
}

void EUGrid::drawRect(QPainter& painter, const QRectF& dirty)
{
    EUBase::drawRect(painter, dirty);
    const qreal w = viewRect_.width();
    const qreal h = viewRect_.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(platform::colours::Up, kFrameLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewRect_.x(), 0, w, h));
    // The header runs on unbroken across the gap between the two tables.
    const qreal fixedEnd = 2 + kFixedColumnsWidth;
    iTableColumnHeaderCell::drawBackground(&painter,
                                           QRect(int(fixedEnd), 0, int(kFixedWidth - fixedEnd),
                                                 iTableColumnHeaderCell::kHeight));
    painter.restore();
    if (selectIndex_ >= 0) {
        const QRectF bar(2, h - kHeader - (selectIndex_ + 1) * EuTableView::kRowPitch, w - 4, EuTableView::kRowPitch);
        painter.fillRect(platform::toQtRect(bar, h), platform::colours::Blue);
    }
}

void EUGrid::mousePressEvent(QMouseEvent* event) { event->accept(); }

void EUGrid::wheelEvent(QWheelEvent* event) { event->accept(); }
