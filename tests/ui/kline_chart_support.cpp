/*
 * Builds the inputs and the harness that the K-line chart tests share. dailyBars and generatedBars
 * turn an index sequence or the engine's seeded generator into weekday-dated records through bar,
 * and quote builds a stock or index quote from the test quote record. KLineFixture owns a chart
 * over a hub that has no client, with a recording host as its delegate. chartOfWidth swaps in a
 * fresh chart of another width. KLineOnScreenFixture instead parents the chart to a widget. Both
 * load methods zero m_ReadNum before showAnalyse so that the new bars are taken.
 */
#include "tests/ui/kline_chart_support.h"

#include "platform/ui/Geometry.h"
#include "tests/kline_calc/BarGenerator.h"
#include "tests/support/QuoteRecord.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace uitest {

QList<state::Analyse_Unit> dailyBars(int n, const QDate& first, float base)
{
    QList<state::Analyse_Unit> bars;
    QDate day = first;
    for (int i = 0; i < n; ++i) {
        // Days 6 and 7 (Saturday and Sunday) are skipped. The day then advances after each bar, so
        // dates rise strictly and every bar falls on a weekday.
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        // The close climbs in 0.01 steps and wraps every 37 bars. With base 10, bar 40 has 40 % 37
        // = 3, giving close 10.03, open 10.01, high 10.08 and low 9.97.
        const float close = base + 0.01f * float(i % 37);
        // The date is packed as yyyymmdd (2023-01-02 gives 20230102), and time 0 marks a daily
        // bar. Amount and volume grow with the bar's position, so bar 0 has 1000 and 100.
        bars.append(bar(day.year() * 10000 + day.month() * 100 + day.day(), 0, close - 0.02f, close + 0.05f,
                        close - 0.06f, close, 1000.0f * float(i + 1), 100 * (i + 1)));
        day = day.addDays(1);
    }
    return bars;
}

QList<state::Analyse_Unit> generatedBars(int n, const QDate& first)
{
    QList<state::Analyse_Unit> bars;
    QDate day = first;
    // The fixed seed 42 makes every test see the same series. Each generated record only lends its
    // prices and volume here, and the amount is derived as volume times close.
    for (const klinecalc::CalcBar& generated : klinecalc::test::generateBars(42, n)) {
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        bars.append(bar(day.year() * 10000 + day.month() * 100 + day.day(), 0, generated.openp, generated.highp,
                        generated.lowp, generated.closep, float(generated.volumn) * generated.closep,
                        generated.volumn));
        day = day.addDays(1);
    }
    return bars;
}

// Copies the arguments field by field. Every field not named here keeps the record's own default.
state::Analyse_Unit bar(int32_t date, int32_t time, float open, float high, float low, float close, float amount,
                        int32_t volume)
{
    state::Analyse_Unit unit;
    unit.date = date;
    unit.time = time;
    unit.openp = open;
    unit.highp = high;
    unit.lowp = low;
    unit.closep = close;
    unit.amount = amount;
    unit.volumn = volume;
    return unit;
}

state::SinHqInfo quote(const QString& gpname, float nowP, float amount, float volume, bool index)
{
    // An index quote gets code 999999 and a stock gets 600000, and zsflag carries the same choice.
    // The tests on index volume depend on that flag.
    state::SinHqInfo info =
        testkit::quoteRecord(1, index ? QStringLiteral("999999") : QStringLiteral("600000"), gpname, 10.0f, nowP);
    info.amount = amount;
    info.volume = volume;
    info.zsflag = index;
    return info;
}

KLineFixture::KLineFixture(const QRectF& frame)
{
    // The unique_ptr owns the chart, while the raw chart pointer is what the tests use. Setting
    // the host as delegate makes changeFXTPara and getMoreFXTData countable.
    owned = std::make_unique<DataFxtComponent>(frame, &hub, 20, 17, 30, 15, 15);
    chart = owned.get();
    chart->setMyDelegate(&host);
}

KLineFixture::~KLineFixture() = default;

DataFxtComponent& KLineFixture::chartOfWidth(float width)
{
    // Assigning the unique_ptr destroys the previous chart, so any reference or pointer taken from
    // it before this call dangles afterwards. The height stays 617, and the delegate must be set
    // again on the new instance.
    owned = std::make_unique<DataFxtComponent>(QRectF(0, 0, width, 617), &hub, 20, 17, 30, 15, 15);
    chart = owned.get();
    chart->setMyDelegate(&host);
    return *chart;
}

void KLineFixture::load(const QList<state::Analyse_Unit>& bars, const state::SinHqInfo& info)
{
    // showAnalyse keeps bars it already holds while m_ReadNum is nonzero, as
    // ALoadWhileBarsAreHeld… shows. Zeroing it first makes every load here replace the series.
    chart->setM_ReadNum(0);
    chart->showAnalyse(bars, info);
}

QImage KLineFixture::grab() const
{
    // Converting to one fixed format lets the tests compare images pixel by pixel, whatever format
    // grab returns.
    return chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

KLineOnScreenFixture::KLineOnScreenFixture()
{
    parent.resize(814, 617);
    // The chart's lifetime belongs to parent through Qt's parent ownership. parent is declared
    // after hub, host and main, so it is destroyed first, and the chart never outlives the objects
    // it points to.
    chart = new DataFxtComponent(QRectF(0, 0, 814, 617), &hub, 20, 17, 30, 15, 15, &parent);
    chart->setMyDelegate(&host);
    chart->setOperProcessDelegate(&main);
}

KLineOnScreenFixture::~KLineOnScreenFixture() = default;

void KLineOnScreenFixture::load(const QList<state::Analyse_Unit>& bars, const state::SinHqInfo& info)
{
    chart->setM_ReadNum(0);
    chart->showAnalyse(bars, info);
}

// Maps a bottom-left chart point to Qt's top-left coordinates, using the chart's current height.
QPointF KLineOnScreenFixture::at(float x, float y) const { return platform::toQtPoint({x, y}, chart->height()); }

void dragTo(QWidget* widget, const QPointF& at)
{
    // The event's own button is NoButton while the held buttons include LeftButton, which Qt
    // reports as a move during a drag. The local, window and global positions are all derived from
    // the one point.
    QMouseEvent event(QEvent::MouseMove, at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void expectFrame(const QWidget* widget, const QRectF& expected)
{
    // Only the x check streams the widget's objectName, which is enough to name the widget in a
    // failure.
    const QRectF actual = platform::bottomLeftFrame(widget);
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4) << widget->objectName().toStdString();
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

} // namespace uitest
