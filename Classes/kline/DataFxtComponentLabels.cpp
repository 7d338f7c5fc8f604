// The chart's controls: the title, caption and axis fields, the three
// pop-ups with their actions, and the axis values.
#include "Classes/kline/DataFxtComponent.h"

#include "Classes/kline/ChartFields.h"
#include "Classes/kline/DataFXTDelegate.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/widgets/QuantityText.h"
#include "platform/AlertService.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

namespace colours = platform::colours;

constexpr int kPriceLabels = 6;
constexpr int kVolumeLabels = 2;
constexpr int kUnitLabel = kPriceLabels + kVolumeLabels;
constexpr int kIndicatorLabels = 3;
constexpr int kAxisLabels = kUnitLabel + 1 + kIndicatorLabels;
// The order in which the axis values claim their room where the panes are
// too low for all of them: each pane's outer values first (the price pane's
// top and lowest lines, the volume unit and the volume pane's top, the
// indicator's top and bottom), then the lines between them.
constexpr std::array<int, kAxisLabels> kAxisPriority = {0, 5, kUnitLabel, kPriceLabels, kUnitLabel + 1,
                                                        kUnitLabel + 3, 1, 2, 3, 4, kPriceLabels + 1, kUnitLabel + 2};
constexpr int kMacd = 0;
constexpr int kObv = 5;

const QStringList kPeriodItems = {QStringLiteral("5分钟线"), QStringLiteral("15分钟线"), QStringLiteral("30分钟线"),
                                  QStringLiteral("60分钟线"), QStringLiteral("日线"), QStringLiteral("周线"),
                                  QStringLiteral("月线")};
const QStringList kAdjustmentItems = {QStringLiteral("不复权"), QStringLiteral("前复权"), QStringLiteral("后复权")};

// The indicator pop-up's items: the indicators' names without their descriptions.
QStringList indicatorItems(const QStringList& zbArray)
{
    QStringList items;
    for (const QString& name : zbArray)
        items << name.section(QLatin1Char('('), 0, 0);
    return items;
}

QString priceText(double value, bool index, int32_t dataPre)
{
    if (index)
        return QString::asprintf("%.0f", value);
    return QString::asprintf(priceFormat(dataPre), value);
}

// OBV's large values shortened with 百万 and 万, by their size: a falling
// OBV runs as far below zero as a rising one above it.
QString obvText(double value, int32_t dataPre)
{
    const double size = std::abs(value);
    if (size > 100000000)
        return QString::asprintf("%.0f百万", value / 1000000);
    if (size > 1000000)
        return QString::asprintf(dataPre == 2 ? "%.2f万" : "%.3f万", value / 10000);
    return priceText(value, false, dataPre);
}

} // namespace

void DataFxtComponent::layoutLabel()
{
    using chartfields::makeField;
    nameField_ = makeField(this, 15, colours::Flat);
    pMA5_ = makeField(this, 13, colours::Flat);
    pMA10_ = makeField(this, 13, colours::Yellow);
    pMA20_ = makeField(this, 13, colours::Purple);
    vol1_ = makeField(this, 13, colours::Flat);
    vol2_ = makeField(this, 13, colours::Yellow);
    vol3_ = makeField(this, 13, colours::Purple);
    zb1_ = makeField(this, 13, colours::Flat);
    zb2_ = makeField(this, 13, colours::Yellow);
    zb3_ = makeField(this, 13, colours::Purple);
    zb4_ = makeField(this, 13, colours::Green);
    axisArray_.clear();
    for (int k = 0; k < kAxisLabels; ++k)
        axisArray_ << makeField(this, k == kUnitLabel ? 10 : 13, colours::Up, Qt::AlignRight);
    // The volume unit's field is the one axis field with a tag.
    axisArray_.at(kUnitLabel)->setProperty("tag", 12);
    zbButton_ = chartfields::makePopup(this, indicatorItems(zbArray_));
    zqButton_ = chartfields::makePopup(this, kPeriodItems, QStringLiteral("周期"));
    fqButton_ = chartfields::makePopup(this, kAdjustmentItems, QStringLiteral("不复权"));
    // Only a user's choice: the chart's own selections run no action.
    connect(zbButton_, &QComboBox::activated, this, &DataFxtComponent::zbClickAction);
    connect(zqButton_, &QComboBox::activated, this, &DataFxtComponent::periodClickAction);
    connect(fqButton_, &QComboBox::activated, this, &DataFxtComponent::fqClickAction);
    placeControls();
}

void DataFxtComponent::placeControls()
{
    using chartfields::setFrame;
    const qreal H = viewHeight_;
    const qreal t = titleHeight_;
    const qreal d = dateHeight_;
    const qreal u = m_fPerUnitHeight_;
    const qreal DW = drawWidth_;
    const qreal titleY = H - 1.75 * t;
    const qreal volumeY = H - 3 * t - 6 * u;
    const qreal indicatorY = 2 * u + t;
    setFrame(nameField_, QRectF(0, titleY, 120, 1.5 * t));
    setFrame(pMA5_, QRectF(120, titleY, 100, 1.5 * t));
    setFrame(pMA10_, QRectF(220, titleY, 100, 1.5 * t));
    setFrame(pMA20_, QRectF(0, volumeY, 100, t));
    setFrame(vol1_, QRectF(120, volumeY, 100, t));
    setFrame(vol2_, QRectF(220, volumeY, 100, t));
    setFrame(vol3_, QRectF(320, titleY, 100, t));
    qreal x = 0;
    for (QLabel* field : {zb1_, zb2_, zb3_, zb4_}) {
        setFrame(field, QRectF(x, indicatorY, 100, t));
        x += 100;
    }

    // Each value field centred on the line it labels.
    const qreal axisX = DW + 2;
    const auto lineTop = [](const QRectF& pane, qreal below) { return pane.y() + pane.height() - below; };
    for (int k = 0; k < axisArray_.size(); ++k) {
        QRectF frame;
        if (k < kPriceLabels)
            frame = QRectF(axisX, lineTop(kLineRect_, 0) - k * u - 10, 47, 20);
        else if (k < kUnitLabel)
            frame = QRectF(axisX, lineTop(volRect_, t) - (k - kPriceLabels) * u - 10, 47, 20);
        else if (k == kUnitLabel)
            frame = QRectF(axisX, volRect_.y() + 1, 40, 18);
        else
            frame = QRectF(axisX, lineTop(zbRect_, t) - (k - kUnitLabel - 1) * u - 10, 47, 20);
        setFrame(axisArray_.at(k), frame);
    }

    leaveOutCrowdedAxisFields();

    setFrame(zbButton_, QRectF(DW - 100, 2 * u + d, 100, 20));
    setFrame(zqButton_, QRectF(DW - 100, titleY, 100, 1.5 * t));
    setFrame(fqButton_, QRectF(DW - 100, 4 * u + d + t, 100, 20));
}

void DataFxtComponent::leaveOutCrowdedAxisFields()
{
    // The values share one column, each text centred on its line: two
    // overlap where their centres stand closer than half their heights.
    struct Band {
        qreal centre;
        qreal height;
    };
    QList<Band> kept;
    for (int k : kAxisPriority) {
        QLabel* field = axisArray_.at(k);
        const Band band{platform::bottomLeftFrame(field).center().y(), QFontMetricsF(field->font()).height()};
        const bool apart = std::all_of(kept.cbegin(), kept.cend(), [&](const Band& other) {
            return std::abs(band.centre - other.centre) >= (band.height + other.height) / 2;
        });
        field->setVisible(apart);
        if (apart)
            kept.append(band);
    }
}

void DataFxtComponent::showTitleAndSelections()
{
    chartfields::setText(nameField_, titleText());
    chartfields::select(zqButton_, periodIndex_);
    chartfields::select(zbButton_, zbIndex_);
}

void DataFxtComponent::periodClickAction(int tag)
{
    periodIndex_ = tag;
    setM_ReadNum(0);
    if (myDelegate_)
        myDelegate_->changeFXTPara();
}

void DataFxtComponent::zbClickAction(int tag)
{
    zbIndex_ = tag;
    setNeedsDisplay();
}

void DataFxtComponent::fqClickAction(int tag)
{
    if (tag == fqFlag_)
        return;
    fqFlag_ = tag;
    setM_ReadNum(0);
    if (myDelegate_)
        myDelegate_->changeFXTPara();
    // The request goes first; the warning is the last thing done here, since
    // answers delivered once it closes may have changed the chart.
    if (tag == kBackwardAdjustment)
        platform::runAlert(QStringLiteral("注意：当前操作将进行后复权（不推荐后复权，推荐使用前复权）。后复权时，"
                                          "最后的分析数据不进行盘中动态维护"));
}

void DataFxtComponent::changeZb(int n)
{
    if (n < 0 || n >= klinecalc::kIndicatorCount || n == zbIndex_)
        return;
    zbIndex_ = n;
    setNeedsDisplay();
}

void DataFxtComponent::OnActionOk(int n)
{
    if (n == 1)
        changeZb(nSelectIndex_);
}

float DataFxtComponent::distanceBetweenTwoPoints(const QPointF& a, const QPointF& b)
{
    return float(std::hypot(a.x() - b.x(), a.y() - b.y()));
}

void DataFxtComponent::drawAxis()
{
    if (axisArray_.size() < kAxisLabels)
        return;
    const state::SinHqInfo info = currInfo_.value_or(state::SinHqInfo{});
    const auto setLabel = [this](int k, const QString& text) { chartfields::setText(axisArray_.at(k), text); };

    const float priceStep = (m_MaxPrice_ - m_MinPrice_) / 6;
    for (int k = 0; k < kPriceLabels; ++k)
        setLabel(k, priceText(double(m_MaxPrice_ - float(k) * priceStep), info.zsflag, info.dataPre));

    // Below 10,000 the unit is 1, so that the labels, the marker and the captions agree.
    const float V = float(m_MaxVol_);
    const auto [unit, marker] = V >= 1000000 ? std::pair{10000.0f, "X10000"}
                                : V >= 100000 ? std::pair{1000.0f, "X1000"}
                                : V >= 10000  ? std::pair{100.0f, "X100"}
                                              : std::pair{1.0f, "X1"};
    fVolUnit_ = unit;
    const float m = V / unit;
    setLabel(kPriceLabels, QString::asprintf("%.0f", double(m)));
    setLabel(kPriceLabels + 1, QString::asprintf("%.0f", double(m / 2)));
    setLabel(kUnitLabel, QString::fromLatin1(marker));

    const float top = zbState_.m_MaxZb;
    const float bottom = zbState_.m_MinZb;
    for (int j = 0; j < kIndicatorLabels; ++j) {
        QString text;
        if (zbIndex_ == kMacd) {
            // + 0 turns a negative zero into "0.0".
            text = QString::asprintf("%.1f", double(float(1 - j) * top + 0.0f));
        } else {
            const double v = double(top - (top - bottom) * float(j) / 2);
            text = zbIndex_ == kObv ? obvText(v, info.dataPre) : priceText(v, false, info.dataPre);
        }
        setLabel(kUnitLabel + 1 + j, text);
    }
}
