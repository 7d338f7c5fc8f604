// The quote panel: construction, the quote, and its drawing (frame lines,
// selection bar, title and field block).
#include "Classes/views/DataHqComponent.h"

#include "Classes/widgets/ChartPen.h"
#include "Classes/widgets/CloseColour.h"
#include "Classes/widgets/CustonTableView.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "Classes/widgets/QuantityText.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>
#include <QTableView>

namespace {

constexpr float kTitleSize = 20;
constexpr float kFieldSize = 13;
// A field is a title box 45 wide plus a value box 52 to its right; columns start at 5 and 110, so
// the left value sits at 57, the right title at 110 and the right value at 162.
constexpr qreal kFieldWidth = 45;
constexpr qreal kFieldHeight = 21;
constexpr qreal kValueOffset = 52;
constexpr qreal kLeftColumn = 5;
constexpr qreal kRightColumn = 110;
// Height of the lower block from the bottom; a frame line marks its top and selection bars stack
// above it.
constexpr qreal kBookBottom = 126;

} // namespace

DataHqComponent::DataHqComponent(const QRectF& frame, EGetData* theData, QWidget* parent)
    : EUBase(frame, theData, parent), viewRect_(frame)
{
    // The stock screen's black shows through.
    setDrawFlag(false);
    buildTables();
    buildMenu();
}

void DataHqComponent::setFrame(const QRectF& frame) { EUBase::setFrame(frame); }

// Shows the stock table or the index table, never both, by the quote's zsflag, then clears the
// selection through showTable.
void DataHqComponent::showBase(const state::SinHqInfo& info)
{
    currInfo_ = info;
    myTableView_->setVisible(!info.zsflag);
    myTableViewforZS_->setVisible(info.zsflag);
    showFlag_ = true;
    update();
    showTable();
}

void DataHqComponent::showTable()
{
    showFlag_ = true;
    // -1 draws no selection bar.
    selectIndex_ = -1;
    update();
    reloadTables();
}

QString DataHqComponent::priceText(float value) const
{
    // Before any quote arrives, prices use dataPre 0.
    return QString::asprintf(priceFormat(currInfo_ ? currInfo_->dataPre : 0), double(value));
}

QList<ViewLabel> DataHqComponent::computeLabels() const
{
    QList<ViewLabel> labels;
    if (!currInfo_)
        return labels;
    const state::SinHqInfo& q = *currInfo_;
    const qreal w = viewRect_.width();
    const qreal h = viewRect_.height();
    if (!q.gpcode.isEmpty()) {
        // Without a watch-list delegate the code counts as not in the list and its title stays
        // yellow.
        const bool member = operZXGDelegate() && operZXGDelegate()->stockIsIn(q.gpcode, q.setcode);
        labels.append({QStringLiteral("%1  %2").arg(q.gpcode, q.gpname),
                       member ? platform::colours::WatchListCyan : platform::colours::Yellow,
                       QRectF(0, h - 50, w, 40)});
    }
    const auto field = [&](qreal x, qreal y, const QString& title, const QString& value, const QColor& colour) {
        labels.append({title, platform::colours::Flat, QRectF(x, y, kFieldWidth, kFieldHeight)});
        labels.append({value, colour, QRectF(x + kValueOffset, y, kFieldWidth, kFieldHeight)});
    };

    if (q.zsflag) {
        // Advancing and declining counts come from the first entries of buyV and sellV; an empty
        // list or a first entry of 0 leaves the value blank.
        const auto count = [](const auto& levels) {
            return levels.isEmpty() || levels.value(0) == 0 ? QString() : levels.at(0);
        };
        field(kLeftColumn, 0, QStringLiteral("涨家数:"), count(q.buyV), platform::colours::Up);
        field(kRightColumn, 0, QStringLiteral("跌家数:"), count(q.sellV), platform::colours::Down);
        return labels;
    }

    // A price of 0.01 or less counts as no trade: price, volume and amount stay blank.
    const bool traded = q.nowP > 0.01f;
    const auto price = [&](float value) { return traded ? priceText(value) : QString(); };
    const float firstBid = q.buyP.isEmpty() ? 0 : q.buyP.value(0);
    // The change fields go blank only when the change, the price and the first bid are all zero.
    const bool noChange = q.zaf == 0 && q.nowP < 0.001f && firstBid < 0.001f;
    const QColor changeColour = q.zaf > 0 ? platform::colours::Up
                                : q.zaf < 0 ? platform::colours::Down
                                            : platform::colours::Flat;
    const double volume = q.volume;
    const double amount = q.amount;
    // Above 100000 the volume is in 万 with one decimal: 250000 shows 25.0万, while 90000 stays
    // 90000.
    const QString volumeText = !traded ? QString()
                               : volume > 100000 ? QString::asprintf("%.1f万", volume / 10000)
                                                 : QString::asprintf("%.0f", volume);
    // Above 100000000 the amount is in 亿 with two decimals, otherwise in 万 with none: 350000000
    // shows 3.50亿, 5000000 shows 500万.
    const QString amountText = !traded ? QString()
                               : amount > 100000000 ? QString::asprintf("%.2f亿", amount / 100000000)
                                                    : QString::asprintf("%.0f万", amount / 10000);
    const QColor white = platform::colours::Flat;

    // Rows step down by 21 from y 105 to 0, left column then right, so labels alternate title,
    // value in the list that drawRect aligns by position.
    field(kLeftColumn, 105, QStringLiteral("现价:"), price(q.nowP), againstClose(q.nowP, q.closeP));
    field(kRightColumn, 105, QStringLiteral("今开:"), price(q.openP), againstClose(q.openP, q.closeP));
    field(kLeftColumn, 84, QStringLiteral("涨跌:"), noChange ? QString() : priceText(q.zad), changeColour);
    field(kRightColumn, 84, QStringLiteral("最高:"), price(q.maxP), againstClose(q.maxP, q.closeP));
    field(kLeftColumn, 63, QStringLiteral("涨幅:"), noChange ? QString() : priceText(q.zaf) + QStringLiteral("%"),
          changeColour);
    field(kRightColumn, 63, QStringLiteral("最低:"), price(q.minP), againstClose(q.minP, q.closeP));
    field(kLeftColumn, 42, QStringLiteral("总量:"), volumeText, platform::colours::Yellow);
    field(kRightColumn, 42, QStringLiteral("总额:"), amountText, white);
    // Turnover needs a positive float capital; otherwise a dash.
    field(kLeftColumn, 21, QStringLiteral("换手:"),
          q.ActiveCapital > 0 ? QString::asprintf("%.2f%%", double(q.exchange)) : QStringLiteral("－"), white);
    field(kRightColumn, 21, QStringLiteral("股本:"), sharesText(q.J_zgb), white);
    field(kLeftColumn, 0, QStringLiteral("PE(动):"),
          q.J_syl > 0 ? QString::asprintf("%.1f", double(q.J_syl)) : QStringLiteral("-"), white);
    field(kRightColumn, 0, QStringLiteral("流通:"), sharesText(q.ActiveCapital), white);
    return labels;
}

void DataHqComponent::drawRect(QPainter& painter, const QRectF& dirty)
{
    EUBase::drawRect(painter, dirty);
    const qreal w = viewRect_.width();
    // Lines are placed against the widget's height, but the panel's top is the frame's height,
    // kept in viewRect_ at construction.
    const qreal h = height();
    const qreal top = viewRect_.height();
    // Whole pixels: row y from the bottom is Qt's row h − 1 − y.
    const auto line = [&](qreal y) { painter.drawLine(QPointF(2, h - 1 - y), QPointF(w - 3, h - 1 - y)); };

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(aliasedPen(platform::colours::Up, 0.6));
    line(top - 1);
    line(0);
    // An index has no lower block: only its top and bottom lines are drawn and it never gets a
    // selection bar.
    if (!isIndex()) {
        line(top - 40);
        line(kBookBottom - 1);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (selectIndex_ >= 0 && !isIndex()) {
        // Row 9 is lowest: selectIndex 9 puts the bar at 126, selectIndex 0 nine row pitches above
        // it.
        const QRectF bar(0, kBookBottom + kRowPitch * (9 - selectIndex_), w, kRowPitch);
        painter.fillRect(platform::toQtRect(bar, h), platform::colours::Blue);
    }
    // Until a quote or table is shown, only the lines and bar are drawn.
    if (!showFlag_)
        return;

    // Labels are computed afresh from the current quote on every paint.
    const QList<ViewLabel> labels = computeLabels();
    const bool titled = currInfo_ && !currInfo_->gpcode.isEmpty();
    for (int i = 0; i < labels.size(); ++i) {
        const ViewLabel& label = labels.at(i);
        const bool title = titled && i == 0;
        // Titles left, values right; the panel's title centred and larger.
        const int alignment = title ? 2 : ((i - (titled ? 1 : 0)) % 2 == 0 ? 0 : 1);
        drawViewLabel(painter, label.text, label.rect,
                      platform::getAttributes(platform::ArialName, title ? kTitleSize : kFieldSize, label.colour, alignment), h);
    }
}

void DataHqComponent::mousePressEvent(QMouseEvent* /*event*/)
{
    // Keys keep reaching the stock screen after a click on the panel.
    if (parentWidget())
        parentWidget()->setFocus();
}
