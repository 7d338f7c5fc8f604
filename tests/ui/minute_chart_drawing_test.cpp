// The minute chart's drawing: grid pixels, series, and the texts, colours
// and places of its labels.
#include "Classes/widgets/CrossView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TextStyle.h"
#include "tests/support/ShownFigures.h"
#include "tests/ui/minute_chart_support.h"
#include "tests/ui/ui_support.h"
#include "tests/ui/price_colours.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>
#include <clocale>

namespace {

using uitest::ChartFixture;
using uitest::colourNear;
using uitest::holdsLine;
using uitest::yellowNear;

// The grid and outline pixels are compared against this colour exactly, not by closeness of shade.
const QColor kFrameColour = platform::colours::ChartFrame;
using uitest::kRed;
using uitest::kGreen;
using uitest::kWhite;
using uitest::kYellow;

// Each test gets a fresh ChartFixture: a 1000 x 600 chart in its black parent. The plot rectangle
// is given in bottom-left coordinates, like every pixel probe used here.
struct MinuteChartDrawing : ChartFixture, ::testing::Test {
    // The plot area between the grid lines, where only series are drawn.
    QRect plot() const { return QRect(62, 20, 876, 538); }
    // Keeps the labels' order, so whole axes can be compared as ordered lists.
    QStringList texts(const QList<ViewLabel>& labels) const
    {
        QStringList list;
        for (const ViewLabel& l : labels)
            list << l.text;
        return list;
    }
};

// Every pixel of r is read with its row flipped, as image.height() - y, and must be exactly one of
// the allowed colours. The first other pixel returns false; an empty rectangle returns true.
bool plotHoldsOnly(const QImage& image, const QRect& r, const QList<QColor>& allowed)
{
    for (int y = r.top(); y < r.top() + r.height(); ++y)
        for (int x = r.left(); x < r.left() + r.width(); ++x)
            if (!allowed.contains(image.pixelColor(x, image.height() - y)))
                return false;
    return true;
}

// No showMinute has run, so only the frame is drawn. It has the horizontal line at y = 198 between
// the price and volume areas, vertical lines, the plot's outline and the view's outline. No white
// or yellow pixel appears, and no price, name or time label is kept.
TEST_F(MinuteChartDrawing, WithoutPointsOnlyTheGridIsDrawn)
{
    const QImage image = grab();
    for (int x : {100, 500, 900})
        EXPECT_TRUE(colourNear(image, x, 198, kFrameColour)) << x;
    // The vertical lines stand 110 pixels apart from x = 60, the perSecWidth of a 1000-wide chart:
    // 170, 280, up to 830.
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(colourNear(image, 60 + 110 * i, 300, kFrameColour)) << i;
    // Plot outline and chart outline.
    EXPECT_TRUE(colourNear(image, 60, 300, kFrameColour));
    EXPECT_TRUE(colourNear(image, 940, 300, kFrameColour));
    EXPECT_TRUE(colourNear(image, 500, 560, kFrameColour));
    EXPECT_TRUE(colourNear(image, 500, 17, kFrameColour));
    EXPECT_TRUE(colourNear(image, 0, 300, kFrameColour));
    EXPECT_TRUE(colourNear(image, 999, 300, kFrameColour));
    EXPECT_TRUE(colourNear(image, 500, 599, kFrameColour));
    EXPECT_FALSE(holdsLine(image, QRect(0, 0, 1000, 600)));
    EXPECT_TRUE(chart->lastLabels().price.isEmpty());
    EXPECT_FALSE(chart->lastLabels().name.has_value());
    EXPECT_TRUE(chart->lastLabels().time.isEmpty());
}

// Price and average are both 10, the close, so both lines lie on the close row, midway between y =
// 198 and 560 (about 379). Volume 100 against a volume maximum of 110 makes bars reach about y =
// 182, so y = 19 and y = 30 fall inside every bar.
TEST_F(MinuteChartDrawing, PointsAtTheCloseDrawTheLinesOnTheCloseRowAndBarsFromTheBottom)
{
    chart->showMinute(ChartFixture::points(240, 10, 10, 100), ChartFixture::stock(10));
    ASSERT_TRUE(chart->dataFlag());
    const QImage image = grab();
    // The x of point 100 is 60 plus 100 steps of the pitch (880 / 240 per step in this view),
    // about 426.
    const int x = int(60 + 100 * chart->pitch());
    EXPECT_TRUE(holdsLine(image, QRect(x - 1, 378, 3, 3)));
    for (int k : {0, 50, 120, 239}) {
        const int barX = int(std::lround(60 + k * chart->pitch()));
        EXPECT_TRUE(yellowNear(image, barX, 30)) << k;
        EXPECT_TRUE(yellowNear(image, barX, 19)) << k;
    }
}

// With the data flag off, the plot area may hold only black and the frame colour. The ten price
// labels and the name label are still made.
TEST_F(MinuteChartDrawing, WithoutDataFlagTheLabelsAreDrawnButNoSeries)
{
    chart->showMinute(ChartFixture::points(240, 10.1f, 10.05f, 100), ChartFixture::stock(10, 10.3f, 9.9f));
    chart->setDataFlag(false);
    const QImage image = grab();
    EXPECT_TRUE(plotHoldsOnly(image, plot(), {QColor(Qt::black), kFrameColour}));
    EXPECT_EQ(chart->lastLabels().price.size(), 10);
    ASSERT_TRUE(chart->lastLabels().name.has_value());
    EXPECT_EQ(chart->lastLabels().name->text, QStringLiteral("浦发银行"));
}

TEST_F(MinuteChartDrawing, ANotANumberPriceEndsThePriceLineOnly)
{
    QList<state::Minute_Unit> points = ChartFixture::points(240, 10.2f, 9.9f, 100);
    for (int k = 0; k < 240; ++k)
        points[k].now = 10.0f + float(k % 2) * 0.2f;  // zigzag over rows 10 to 11.7
    points[100].now = std::numeric_limits<float>::quiet_NaN();
    chart->showMinute(points, ChartFixture::stock(10, 10.3f, 9.7f));
    const QImage image = grab();
    // Looks for any white or yellow pixel in a column between the rows of 10.05 and 10.15. The
    // columns start one pixel inside point fromK and end one pixel inside point toK, so the ends
    // of neighbouring segments are not counted.
    const auto priceBetween = [&](int fromK, int toK) {
        const int x0 = int(60 + fromK * chart->pitch()) + 1;
        const int x1 = int(60 + toK * chart->pitch()) - 1;
        const int y0 = int(chart->getYFromValue(10.05f, 1));
        const int y1 = int(chart->getYFromValue(10.15f, 1));
        for (int x = x0; x <= x1; ++x)
            if (holdsLine(image, QRect(x, y0, 1, y1 - y0)))
                return true;
        return false;
    };
    EXPECT_TRUE(priceBetween(20, 60));
    EXPECT_FALSE(priceBetween(120, 200));
    // The average line and the bars go on past it.
    const int avgY = int(std::lround(chart->getYFromValue(9.9f, 1)));
    EXPECT_TRUE(yellowNear(image, int(60 + 150 * chart->pitch()), avgY));
    EXPECT_TRUE(yellowNear(image, int(std::lround(60 + 200 * chart->pitch())), 25));
}

// The labels come in this order: the close, four rows below it, then five rows above it. For the
// stock, the top label 10.30 is five rows of 0.06 above the close 10, and 0.06 is 0.60% of 10. The
// index steps 6, or 0.20% of 3000. The narrow scales show an extra decimal, as 3.116 and 2999.6. A
// close of 0 gives 0.00% on every percentage label, and its price texts are not compared.
TEST_F(MinuteChartDrawing, PriceAndPercentageLabelsStepOneGridRowFromTheClose)
{
    struct Case {
        const char* name;
        state::SinHqInfo info;
        float maxPrice;
        QStringList prices, percents;
    };
    const Case cases[] = {
        {"stock",
         ChartFixture::stock(10),
         10.30f,
         {"10.00", "9.94", "9.88", "9.82", "9.76", "10.06", "10.12", "10.18", "10.24", "10.30"},
         {"0.00%", "-0.60%", "-1.20%", "-1.80%", "-2.40%", "0.60%", "1.20%", "1.80%", "2.40%", "3.00%"}},
        {"index",
         ChartFixture::index(3000),
         3030,
         {"3000", "2994", "2988", "2982", "2976", "3006", "3012", "3018", "3024", "3030"},
         {"0.00%", "-0.20%", "-0.40%", "-0.60%", "-0.80%", "0.20%", "0.40%", "0.60%", "0.80%", "1.00%"}},
        {"stock on a narrow scale",
         ChartFixture::stock(3.12f),
         3.14f,
         {"3.120", "3.116", "3.112", "3.108", "3.104", "3.124", "3.128", "3.132", "3.136", "3.140"},
         {"0.00%", "-0.13%", "-0.26%", "-0.38%", "-0.51%", "0.13%", "0.26%", "0.38%", "0.51%", "0.64%"}},
        {"index on a narrow scale",
         ChartFixture::index(3000),
         3002,
         {"3000.0", "2999.6", "2999.2", "2998.8", "2998.4", "3000.4", "3000.8", "3001.2", "3001.6", "3002.0"},
         {"0.00%", "-0.01%", "-0.03%", "-0.04%", "-0.05%", "0.01%", "0.03%", "0.04%", "0.05%", "0.07%"}},
        {"close 0", ChartFixture::stock(0), 0.3f, {}, {"0.00%", "0.00%", "0.00%", "0.00%", "0.00%", "0.00%",
                                                       "0.00%", "0.00%", "0.00%", "0.00%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->showMinute(ChartFixture::points(10, c.info.closeP, c.info.closeP, 100), c.info);
        chart->setM_dMaxPrice(c.maxPrice);
        (void)grab();
        const DataZstComponent::Labels& labels = chart->lastLabels();
        if (!c.prices.isEmpty()) {
            EXPECT_EQ(texts(labels.price), c.prices);
        }
        EXPECT_EQ(texts(labels.percent), c.percents);
        ASSERT_EQ(labels.price.size(), 10);
        // A label box's y sits 15 below its row line. With perSecHeight 36.2, the close row is at
        // 17 + 362 - 15 = 364.
        const float closeRow = 17 + 10 * chart->perSecHeight() - 15;
        for (int i = 0; i < 10; ++i) {
            // i = 0 is the close (white). i = 1..4 are rows -1..-4 (green), and i = 5..9 are rows
            // +1..+5 (red).
            const int rows = i == 0 ? 0 : (i <= 4 ? -i : i - 4);
            const QColor colour = rows == 0 ? kWhite : (rows < 0 ? kGreen : kRed);
            EXPECT_EQ(labels.price[i].colour, colour) << i;
            EXPECT_EQ(labels.percent[i].colour, colour) << i;
            EXPECT_NEAR(labels.price[i].rect.y(), closeRow + rows * chart->perSecHeight(), 1e-3) << i;
            // The price axis stands at the left edge and the percentage axis at x = 945.
            EXPECT_EQ(labels.price[i].rect.x(), 0);
            EXPECT_EQ(labels.percent[i].rect.x(), 945);
        }
    }
}

// The pane shrinks from 600 to 150 pixels high. In any one column, no two labels may have tops
// closer than one line of text. The close and both ends of the scale must stay on each axis.
TEST_F(MinuteChartDrawing, WhereThePaneIsTooLowLabelsAreLeftOutRatherThanOverlapped)
{
    // The text's height in the labels' font: a label's text hangs from the top of its 25-point box.
    const qreal textHeight = QFontMetricsF(*platform::getAttributes(platform::ArialName, 12, kWhite, 0).font).height();
    // A rect's y counts from the bottom, so y + height is the label's top.
    const auto overlaps = [&](const ViewLabel& a, const ViewLabel& b) {
        const qreal aTop = a.rect.y() + a.rect.height();
        const qreal bTop = b.rect.y() + b.rect.height();
        return std::abs(aTop - bTop) < textHeight;
    };
    // 475 is the stock screen's height in a 1,120 x 475 window with the trade panel shown.
    for (int height : {600, 400, 300, 250, 200, 175, 150}) {
        SCOPED_TRACE(height);
        parent.resize(1000, height);
        chart->setFrame(QRectF(0, 0, 1000, height));
        chart->showMinute(ChartFixture::points(10, 10, 10, 100), ChartFixture::stock(10));
        chart->setM_dMaxPrice(10.30f);
        (void)grab();
        const DataZstComponent::Labels& labels = chart->lastLabels();
        for (const QList<ViewLabel>* column : {&labels.price, &labels.percent, &labels.volume}) {
            for (qsizetype i = 0; i < column->size(); ++i) {
                for (qsizetype j = i + 1; j < column->size(); ++j) {
                    if (column->at(i).rect.x() == column->at(j).rect.x()) {
                        EXPECT_FALSE(overlaps(column->at(i), column->at(j)))
                            << column->at(i).text.toStdString() << " and " << column->at(j).text.toStdString();
                    }
                }
            }
        }
        // The volume labels share the axis columns with the price and percentage labels.
        for (const ViewLabel& volume : labels.volume) {
            for (const QList<ViewLabel>* column : {&labels.price, &labels.percent}) {
                for (const ViewLabel& other : *column) {
                    if (volume.rect.x() == other.rect.x()) {
                        EXPECT_FALSE(overlaps(volume, other)) << volume.text.toStdString();
                    }
                }
            }
        }
        // The previous close, the lowest and the highest price always stand.
        const QStringList prices = texts(labels.price);
        for (const char* kept : {"10.00", "9.76", "10.30"})
            EXPECT_TRUE(prices.contains(QString::fromUtf8(kept))) << kept;
        const QStringList percents = texts(labels.percent);
        for (const char* kept : {"0.00%", "-2.40%", "3.00%"})
            EXPECT_TRUE(percents.contains(QString::fromUtf8(kept))) << kept;
        // When a grid row is at least one text line high, all ten price labels and all ten volume
        // labels stand. Otherwise some price labels must be dropped.
        if (chart->perSecHeight() >= textHeight) {
            EXPECT_EQ(prices.size(), 10);
            EXPECT_EQ(labels.volume.size(), 10);
        } else {
            EXPECT_LT(prices.size(), 10);
        }
    }
    // The last pane drawn, 150 pixels high, is saved as a screenshot in the directory the build
    // names.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(grab().save(QStringLiteral(QELMAR_SCREENS_DIR "/minute-chart-low-pane.png")));
}

// On each scale, both axes keep ten labels, and no two labels on an axis share a text. Percentage
// labels 1 to 4 lie below the close and so start with a minus sign; the others do not.
TEST_F(MinuteChartDrawing, TheAxisLabelsDifferOnEveryScaleTheChartComputes)
{
    // Points within a tick or two of the close give the narrowest scale; a
    // dear stock and a three-decimal fund need more decimals still.
    struct Case {
        const char* name;
        state::SinHqInfo info;
        float low, high;
    };
    const Case cases[] = {
        {"stock at 3.13", ChartFixture::stock(3.13f), 3.13f, 3.14f},
        {"stock at 1500", ChartFixture::stock(1500), 1499.99f, 1500.01f},
        {"fund at 1.234", ChartFixture::stock(1.234f, 0, 0, 3), 1.234f, 1.235f},
        {"index at 3000", ChartFixture::index(3000), 3000, 3000.5f},
        {"stock at 10 on a wide day", ChartFixture::stock(10), 9.5f, 10.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<state::Minute_Unit> points = ChartFixture::points(10, c.info.closeP, c.info.closeP, 100);
        points[3].now = c.low;
        points[6].now = c.high;
        chart->showMinute(points, c.info);
        (void)grab();
        const DataZstComponent::Labels& labels = chart->lastLabels();
        for (const QList<ViewLabel>* axis : {&labels.price, &labels.percent}) {
            ASSERT_EQ(axis->size(), 10);
            const QStringList shown = texts(*axis);
            EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 10) << shown.join(u' ').toStdString();
        }
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ(labels.percent[i].text.startsWith(u'-'), i <= 4) << labels.percent[i].text.toStdString();
    }
}

// The five volume labels of a side are the step times 1 to 5. Labels at x = 0 form the left side
// and all others the right. 120000 becomes "12万" (120000 / 10000), while 100000 stays in full, so
// only figures above 100000 switch.
TEST_F(MinuteChartDrawing, VolumeLabelsTurnToTenThousandsAboveOneHundredThousand)
{
    const std::pair<int, QStringList> cases[] = {
        {30000, {"30000", "60000", "90000", "12万", "15万"}},
        {20000, {"20000", "40000", "60000", "80000", "100000"}},
    };
    chart->showMinute(ChartFixture::points(10, 10, 10, 100), ChartFixture::stock(10));
    for (const auto& [step, expected] : cases) {
        chart->setM_lVolStep(step);
        (void)grab();
        QStringList left, right;
        for (const ViewLabel& l : chart->lastLabels().volume) {
            (l.rect.x() == 0 ? left : right) << l.text;
            EXPECT_EQ(l.colour, kYellow);
        }
        EXPECT_EQ(left, expected);
        EXPECT_EQ(right, expected);
    }
}

// A largest minute of 2e9 gives a volume maximum of 2.2e9 (2e9 × 1.1), which lies past the 32-bit
// range.
TEST_F(MinuteChartDrawing, AMinuteVolumeOfTwoBillionScalesTheVolumesTrueAndDrawsItsBars)
{
    QList<state::Minute_Unit> points = ChartFixture::points(240, 10, 10, 1000000000);
    points[120].nowvol = 2000000000;
    chart->showMinute(points, ChartFixture::stock(10));
    EXPECT_EQ(chart->m_dMaxVol(), 2200000000);
    EXPECT_EQ(chart->m_lVolStep(), 439999998);
    const QImage image = grab();
    QStringList left, right;
    for (const ViewLabel& l : chart->lastLabels().volume)
        (l.rect.x() == 0 ? left : right) << l.text;
    // The labels drop the remainder when divided by 10000: 439999998 gives 43999 and twice it
    // gives 87999.
    const QStringList expected{"43999万", "87999万", "131999万", "175999万", "219999万"};
    EXPECT_EQ(left, expected);
    EXPECT_EQ(right, expected);
    // The tallest bar reaches 10/11 of the volume rows, the others half of that.
    const float top = chart->getYFromValue(2e9f, 0);
    // The volume area spans five rows above y = 17. The bar of 2e9 against a maximum of 2.2e9
    // fills 10/11 of it.
    EXPECT_NEAR(top, 17 + 5 * chart->perSecHeight() * 10 / 11, 1);
    EXPECT_TRUE(yellowNear(image, int(std::lround(60 + 120 * chart->pitch())), int(top) - 2));
    // The other bars are 1e9, about half the tallest. The row top / 2 (about 90) lies inside each
    // of them.
    for (int k : {0, 50, 239})
        EXPECT_TRUE(yellowNear(image, int(std::lround(60 + k * chart->pitch())), int(top / 2))) << k;
}

// Label rects of every kind must stay inside the view's width. On the right axis, a volume label
// too wide for its room must still read as itself.
TEST_F(MinuteChartDrawing, EveryLabelIsFittedToTheRoomItHasInsideTheView)
{
    chart->showMinute(ChartFixture::points(10, 10, 10, 100), ChartFixture::stock(10));
    // A volume step whose labels are 55 to 60 pixels wide: room the right axis lacks.
    const QFont font = platform::arial(12);
    int64_t step = 0;
    // Steps grow by 10% from 1e8 until a label, drawn in full, is between 55.5 and 60 pixels wide.
    for (int64_t candidate = 100000000; candidate < 200000000000 && step == 0; candidate = candidate * 11 / 10) {
        const qreal width = QFontMetricsF(font).horizontalAdvance(QString::number(candidate / 10000) + QStringLiteral("万"));
        if (width > 55.5 && width <= 60)
            step = candidate;
    }
    ASSERT_NE(step, 0);
    chart->setM_lVolStep(step);
    for (int width : {1000, 300, 130}) {
        SCOPED_TRACE(width);
        chart->setFrame(QRectF(0, 0, width, 600));
        (void)grab();
        const DataZstComponent::Labels& labels = chart->lastLabels();
        QList<ViewLabel> all = labels.time + labels.volume + labels.price + labels.percent;
        for (const std::optional<ViewLabel>& one : {labels.name, labels.industry})
            if (one)
                all << *one;
        for (const ViewLabel& label : all) {
            EXPECT_GE(label.rect.left(), 0) << label.text.toStdString();
            EXPECT_LE(label.rect.right(), width) << label.text.toStdString();
        }
    }
    // Back at full width, each right-axis volume label ends at x = 1000. Its fitted text is no
    // wider than 55 pixels and still reads as its own text.
    chart->setFrame(QRectF(0, 0, 1000, 600));
    (void)grab();
    for (const ViewLabel& label : chart->lastLabels().volume) {
        if (label.rect.x() == 0)
            continue;
        EXPECT_EQ(label.rect.right(), 1000);
        const platform::FittedText shown = platform::fitText(label.text, font, label.rect.width());
        testkit::expectShownAsItself(shown, label.text, label.rect.width(), 12);
        EXPECT_LE(QFontMetricsF(shown.font).horizontalAdvance(shown.text), 55) << label.text.toStdString();
    }
}

// Labels of large figures (a price of 1,000 and more on a narrow scale, in
// three decimals and more, the largest volume steps, a long name) are drawn
// whole, smaller where their rectangles are too narrow, or cut at their end:
// each reads as itself.
TEST_F(MinuteChartDrawing, LabelsOfLargeFiguresReadAsThemselves)
{
    // A price above 1000 on a narrow scale, a three-decimal fund above 10000, and a wide day near
    // 100000 with the largest volume step give the longest texts. A long company name is set on
    // every case.
    const struct Case {
        const char* name;
        state::SinHqInfo info;
        float low, high;
        int32_t volumeStep;
    } cases[] = {
        {"stock at 1745", ChartFixture::stock(1745), 1744.99f, 1745.01f, 400000000},
        {"fund at 12345.678", ChartFixture::stock(12345.678f, 0, 0, 3), 12345.677f, 12345.679f, 99999},
        {"stock at 99999.99 on a wide day", ChartFixture::stock(99999.99f), 50000, 150000, 2147483647 / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<state::Minute_Unit> points = ChartFixture::points(10, c.info.closeP, c.info.closeP, 100);
        points[3].now = c.low;
        points[6].now = c.high;
        state::SinHqInfo info = c.info;
        // A long name that has to be shrunk or cut to fit the name box.
        info.gpname = QStringLiteral("中国石油天然气股份有限公司");
        chart->showMinute(points, info);
        chart->setM_lVolStep(c.volumeStep);
        (void)grab();
        const DataZstComponent::Labels& labels = chart->lastLabels();
        for (const QList<ViewLabel>* axis : {&labels.time, &labels.volume, &labels.price, &labels.percent})
            for (const ViewLabel& label : *axis)
                testkit::expectShownAsItself(platform::fitText(label.text, platform::arial(12), label.rect.width()),
                                            label.text, label.rect.width(), 12);
        ASSERT_TRUE(labels.name.has_value());
        testkit::expectShownAsItself(platform::fitText(labels.name->text, platform::arial(14), labels.name->rect.width()),
                                    labels.name->text, labels.name->rect.width(), 14);
    }
}

// The four time labels stand 220 pixels apart from x = 40, each 50 × 17 and red. The name box is
// at (60, 560); the industry box follows it at x = 140.
TEST_F(MinuteChartDrawing, TimeLabelsNameAndIndustryStandAtTheirPlaces)
{
    QStringList industries;
    for (int i = 0; i < 52; ++i)
        industries << QStringLiteral("行业%1").arg(i);
    // Only the first and last entries are given real names, so finding them shows which index a
    // code picks.
    industries[0] = QStringLiteral("金融行业");
    industries[51] = QStringLiteral("非金属品");
    chart->setHyTitleArray(industries);

    state::SinHqInfo info = ChartFixture::stock(10);
    chart->showMinute(ChartFixture::points(10, 10, 10, 100), info);
    (void)grab();
    const DataZstComponent::Labels& labels = chart->lastLabels();
    ASSERT_EQ(labels.time.size(), 4);
    const QStringList times{"9:30", "10:30", "13:00", "14:00"};
    const int xs[] = {40, 260, 480, 700};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(labels.time[i].text, times[i]);
        EXPECT_EQ(labels.time[i].rect, QRectF(xs[i], 0, 50, 17));
        EXPECT_EQ(labels.time[i].colour, kRed);
    }
    ASSERT_TRUE(labels.name.has_value());
    EXPECT_EQ(labels.name->rect, QRectF(60, 560, 80, 40));

    struct Case {
        int16_t hy;
        bool index;
        const char* shown;  // nullptr: none
    };
    // J_hy counts from 1: 1 picks the first title and 52 the last. 0 and 53 give no industry
    // label, and neither does an index, even with J_hy 1.
    for (const Case& c : {Case{1, false, "金融行业"}, Case{52, false, "非金属品"}, Case{0, false, nullptr},
                          Case{53, false, nullptr}, Case{1, true, nullptr}}) {
        SCOPED_TRACE(c.hy);
        info.J_hy = c.hy;
        info.zsflag = c.index;
        chart->showMinute(ChartFixture::points(10, 10, 10, 100), info);
        (void)grab();
        const std::optional<ViewLabel>& industry = chart->lastLabels().industry;
        ASSERT_EQ(industry.has_value(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(industry->text, QString::fromUtf8(c.shown));
            EXPECT_EQ(industry->rect, QRectF(140, 560, 80, 40));
        }
    }
}

// Labels drawn under a German C locale and a German Qt locale must match those drawn before. The
// sixth price label, "10.06", keeps its point rather than a comma. Both locales are put back
// before the comparison, so a failure leaves none set.
TEST_F(MinuteChartDrawing, NumberTextsDoNotFollowTheLocale)
{
    chart->showMinute(ChartFixture::points(10, 10, 10, 100), ChartFixture::stock(10));
    chart->setM_dMaxPrice(10.3f);
    chart->setM_lVolStep(30000);
    (void)grab();
    const DataZstComponent::Labels before = chart->lastLabels();

    // setlocale's result is copied into a std::string before it is changed, and restored from that
    // copy.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const QLocale savedQt;
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    (void)grab();
    const DataZstComponent::Labels after = chart->lastLabels();
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(savedQt);
    EXPECT_EQ(texts(after.price), texts(before.price));
    EXPECT_EQ(texts(after.percent), texts(before.percent));
    EXPECT_EQ(texts(after.volume), texts(before.volume));
    EXPECT_EQ(after.price.value(5).text, QStringLiteral("10.06"));
}

} // namespace
