/*
 * Builds the K-line chart's parts and geometry and takes in each new series. The constructor lays
 * the geometry out before it makes the cross-hair, which needs the row height, then gives it the
 * three pane rectangles and fills the period, indicator and bar-count lists. setFrame repeats the
 * layout for a new size and renews the window and ranges. showAnalyse renews the quote, keeps new
 * bars only when none are held yet, replaces any value that is not a finite number with 0, then
 * builds the window, the averages and the ranges in that order before asking for a redraw.
 */
#include "Classes/kline/DataFxtComponent.h"

#include "Classes/kline/DataFxtDetailComponent.h"
#include "Classes/kline/DataFxtDrawView.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/widgets/CrossView.h"
#include "platform/Logging.h"

#include <cmath>

namespace {

// One period as the pop-up lists it, with the title format whose %1 takes the security's name.
struct PeriodNames {
    const char16_t* name;
    const char16_t* titleFormat;
};

// Indexed by periodIndex_, so the order here is the order of the period pop-up; the default index
// 4 is "日线".
constexpr PeriodNames kPeriods[DataFxtComponent::kPeriodCount] = {
    {u"5分钟", u"%1(5分钟)"}, {u"15分钟", u"%1(15分钟)"}, {u"30分钟", u"%1(30分钟)"}, {u"60分钟", u"%1(60分钟)"},
    {u"日线", u"%1(日线)"},   {u"周线", u"%1(周线)"},     {u"月线", u"%1(月线)"},
};

bool finite(float value) { return std::isfinite(value); }

// The field read as 0 when it is not a finite number; counts the repairs.
void repair(float& field, int& repaired)
{
    // NaN and both infinities are caught; each one repaired counts once.
    if (!finite(field)) {
        field = 0;
        ++repaired;
    }
}

} // namespace

DataFxtComponent::DataFxtComponent(const QRectF& frame, EGetData* theData, float titleHeight, float dateHeight,
                                   float btnHeight, float titleFont, float btnFont, QWidget* parent)
    : EUBase(frame, parent), titleHeight_(titleHeight), dateHeight_(dateHeight), btnHeight_(btnHeight),
      titleFont_(titleFont), btnFont_(btnFont)
{
    // No router index: the host sends and receives for the chart.
    setEGetData(theData);
    drawView_ = new DataFxtDrawView(QRectF(0, 0, frame.width(), frame.height()), this);
    drawView_->setM_pparent(this);
    // Must run before the cross-hair is made, which takes perSecHeight_; before this call that
    // value is still 0.
    layoutGeometry(float(frame.width()), float(frame.height()));
    fxtCross_ = new CrossView(QRectF(0, 0, frame.width(), frame.height()), perSecHeight_, this);
    fxtCross_->setTitleHeight(titleHeight_);
    fxtCross_->setTypeFlag(CrossView::kKLineChart);
    giveCrossTheRects();
    // The cross-hair stays hidden until a double click shows it.
    fxtCross_->setShowFlag(false);
    detailView_ = new DataFxtDetailComponent(leftDetailRect_, this);
    detailView_->hide();
    // Button-free moves drag the shown cross-hair.
    setMouseTracking(true);

    for (const PeriodNames& period : kPeriods)
        periodArray_.append(QString::fromUtf16(period.name));
    for (const klinecalc::IndicatorInfo& indicator : klinecalc::indicatorTable())
        zbArray_.append(QString::fromUtf8(indicator.popupText.data(), qsizetype(indicator.popupText.size())));
    drawNumArray_ = {QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("50"), QStringLiteral("60")};
    layoutLabel();
}

DataFxtComponent::~DataFxtComponent() = default;

void DataFxtComponent::layoutGeometry(float width, float height)
{
    viewWidth_ = width;
    viewHeight_ = height;
    // For example, a height of 620 gives (620 - 220) * 0.125 = 50.
    perSecHeight_ = (height - 200 - 20) * 0.125f;
    perSecWidth_ = width / 3;
    drawWidth_ = width - kAxisWidth;
    const float t = titleHeight_;
    // Ten units share what the four titles and the date strip leave. With height 600, titleHeight
    // 20 and dateHeight 20, u = 50: the indicator pane spans 20 to 140, volume 140 to 260, price
    // 260 to 560, leaving 40 for the titles at the top.
    const float u = ((height - 4 * t) - dateHeight_) / 10;
    m_fPerUnitHeight_ = u;
    kLineRect_ = QRectF(0, height - 6 * u - 2 * t, drawWidth_, 6 * u);
    volRect_ = QRectF(0, dateHeight_ + 2 * u + t, drawWidth_, 2 * u + t);
    zbRect_ = QRectF(0, dateHeight_, drawWidth_, 2 * u + t);
    // Both detail boxes are 140 by 220, their top edge two title heights below the chart's top.
    const float detailY = height - 2 * t - 220;
    leftDetailRect_ = QRectF(0, detailY, 140, 220);
    rightDetailRect_ = QRectF(drawWidth_ - 140, detailY, 140, 220);
}

void DataFxtComponent::giveCrossTheRects()
{
    fxtCross_->setTopRect(kLineRect_);
    fxtCross_->setMidRect(volRect_);
    fxtCross_->setBtmRect(zbRect_);
}

void DataFxtComponent::setFrame(const QRectF& frame)
{
    EUBase::setFrame(frame);
    // The base constructor sets the first frame before the chart has its parts.
    if (!fxtCross_)
        return;
    // The layout is renewed first, because the controls, the cross-hair, the window and the ranges
    // all read the new rectangles.
    layoutGeometry(float(frame.width()), float(frame.height()));
    placeControls();
    fxtCross_->setPerRowHeight(perSecHeight_);
    fxtCross_->setFrame(QRectF(0, 0, frame.width(), frame.height()));
    giveCrossTheRects();
    calDataEx();
    calIt();
    setNeedsDisplay();
}

void DataFxtComponent::setShowStyle(int16_t style)
{
    m_nShowStyle_ = style;
    const float t = titleHeight_;
    const float u = m_fPerUnitHeight_;
    const float bounds = viewWidth_;
    // Only styles 0 and 1 move the panes; style 1 puts them against the right edge, 2 points
    // narrower. The cross-hair gets the rectangles in every case.
    if (style == 0 || style == 1) {
        const float x = style == 0 ? 0 : bounds - drawWidth_;
        const float w = style == 0 ? drawWidth_ : drawWidth_ - 2;
        kLineRect_ = QRectF(x, 2 * t, w, 6 * u);
        volRect_ = QRectF(x, 6 * u + 2 * t, w, 2 * u + t);
        zbRect_ = QRectF(x, 8 * u + 3 * t, w, 2 * u + t);
        InfoRect_ = QRectF(x, 1, bounds - 2 * btnHeight_, style == 0 ? t : dateHeight_ + 5);
    }
    giveCrossTheRects();
}

QString DataFxtComponent::titleText() const
{
    if (!currInfo_ || periodIndex_ < 0 || periodIndex_ >= kPeriodCount)
        return {};
    return QString::fromUtf16(kPeriods[periodIndex_].titleFormat).arg(currInfo_->gpname);
}

QString DataFxtComponent::securityCode() const { return currInfo_ ? currInfo_->gpcode : QString(); }

void DataFxtComponent::setNeedsDisplay()
{
    // This counts requests, not paints, since update() may merge several of them.
    ++runCounts_.redraws;
    update();
}

QList<state::Analyse_Unit> DataFxtComponent::finiteBars(const QList<state::Analyse_Unit>& bars) const
{
    // The caller's list is left as it is; the repairs go into a copy.
    QList<state::Analyse_Unit> kept = bars;
    int repaired = 0;
    for (state::Analyse_Unit& bar : kept) {
        for (float* field : {&bar.openp, &bar.highp, &bar.lowp, &bar.closep, &bar.amount, &bar.maFive, &bar.maTen,
                             &bar.maTwn, &bar.zaf, &bar.zad})
            repair(*field, repaired);
    }
    if (repaired > 0)
        qCWarning(lcUi) << "K-line bars of" << securityCode() << "carried" << repaired
                        << "values that are not numbers; they read as 0";
    return kept;
}

void DataFxtComponent::showAnalyse(const QList<state::Analyse_Unit>& bars, const state::SinHqInfo& info)
{
    dataFlag_ = true;
    // With m_DrawNum at 0, prepareData takes the bar count from drawNumArray afresh.
    cursor_ = 0;
    m_DrawNum_ = 0;
    currInfo_ = info;
    detailView_->setCurrInfo(info);
    detailView_->setShowType(periodIndex_);
    showTitleAndSelections();
    oriAmount_ = finite(info.amount) ? info.amount : 0;
    oriVol_ = finite(info.volume) ? info.volume : 0;
    if (!finite(info.amount) || !finite(info.volume))
        qCWarning(lcUi) << "The quote of" << info.gpcode << "carried" << int(!finite(info.amount)) + int(!finite(info.volume))
                        << "totals that are not numbers; they read as 0";
    fxtCross_->setShowFlag(false);
    isAllData_ = false;
    fxtCross_->refreshShow();
    // Once pages are held (m_ReadNum above 0), the new bars are ignored and only the quote and the
    // window are renewed. m_ReadNum then counts the bars held, which the host's paging starts
    // from.
    if (m_ReadNum_ == 0) {
        m_AnalyseData_ = finiteBars(bars);
        // The indicator records belonged to the old bars and are dropped with them.
        zbState_.m_ZbData.clear();
        m_ReadNum_ += int32_t(m_AnalyseData_.size());
        heldBarsChanged();
        if (m_AnalyseData_.isEmpty())
            clearScales();
    }
    // The window comes first, since calIt finds its ranges over the visible bars only.
    prepareData();
    calMA();
    calIt();
    dataFlag_ = true;
    setNeedsDisplay();
}

void DataFxtComponent::clearScales()
{
    // No range can be found over no bars: a security without bars shows the
    // empty scales of a new chart, not those of the security shown before it.
    m_MaxPrice_ = m_MinPrice_ = 0;
    m_MaxVol_ = 0;
    m_MaxIndex_ = m_MinIndex_ = 0;
    m_PricePerUnit_ = m_PricePerUnitZB_ = 0;
    fVolUnit_ = 0;
    zbState_.m_MaxZb = zbState_.m_MinZb = 0;
}

void DataFxtComponent::placeCrossHairOn(int32_t bar)
{
    // A bar that is not held, including any bar while none are held, moves nothing.
    if (bar < 0 || bar >= m_AnalyseData_.size())
        return;
    // The bar's position in the window is bar - m_LeftNum. With m_LeftNum 100, bar 105, dPer 6 and
    // m_dWidth 4, x = 2 + 5 * 6 + 2 = 34.
    placeCrossHairAt(barLeft(bar - m_LeftNum_) + m_dWidth_ * 0.5f, getYPos(m_AnalyseData_[bar].closep, 1));
}

void DataFxtComponent::placeCrossHairAt(float x, float y)
{
    // An unchanged place asks for no redraw of the cross-hair.
    if (fxtCross_->xPos() == x && fxtCross_->yPos() == y)
        return;
    fxtCross_->setXPos(x);
    fxtCross_->setYPos(y);
    fxtCross_->refreshShow();
}
