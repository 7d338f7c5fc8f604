// The minute chart's drawing: grid, series, axis labels, name and industry.
#include "Classes/views/DataZstComponent.h"

#include "Classes/widgets/ChartPen.h"
#include "platform/ui/Colours.h"
#include "platform/ui/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kLabelSize = 12;
constexpr float kNameSize = 14;

QString volumeText(int64_t value)
{
    const auto written = [](int64_t v) { return QString::asprintf("%lld", static_cast<long long>(v)); };
    return value <= 100000 ? written(value) : written(value / 10000) + QStringLiteral("万");
}

// The fewest decimals, at least `least` and at most four, that write the
// multiples of step as texts that differ: a narrow scale gets more decimals
// rather than repeating its labels.
int decimalsFor(float step, int least)
{
    constexpr int kMostDecimals = 4;
    int decimals = least;
    if (!(step > 0))
        return decimals;
    // One unit of the last decimal, with room for float error in the step.
    while (decimals < kMostDecimals && double(step) * std::pow(10.0, decimals) < 0.999)
        ++decimals;
    return decimals;
}

// The grid rows, counted 1 … kRows from the bottom, of the previous close and
// of the lowest price label; the volume labels stand on the rows below.
constexpr int kCloseRow = 10;
constexpr int kFirstPriceRow = 6;

// Which grid rows (1 … kRows from the bottom; 1 … 5 volume, 6 … 15 price)
// carry their labels when the rows may stand closer than a label is high:
// the previous close's and the first and last price rows always, then the
// other price rows from the close outwards, then the volume rows from the
// bottom, each where it overlaps no label kept before it.
std::array<bool, DataZstComponent::kRows + 1> rowsWithLabels(float pitch, float labelHeight)
{
    constexpr int kLastPriceRow = DataZstComponent::kRows;
    std::array<bool, DataZstComponent::kRows + 1> kept{};
    const auto fits = [&](int row) {
        for (int other = 1; other <= DataZstComponent::kRows; ++other)
            if (kept[size_t(other)] && float(std::abs(other - row)) * pitch < labelHeight)
                return false;
        return true;
    };
    for (int row : {kCloseRow, kLastPriceRow, kFirstPriceRow})
        kept[size_t(row)] = true;
    for (int distance = 1; distance < kLastPriceRow - kCloseRow; ++distance)
        for (int row : {kCloseRow - distance, kCloseRow + distance})
            if (row > kFirstPriceRow && row < kLastPriceRow && fits(row))
                kept[size_t(row)] = true;
    for (int row = 1; row < kFirstPriceRow; ++row)
        kept[size_t(row)] = fits(row);
    return kept;
}

// The part of a label's rectangle inside a view `width` wide: a text fitted
// to more would lose its end at the view's edge, unseen.
QRectF insideView(QRectF rect, float width)
{
    rect.setLeft(std::clamp<qreal>(rect.left(), 0, width));
    rect.setRight(std::clamp<qreal>(rect.right(), rect.left(), width));
    return rect;
}

} // namespace

void DataZstComponent::drawRect(QPainter& painter, const QRectF& dirty)
{
    EUBase::drawRect(painter, dirty);
    paintGrid(painter);
    labels_ = Labels{};
    if (m_MinuteData_.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (dataFlag_)
        paintSeries(painter);
    labels_ = computeLabels();
    const auto draw = [&](const ViewLabel& label, float size, int alignment) {
        drawViewLabel(painter, label.text, label.rect, platform::getAttributes(platform::ArialName, size, label.colour, alignment),
                      viewHeight_);
    };
    for (const ViewLabel& label : labels_.time)
        draw(label, kLabelSize, 0);
    // Left-axis labels stand right-aligned against the plot, right-axis ones left-aligned.
    const auto alignmentOf = [&](const ViewLabel& label) { return label.rect.x() < kAxis ? 1 : 0; };
    for (const QList<ViewLabel>* list : {&labels_.volume, &labels_.price, &labels_.percent})
        for (const ViewLabel& label : *list)
            draw(label, kLabelSize, alignmentOf(label));
    if (labels_.name)
        draw(*labels_.name, kNameSize, 0);
    if (labels_.industry)
        draw(*labels_.industry, kNameSize, 0);
}

void DataZstComponent::paintGrid(QPainter& painter) const
{
    const float w = float(viewWidth_);
    const float h = float(viewHeight_);
    const float top = h - titleHeight_;
    const auto at = [h](float x, float y) { return QPointF(x, h - y); };
    const auto line = [&](float x1, float y1, float x2, float y2) { painter.drawLine(at(x1, y1), at(x2, y2)); };
    const auto outline = [&](float x, float y, float rw, float rh) {
        line(x, y, x + rw, y);
        line(x + rw, y, x + rw, y + rh);
        line(x + rw, y + rh, x, y + rh);
        line(x, y + rh, x, y);
    };

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(aliasedPen(platform::colours::ChartFrame, 2));
    line(kAxis, dateHeight_ + 5 * perSecHeight_, w - kAxis, dateHeight_ + 5 * perSecHeight_);
    painter.setPen(aliasedPen(platform::colours::ChartFrame, 0.6));
    outline(kAxis, dateHeight_, w - 2 * kAxis, h - dateHeight_ - titleHeight_);
    outline(0, 0, w - 1, h - 1);
    line(0, dateHeight_, w - 1, dateHeight_);
    for (int i = 1; i < kColumns; ++i)
        line(kAxis + float(i) * perSecWidth_, dateHeight_, kAxis + float(i) * perSecWidth_, top);
    for (int i = 1; i < kRows; ++i)
        line(kAxis, dateHeight_ + float(i) * perSecHeight_, w - kAxis, dateHeight_ + float(i) * perSecHeight_);
}

void DataZstComponent::paintSeries(QPainter& painter) const
{
    const float h = float(viewHeight_);
    const auto at = [h](float x, float y) { return QPointF(x, h - y); };
    // A series ends at its first point whose height is not a number.
    const auto polyline = [&](const QColor& colour, float state::Minute_Unit::*field) {
        painter.setPen(QPen(colour, 1));
        for (qsizetype k = 1; k < m_MinuteData_.size(); ++k) {
            const float y0 = getYFromValue(m_MinuteData_.at(k - 1).*field, 1);
            const float y1 = getYFromValue(m_MinuteData_.at(k).*field, 1);
            if (std::isnan(y0) || std::isnan(y1))
                return;
            painter.drawLine(at(xOfPoint(int(k - 1)), y0), at(xOfPoint(int(k)), y1));
        }
    };
    polyline(platform::colours::Flat, &state::Minute_Unit::now);
    polyline(platform::colours::Yellow, &state::Minute_Unit::average);
    painter.setPen(QPen(platform::colours::Yellow, 1));
    for (qsizetype k = 0; k < m_MinuteData_.size(); ++k) {
        const float y = getYFromValue(float(m_MinuteData_.at(k).nowvol), 0);
        if (std::isnan(y))
            return;
        painter.drawLine(at(xOfPoint(int(k)), dateHeight_), at(xOfPoint(int(k)), y));
    }
}

DataZstComponent::Labels DataZstComponent::computeLabels() const
{
    namespace colours = platform::colours;
    Labels labels;
    const float w = float(viewWidth_);
    const float h = float(viewHeight_);
    for (int i = 0; i < timeTitleArray_.size(); ++i)
        labels.time.append({timeTitleArray_.at(i), colours::Up, QRectF(kAxis + 2 * i * perSecWidth_ - 20, 0, 50, 17)});

    // Where the pane is too low for every label, labels are left out rather than overlapped.
    const std::optional<QFont> font = platform::getAttributes(platform::ArialName, kLabelSize, colours::Flat, 0).font;
    const std::array<bool, kRows + 1> shown =
        rowsWithLabels(perSecHeight_, float(QFontMetricsF(font.value_or(QFont())).height()));

    for (int i = 1; i < kFirstPriceRow; ++i) {
        if (!shown[size_t(i)])
            continue;
        const QString text = volumeText(m_lVolStep_ * i);
        const float y = dateHeight_ + float(i) * perSecHeight_ - 15;
        labels.volume.append({text, colours::Yellow, QRectF(0, y, 58, 25)});
        labels.volume.append({text, colours::Yellow, QRectF(w - 55, y, 60, 25)});
    }

    const float close = currInfo_.closeP;
    const bool index = currInfo_.zsflag;
    const float rowStep = (m_dMaxPrice_ - close) / 15 * 3;
    // A close of 0 has no percentages to give.
    const float percentStep = close > 0 ? rowStep * 100 / close : 0;
    const int priceDecimals = decimalsFor(rowStep, index ? 0 : currInfo_.dataPre == 2 ? 2 : 3);
    const int percentDecimals = decimalsFor(percentStep, index || currInfo_.dataPre == 2 ? 2 : 3);
    const float closeRow = dateHeight_ + float(kCloseRow) * perSecHeight_ - 15;
    const auto row = [&](int rows, const QColor& colour) {
        if (!shown[size_t(kCloseRow + rows)])
            return;
        const float y = closeRow + float(rows) * perSecHeight_;
        const float price = close + float(rows) * rowStep;
        // Below the close the percentage carries its minus sign; the close row is a plain 0.
        const double percent = rows == 0 ? 0.0 : double(float(rows) * percentStep);
        labels.price.append({QString::asprintf("%.*f", priceDecimals, double(price)), colour, QRectF(0, y, 58, 25)});
        labels.percent.append({QString::asprintf("%.*f", percentDecimals, percent) + QLatin1Char('%'), colour,
                               QRectF(w - 55, y, 60, 25)});
    };
    row(0, colours::Flat);
    for (int i = 1; i <= 4; ++i)
        row(-i, colours::Down);
    for (int i = 1; i <= 5; ++i)
        row(i, colours::Up);

    labels.name = ViewLabel{currInfo_.gpname, colours::Flat, QRectF(kAxis, h - titleHeight_, 80, titleHeight_)};
    if (!index && currInfo_.J_hy >= 1 && currInfo_.J_hy <= hyTitleArray_.size())
        labels.industry = ViewLabel{hyTitleArray_.at(currInfo_.J_hy - 1), colours::Flat,
                                    QRectF(140, h - titleHeight_, 80, titleHeight_)};

    for (QList<ViewLabel>* list : {&labels.time, &labels.volume, &labels.price, &labels.percent})
        for (ViewLabel& label : *list)
            label.rect = insideView(label.rect, w);
    for (std::optional<ViewLabel>* label : {&labels.name, &labels.industry})
        if (*label)
            (*label)->rect = insideView((*label)->rect, w);
    return labels;
}
