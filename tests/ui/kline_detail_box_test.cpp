// The K-line chart's bar detail box: its eleven rows with their texts,
// colours and places, the zero-denominator rows, and when it redraws.
#include "Classes/kline/DataFxtDetailComponent.h"
#include "tests/ui/kline_chart_support.h"
#include "tests/ui/minute_chart_support.h"
#include "tests/ui/price_colours.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

using uitest::kRed;
using uitest::kGreen;
using uitest::kWhite;
using uitest::kYellow;
const QColor kGrey = platform::colours::DetailBoxGrey;

enum Row { Time, Open, High, Low, Close, Volume, Amount, Change, Amplitude, Turnover, FloatShares };

struct KLineDetailBox : ::testing::Test {
    // Each test builds a fresh box on a fresh 300 by 300 window, so quote changes made by one test
    // never reach another.
    KLineDetailBox()
    {
        // With dataPre 2 every price is shown with two decimals, as in "10.10", and with 3 as in
        // "9.900". ActiveCapital is the float-share count that the Turnover and FloatShares rows
        // use.
        stock.dataPre = 2;
        stock.ActiveCapital = 50000;
        window.resize(300, 300);
    }

    // A day bar of 2014-03-05 with its prices, amount and volume.
    static state::Analyse_Unit day(float open, float high, float low, float close, float amount = 0,
                                   int32_t volume = 0)
    {
        return uitest::bar(20140305, 0, open, high, low, close, amount, volume);
    }
    // showDetail takes the previous record as its second argument. Only its close is read here, as
    // the base for the price colours, Change and Amplitude.
    static state::Analyse_Unit previousClose(float closep)
    {
        state::Analyse_Unit previous;
        previous.closep = closep;
        return previous;
    }
    // One render of the bar against the previous close; the labels and values it drew.
    const QList<ViewLabel>& render(const state::Analyse_Unit& bar, float c0 = 10, int32_t period = 4)
    {
        // The quote and the period are set again before each render, so a test can change
        // stock.ActiveCapital or stock.zsflag between renders and the next render picks it up.
        box.setCurrInfo(stock);
        box.setShowType(period);
        box.showDetail(bar, previousClose(c0));
        // grab forces a paint into image, so the pixel checks look at exactly this render.
        image = box.grab().toImage();
        // The returned reference is the box's own list, which the next render replaces.
        return box.lastLabels();
    }
    // The value drawn in row k of the last render.
    ViewLabel value(int row) const
    {
        const QList<ViewLabel>& all = box.lastLabels();
        // lastLabels holds every row's title first and then the values, so the value of row k sits
        // at kRowCount + k. With eleven rows the value of Close (4) is at 15.
        const int at = DataFxtDetailComponent::kRowCount + row;
        return at < all.size() ? all.at(at) : ViewLabel{QStringLiteral("<none>"), {}, {}};
    }
    QString text(int row) const { return value(row).text; }

    state::SinHqInfo stock = uitest::quote(QStringLiteral("浦发银行"));
    QWidget window;  // the box's parent, as the chart is
    // The box is 140 by 220, which is eleven rows of 20 points each.
    DataFxtDetailComponent box{QRectF(0, 0, 140, 220), &window};
    QImage image;
};

// Before any bar is shown, every pixel must be the grey background and no labels may exist.
TEST_F(KLineDetailBox, BeforeTheFirstBarItIsUniformlyGrey)
{
    box.setCurrInfo(stock);
    box.setShowType(4);
    image = box.grab().toImage();
    ASSERT_EQ(image.size(), QSize(140, 220));
    int others = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            others += image.pixelColor(x, y) == kGrey ? 0 : 1;
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(box.lastLabels().isEmpty());
    // WA_OpaquePaintEvent means the box paints its whole area itself, which the all-grey check
    // above relies on.
    EXPECT_TRUE(box.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(KLineDetailBox, ElevenLabelsAndValuesLieInTheirRowsValuesRightAligned)
{
    const QList<ViewLabel>& all = render(day(10.1f, 10.3f, 9.8f, 10.25f, 5000000, 23456789));
    // The list holds 22 entries: 11 titles followed by 11 values.
    ASSERT_EQ(all.size(), 22);
    const QStringList titles = {"时间", "开盘价", "最高价", "最低价", "收盘价", "成交量",
                                "成交额", "涨跌",   "振幅",   "换手率", "流通股"};
    EXPECT_EQ(box.titleArray(), titles);
    for (int k = 0; k < DataFxtDetailComponent::kRowCount; ++k) {
        SCOPED_TRACE(k);
        // Label rectangles count y upward from the bottom. Row k sits at 200 - 20k, so Time is at
        // 200 and FloatShares at 0. Titles take x 1 to 51 and values take x 50 to 140.
        EXPECT_EQ(all.at(k), (ViewLabel{titles.at(k), kWhite, QRectF(1, 200 - 20 * k, 50, 20)}));
        EXPECT_EQ(value(k).rect, QRectF(50, 200 - 20 * k, 90, 20));
    }

    // Ink of a row's label starts at the left; of a short value at the right end.
    const auto inkIn = [&](int row, int fromX, int toX) {
        const int top = 20 * row;  // the row's rectangle in the image, from the top
        for (int y = top; y < top + 20; ++y)
            for (int x = fromX; x < toX; ++x)
                if (image.pixelColor(x, y) != kGrey)
                    return true;
        return false;
    };
    // The title "涨跌" starts at the left edge, and the value "0.25(2.50%)" ends within the last 20
    // points because values are right-aligned.
    EXPECT_TRUE(inkIn(Change, 0, 12));
    EXPECT_TRUE(inkIn(Change, 120, 140));
    stock.ActiveCapital = 0;  // row 9 then reads "-"
    render(day(10.1f, 10.3f, 9.8f, 10.25f, 5000000, 23456789));
    ASSERT_EQ(text(Turnover), "-");
    // A single "-" is also right-aligned: there is ink between x 125 and 140 and none in the
    // middle of the value column.
    EXPECT_TRUE(inkIn(Turnover, 125, 140));
    EXPECT_FALSE(inkIn(Turnover, 50, 110));
}

// Periods 4, 5 and 6 print the date only. Periods 0, 1 and 3 print month/day/hh:mm, where time is
// minutes from midnight: 575 is 9 × 60 + 35, giving "09:35". A date of 0 prints "-", keeping the
// time for minute bars.
TEST_F(KLineDetailBox, TheTimeRowShowsTheDateOfADayBarAndDateAndTimeOfAMinuteBar)
{
    struct Case {
        int32_t period;
        int32_t date;
        int32_t time;
        const char* expected;
    };
    const Case cases[] = {{4, 20140305, 0, "2014/3/5"},    {5, 20140305, 0, "2014/3/5"},
                          {6, 20141231, 0, "2014/12/31"},  {0, 20140305, 575, "3/5/09:35"},
                          {1, 20140305, 600, "3/5/10:00"}, {3, 20141105, 900, "11/5/15:00"},
                          {4, 0, 0, "-"},                  {0, 0, 575, "-/09:35"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        state::Analyse_Unit bar = day(10, 10, 10, 10);
        bar.date = c.date;
        bar.time = c.time;
        render(bar, 10, c.period);
        EXPECT_EQ(value(Time), (ViewLabel{c.expected, kWhite, QRectF(50, 200, 90, 20)}));
    }

    // For example, 605 minutes is 10 × 60 + 5, so it shows "10:05".
    const std::pair<int32_t, const char*> minutes[] = {{540, "09:00"}, {600, "10:00"}, {605, "10:05"}, {780, "13:00"}};
    for (const auto& [minute, expected] : minutes)
        EXPECT_EQ(DataFxtDetailComponent::getTimeFromMinute(minute), expected) << minute;
    // A second argument of 1 gives year/month/day and 0 gives month/day. Both 0 and 999998 print
    // "-".
    EXPECT_EQ(DataFxtDetailComponent::getDateFromMinute(0, 1), "-");
    EXPECT_EQ(DataFxtDetailComponent::getDateFromMinute(999998, 0), "-");
    EXPECT_EQ(DataFxtDetailComponent::getDateFromMinute(20140305, 1), "2014/3/5");
    EXPECT_EQ(DataFxtDetailComponent::getDateFromMinute(20140305, 0), "3/5");
}

// For a stock, volume is divided by 100 and truncated: 23456789 gives 234567, which exceeds 100000
// and so shows as 23.5万, while 199 gives 1. An index quote uses the raw volume. Amounts below 10
// million show in 万 and larger ones in 亿. Turnover is volume over ActiveCapital × 10000 shares:
// 1000000 / 500000000 gives 0.20%.
TEST_F(KLineDetailBox, VolumeAmountFloatSharesAndTurnoverFollowTheirUnits)
{
    struct Case {
        const char* what;
        bool index;
        int32_t volume;
        float amount;
        float capital;
        int row;
        const char* expected;
    };
    const Case cases[] = {
        {"stock volume in lots, 万 above 100000", false, 23456789, 0, 50000, Volume, "23.5万"},
        {"stock volume of 99999 lots", false, 9999900, 0, 50000, Volume, "99999"},
        {"stock volume, lots truncated", false, 199, 0, 50000, Volume, "1"},
        {"index volume as given", true, 23456789, 0, 0, Volume, "2345.7万"},
        {"amount below 10 million in 万", false, 0, 5000000, 50000, Amount, "500万"},
        {"amount from 10 million in 亿", false, 0, 10000000, 50000, Amount, "0.10亿"},
        {"amount in 亿", false, 0, 234567890.0f, 50000, Amount, "2.35亿"},
        {"float shares of 10000", false, 0, 0, 10000, FloatShares, "10000万"},
        {"float shares of 25000", false, 0, 0, 25000, FloatShares, "2.50亿"},
        {"float shares of 100000 exactly", false, 0, 0, 100000, FloatShares, "100000万"},
        {"float shares of 250000", false, 0, 0, 250000, FloatShares, "25.0亿"},
        {"float shares of 2500000", false, 0, 0, 2500000, FloatShares, "250亿"},
        {"turnover from shares, not lots", false, 1000000, 0, 50000, Turnover, "0.20%"},
        {"turnover of a volume beyond 32 bits times 100", false, 2000000000, 0, 50000, Turnover, "400.00%"},
    };
    // stock.zsflag and ActiveCapital are set before each render, because render reapplies the
    // quote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stock.zsflag = c.index;
        stock.ActiveCapital = c.capital;
        render(day(10, 10, 10, 10, c.amount, c.volume));
        EXPECT_EQ(text(c.row), c.expected);
    }
    stock.zsflag = false;
    // Only the Volume value is yellow; the amount, turnover and float-share values are white
    // whatever their size.
    render(day(10, 10, 10, 10, 5000000, 100));
    EXPECT_EQ(value(Volume).colour, kYellow);
    EXPECT_EQ(value(Amount).colour, kWhite);
    EXPECT_EQ(value(Turnover).colour, kWhite);
    EXPECT_EQ(value(FloatShares).colour, kWhite);
}

TEST_F(KLineDetailBox, EachPriceIsColouredAgainstThePreviousCloseOnItsOwn)
{
    struct Case {
        const char* what;
        state::Analyse_Unit bar;
        int32_t dataPre;
        QList<std::pair<QString, QColor>> rows;  // open … close, change, amplitude
    };
    // clang-format off
    const Case cases[] = {
        {"a rise", day(10.1f, 10.3f, 9.8f, 10.25f), 2,
         {{"10.10", kRed}, {"10.30", kRed}, {"9.80", kGreen}, {"10.25", kRed},
          {"0.25(2.50%)", kRed}, {"0.50(5.00%)", kWhite}}},
        {"a close on the previous close", day(10, 10, 10, 10), 2,
         {{"10.00", kWhite}, {"10.00", kWhite}, {"10.00", kWhite}, {"10.00", kWhite},
          {"0.00(0.00%)", kWhite}, {"0.00(0.00%)", kWhite}}},
        {"opens below, closes above", day(9.9f, 10.2f, 9.9f, 10.1f), 3,
         {{"9.900", kGreen}, {"10.200", kRed}, {"9.900", kGreen}, {"10.100", kRed},
          {"0.100(1.000%)", kRed}, {"0.300(3.000%)", kWhite}}},
        {"a fall", day(9.8f, 9.9f, 9.5f, 9.6f), 2,
         {{"9.80", kGreen}, {"9.90", kGreen}, {"9.50", kGreen}, {"9.60", kGreen},
          {"-0.40(-4.00%)", kGreen}, {"0.40(4.00%)", kWhite}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // dataPre is applied through render's setCurrInfo, so the third case prints three
        // decimals.
        stock.dataPre = c.dataPre;
        render(c.bar, 10);
        // This is the order in which each case's rows list its expected texts and colours.
        const int rows[] = {Open, High, Low, Close, Change, Amplitude};
        for (int k = 0; k < c.rows.size(); ++k) {
            SCOPED_TRACE(rows[k]);
            EXPECT_EQ(text(rows[k]), c.rows.at(k).first);
            EXPECT_EQ(value(rows[k]).colour, c.rows.at(k).second);
        }
        // The Time value stays white whether the bar rises or falls.
        EXPECT_EQ(value(Time).colour, kWhite);
    }
}

TEST_F(KLineDetailBox, AnIndexShowsTheTurnoverAndFloatShareLabelsWithoutValues)
{
    // The last argument makes the quote an index. dataPre and ActiveCapital are set again because
    // the new quote replaced them.
    stock = uitest::quote(QStringLiteral("上证指数"), 3050, 0, 0, true);
    stock.dataPre = 2;
    stock.ActiveCapital = 50000;
    const QList<ViewLabel>& all = render(day(3000, 3060, 2990, 3050, 234567890, 23456789), 3000);
    // An index draws all eleven titles but only nine values: none for Turnover or FloatShares.
    ASSERT_EQ(all.size(), DataFxtDetailComponent::kRowCount + 9);
    EXPECT_EQ(all.at(Turnover).text, "换手率");
    EXPECT_EQ(all.at(FloatShares).text, "流通股");
    // Amplitude is 3060 − 2990 = 70 over the previous close of 3000, which is 2.33%.
    EXPECT_EQ(text(Amplitude), "70.00(2.33%)");
}

// A previous close of zero or below blanks Change and Amplitude. Float shares of zero or below
// blank only Turnover, while FloatShares still shows a number. NaN float shares blank both rows,
// and a NaN amount blanks Amount.
TEST_F(KLineDetailBox, AZeroDenominatorShowsADashNeverInfOrNan)
{
    struct Case {
        const char* what;
        float c0;
        float capital;
        float amount;
        QList<int> dashes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no previous close", 0, 50000, 0, {Change, Amplitude}},
        {"a negative previous close", -1, 50000, 0, {Change, Amplitude}},
        {"no float shares", 10, 0, 0, {Turnover}},
        {"negative float shares", 10, -5, 0, {Turnover}},
        {"float shares not a number", 10, nan, 0, {Turnover, FloatShares}},
        {"an amount not a number", 10, 50000, nan, {Amount}},
        {"both zero", 0, 0, 0, {Change, Amplitude, Turnover}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stock.ActiveCapital = c.capital;
        const QList<ViewLabel>& all = render(day(10.1f, 10.3f, 9.8f, 10.25f, c.amount, 1000000), c.c0);
        ASSERT_EQ(all.size(), 22);
        for (int k = 0; k < DataFxtDetailComponent::kRowCount; ++k) {
            SCOPED_TRACE(k);
            // Exactly the listed rows read "-"; every other row must show a number.
            EXPECT_EQ(text(k) == "-", c.dashes.contains(k));
            EXPECT_FALSE(text(k).contains(QStringLiteral("inf"), Qt::CaseInsensitive));
            EXPECT_FALSE(text(k).contains(QStringLiteral("nan"), Qt::CaseInsensitive));
        }
    }
}

// showDetail stores copies of both records and schedules a paint only when either of them differs
// from what it holds. setAnalyseInfo replaces the stored bar without painting.
TEST_F(KLineDetailBox, ItKeepsCopiesAndRedrawsOnlyWhenItsBarsChange)
{
    box.setCurrInfo(stock);
    // The first paints of a newly shown window are flushed here so that they are not counted
    // below.
    window.show();
    QCoreApplication::processEvents();
    uitest::EventCounter paints({QEvent::Paint});
    box.installEventFilter(&paints);
    // paintsAfter counts only the Paint events delivered while step runs and the queue is then
    // drained.
    const auto paintsAfter = [&](const std::function<void()>& step) {
        paints.count = 0;
        step();
        QCoreApplication::processEvents();
        return paints.count;
    };

    state::Analyse_Unit bar = day(10.1f, 10.3f, 9.8f, 10.25f, 5000000, 100);
    EXPECT_EQ(paintsAfter([&] { box.showDetail(bar, previousClose(10)); }), 1);
    EXPECT_EQ(box.lastLabels().size(), 22);
    EXPECT_EQ(paintsAfter([&] { box.showDetail(bar, previousClose(10)); }), 0);
    // A new previous close of 10.5 gives a change of 10.25 − 10.5 = −0.25, which is −2.38%.
    EXPECT_EQ(paintsAfter([&] { box.showDetail(bar, previousClose(10.5f)); }), 1);
    EXPECT_EQ(text(Change), "-0.25(-2.38%)");
    state::Analyse_Unit other = bar;
    other.closep = 10.3f;
    // The new close is stored, but no paint is scheduled until something else repaints the box.
    EXPECT_EQ(paintsAfter([&] { box.setAnalyseInfo(other); }), 0);
    EXPECT_EQ(box.analyseInfo()->closep, 10.3f);

    // The caller's records may change afterwards; the box shows what it was given.
    bar.closep = 99;
    // The box still holds 10.3 after the caller's record was set to 99.
    EXPECT_EQ(box.analyseInfo()->closep, 10.3f);
    // analyseInfoEx is the stored previous record, last given with a close of 10.5.
    EXPECT_EQ(box.analyseInfoEx().closep, 10.5f);
    box.hide();
    box.show();
    QCoreApplication::processEvents();
    // The repaint caused by hiding and showing the box uses the stored 10.3, not the caller's 99.
    EXPECT_EQ(text(Close), "10.30");
}

TEST_F(KLineDetailBox, APictureOfABar)
{
    // The picture uses a float-share count large enough that every row shows a figure.
    stock.ActiveCapital = 2935208;
    render(day(10.05f, 10.35f, 9.95f, 10.25f, 234567890, 23456789), 10.10f);
    // QELMAR_SCREENS_DIR comes from the build. The folder is created first so that saving can
    // succeed.
    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + QStringLiteral("/kline-detail-box.png")));
}

} // namespace
