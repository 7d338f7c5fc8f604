// The detail box's drawing: black, a red frame, a title row and a value row
// per item.
#include "Classes/views/DataDetailComponent.h"

#include "Classes/widgets/ChartPen.h"
#include "Classes/widgets/CloseColour.h"
#include "Classes/widgets/QuantityText.h"
#include "Classes/widgets/TimeText.h"
#include "platform/ui/Colours.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>

namespace {

// Point size of every title and value in the box.
constexpr float kDetailFontSize = 12;
constexpr qreal kRow = 20;
// Rows are 20 high and pairs 40: title i sits at y h−20−40i, value p at h−40p, so with h 280 the
// first title is at 260 and value 1 at 240, right under it.
constexpr qreal kPair = 40;

} // namespace

void DataDetailComponent::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const qreal w = width();
    const qreal h = height();
    painter.fillRect(rect(), platform::colours::Background);

    // An index has no volume pair: its frame ends a pair higher.
    const qreal bottom = zsflag_ ? kPair : 0;
    // w−1 and h−1 keep the aliased 1-pixel frame on the widget's last column and row.
    frameRect_ = QRectF(0, bottom, w - 1, h - 1 - bottom);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(aliasedPen(platform::colours::Up, 1));
    // Whole pixels: row y from the bottom is Qt's row h − 1 − y.
    painter.drawRect(QRectF(frameRect_.x(), h - 1 - frameRect_.bottom(), frameRect_.width(), frameRect_.height()));
    painter.setRenderHint(QPainter::Antialiasing, true);

    labels_.clear();
    QStringList titles = {QStringLiteral("时间"), QStringLiteral("价位"), QStringLiteral("均价"), QStringLiteral("涨跌"),
                          QStringLiteral("涨幅")};
    if (!zsflag_)
        titles.append(QStringLiteral("成交量"));
    titles.append(QStringLiteral("成交额"));
    for (int i = 0; i < titles.size(); ++i)
        labels_.append({titles.at(i), platform::colours::Flat, QRectF(1, h - kRow - kPair * i, w, kRow)});
    // Labels before this index are titles and draw with alignment 0; the values after it use 1.
    const int titleCount = int(labels_.size());

    if (minuteInfo_) {
        const state::Minute_Unit& p = *minuteInfo_;
        const char* format = priceFormat(dataPre_);
        const QColor priceColour = againstClose(p.now, closep_);
        const auto value = [&](const QString& text, const QColor& colour, int pair) {
            labels_.append({text, colour, QRectF(1, h - kPair * pair, w - 3, kRow)});
        };
        const float change = p.now - closep_;
        value(getTimeFromMinute(p.minute), platform::colours::Flat, 1);
        // The average is appended before the price, so lastLabels holds values in append order;
        // the pair number, not the order, places each on screen.
        value(QString::asprintf(format, double(p.average)), againstClose(p.average, closep_), 3);
        value(QString::asprintf(format, double(p.now)), priceColour, 2);
        value(QString::asprintf(format, double(change)), priceColour, 4);
        // A close of 0 gives no percentage rather than inf or nan.
        const double percent = closep_ != 0 ? double(change) * 100 / double(closep_) : 0;
        value(QString::asprintf(format, percent) + QStringLiteral("%"), priceColour, 5);
        if (!zsflag_) {
            value(QString::asprintf("%i", p.nowvol), platform::colours::Yellow, 6);
            // Volume times price times 100: 500 at 10.00 gives 500000, shown as 50.0万 because it
            // exceeds 10000.
            const double amount = double(p.nowvol) * double(p.now) * 100;
            value(amount > 10000 ? QString::asprintf("%.1f万", amount / 10000) : QString::asprintf("%.1f", amount),
                  platform::colours::Yellow, 7);
        } else {
            // An index has no amount to compute: pair 6 shows nowvol divided by 100 in integer
            // division, so 12345 shows as 123万.
            value(QString::asprintf("%i万", p.nowvol / 100), platform::colours::Yellow, 6);
        }
    }

    for (int i = 0; i < labels_.size(); ++i) {
        const ViewLabel& label = labels_.at(i);
        drawViewLabel(painter, label.text, label.rect,
                      platform::getAttributes(platform::ArialName, kDetailFontSize, label.colour, i < titleCount ? 0 : 1), h);
    }
}
