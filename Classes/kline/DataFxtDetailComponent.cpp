#include "Classes/kline/DataFxtDetailComponent.h"

#include "Classes/widgets/CloseColour.h"
#include "Classes/widgets/QuantityText.h"
#include "Classes/widgets/TimeText.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr float kDetailBoxFontSize = 12;
constexpr qreal kRow = 20;
constexpr qreal kLabelWidth = 50;
constexpr int kLastMinuteBarPeriod = 3;  // periods 0-3 are minute bars, their time row shows the time too
const QString kNoValue = QStringLiteral("-");

// The value with the format; "-" where it is not a number (a zero denominator).
QString number(const char* format, double value)
{
    return std::isfinite(value) ? QString::asprintf(format, value) : kNoValue;
}

// Shares for a stock count in lots of 100; an index's volume stays as given.
QString barVolumeText(int32_t volumn, bool index) { return volumeText(float(index ? volumn : volumn / 100)); }

QString amountText(float amount)
{
    if (!std::isfinite(amount))
        return kNoValue;
    return amount >= 10000000 ? QString::asprintf("%.2f亿", double(amount / 100000000))
                              : QString::asprintf("%.0f万", double(amount / 10000));
}

// Rows count from the top; row 0's rectangle hangs from the box's top edge.
qreal rowY(qreal height, int row) { return height - kRow - kRow * row; }

} // namespace

DataFxtDetailComponent::DataFxtDetailComponent(const QRectF& frame, QWidget* parent)
    : QWidget(parent),
      titleArray_({QStringLiteral("时间"), QStringLiteral("开盘价"), QStringLiteral("最高价"), QStringLiteral("最低价"),
                   QStringLiteral("收盘价"), QStringLiteral("成交量"), QStringLiteral("成交额"), QStringLiteral("涨跌"),
                   QStringLiteral("振幅"), QStringLiteral("换手率"), QStringLiteral("流通股")})
{
    // Every paint fills the whole box: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    platform::setBottomLeftFrame(this, frame);
}

void DataFxtDetailComponent::showDetail(const state::Analyse_Unit& bar, const state::Analyse_Unit& previous)
{
    // The chart hands the box its bars on every caption pass; the same bars need no redraw.
    if (analyseInfo_ == bar && analyseInfoEx_ == previous)
        return;
    analyseInfo_ = bar;
    analyseInfoEx_ = previous;
    update();
}

void DataFxtDetailComponent::setCurrInfo(const state::SinHqInfo& info) { currInfo_ = info; }

void DataFxtDetailComponent::setShowType(int32_t periodIndex) { showType_ = periodIndex; }

QString DataFxtDetailComponent::getTimeFromMinute(int32_t minute) { return ::getTimeFromMinute(minute); }

QString DataFxtDetailComponent::getDateFromMinute(int32_t date, int32_t type)
{
    if (date < 999999)
        return kNoValue;
    const int32_t year = date / 10000;
    const int32_t month = date % 10000 / 100;
    const int32_t day = date % 100;
    return type > 0 ? QString::asprintf("%i/%i/%i", year, month, day) : QString::asprintf("%i/%i", month, day);
}

QList<ViewLabel> DataFxtDetailComponent::valueLabels(qreal width, qreal height) const
{
    const state::Analyse_Unit& bar = *analyseInfo_;
    const state::SinHqInfo quote = currInfo_.value_or(state::SinHqInfo{});
    const float c0 = analyseInfoEx_.closep;
    const char* format = priceFormat(quote.dataPre);
    const auto price = [&](float value) { return number(format, double(value)); };
    // A change and its percentage of the previous close; without a previous close neither.
    const auto withPercent = [&](float change) {
        if (!(c0 > 0))
            return kNoValue;
        return price(change) + QLatin1Char('(') + price(change * 100 / c0) + QStringLiteral("%)");
    };

    const QColor white = platform::colours::Flat;
    const bool minuteBars = showType_ >= 0 && showType_ <= kLastMinuteBarPeriod;
    QList<ViewLabel> values;
    const auto row = [&](const QString& text, const QColor& colour) {
        values.append({text, colour, QRectF(kLabelWidth, rowY(height, int(values.size())), width - kLabelWidth, kRow)});
    };
    row(minuteBars ? getDateFromMinute(bar.date, 0) + QLatin1Char('/') + getTimeFromMinute(bar.time)
                   : getDateFromMinute(bar.date, 1),
        white);
    for (const float p : {bar.openp, bar.highp, bar.lowp, bar.closep})
        row(price(p), againstClose(p, c0));
    row(barVolumeText(bar.volumn, quote.zsflag), platform::colours::Yellow);
    row(amountText(bar.amount), white);
    row(withPercent(bar.closep - c0), againstClose(bar.closep, c0));
    row(withPercent(bar.highp - bar.lowp), white);
    if (!quote.zsflag) {
        // The float shares count in 10,000 shares, the bar's volume in shares.
        const float capital = quote.ActiveCapital;
        row(capital > 0 ? number("%.2f%%", double(bar.volumn) * 100 / (double(capital) * 10000)) : kNoValue, white);
        row(std::isfinite(capital) ? sharesText(capital) : kNoValue, white);
    }
    return values;
}

void DataFxtDetailComponent::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const qreal h = height();
    painter.fillRect(rect(), platform::colours::DetailBoxGrey);
    labels_.clear();
    if (!analyseInfo_)
        return;
    for (int i = 0; i < titleArray_.size(); ++i)
        labels_.append({titleArray_.at(i), platform::colours::Flat, QRectF(1, rowY(h, i), kLabelWidth, kRow)});
    labels_.append(valueLabels(width(), h));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < labels_.size(); ++i) {
        const ViewLabel& label = labels_.at(i);
        drawViewLabel(painter, label.text, label.rect,
                      platform::getAttributes(platform::ArialName, kDetailBoxFontSize, label.colour, i < titleArray_.size() ? 0 : 1), h);
    }
}
