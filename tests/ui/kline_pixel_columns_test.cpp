// The K-line panes drawn by pixel column against the same chart drawn item by
// item, for windows of 2,800 and 28,000 bars and every indicator. Item by
// item, every mark is anti-aliased over its neighbours a third of a pixel
// away, so a pixel shows a blend of the colours of the bars around it; by
// column it shows the colour on top. Hence the bounds: every pixel either
// drawing inks lies within one pixel of ink in the other (nothing appears,
// vanishes or moves), and a pixel of a mark's full colour by column has a
// pixel tinted nearest to that colour item by item within two pixels, but for
// at most 4 % of the chart, where the blends of the volume pane's red and cyan
// bars tint nearest to another colour.
#include "Classes/kline/KLineScene.h"
#include "Classes/kline/calc/IndicatorTable.h"
#include "Classes/kline/calc/MovingAverages.h"
#include "platform/ui/Colours.h"
#include "tests/ui/kline_chart_support.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using uitest::KLineFixture;

constexpr int kChartHeight = 617;

// The scene painted on the panes' black.
QImage paintedOnBlack(const KLineScene& scene, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(platform::colours::Background);
    QPainter painter(&image);
    scene.paint(painter, kChartHeight);
    return image;
}

// The pixels that are not the panes' black, grown by one pixel each way.
std::vector<bool> inkWithin1(const QImage& image)
{
    const int w = image.width(), h = image.height();
    std::vector<bool> grown(size_t(w) * size_t(h), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (image.valid(x + dx, y + dy))
                            grown[size_t(y + dy) * size_t(w) + size_t(x + dx)] = true;
    return grown;
}

// Pixels the image draws with nothing drawn by the other within one pixel.
int strayInk(const QImage& image, const QImage& other)
{
    const std::vector<bool> near = inkWithin1(other);
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            stray += (image.pixel(x, y) & 0xffffff) != 0 && !near[size_t(y) * size_t(image.width()) + size_t(x)];
    return stray;
}

// The palette's colour nearest to the pixel.
QRgb nearestOf(QRgb p, const QList<QColor>& palette)
{
    QRgb best = 0;
    int bestDistance = INT_MAX;
    for (const QColor& c : palette) {
        const int dr = qRed(p) - c.red(), dg = qGreen(p) - c.green(), db = qBlue(p) - c.blue();
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = c.rgb();
        }
    }
    return best;
}

// Pixels of the image in one of the marks' colours with no pixel nearest to
// that colour among the palette in the other within two pixels.
int strayColour(const QImage& image, const QImage& other, const QList<QColor>& marks, const QList<QColor>& palette)
{
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (!marks.contains(QColor(p)))
                continue;
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                for (int dx = -2; dx <= 2 && !found; ++dx)
                    found = other.valid(x + dx, y + dy) && nearestOf(other.pixel(x + dx, y + dy), palette) == p;
            stray += !found;
        }
    return stray;
}

// Bars in the window, and the indicator.
struct KLineWholeWindow : KLineFixture, ::testing::TestWithParam<std::tuple<int, int>> {
    // The chart loaded with the bars and the indicator, the window on every bar, painted.
    void showWhole(const QList<state::Analyse_Unit>& bars, int zb)
    {
        load(bars);
        chart->setZbIndex(zb);
        chart->setM_LeftNum(0);
        chart->setM_DrawNum(int32_t(bars.size()));
        chart->calDataEx();
        chart->calIt();
        grab();
    }
};

using KLinePixelColumns = KLineWholeWindow;

TEST_P(KLinePixelColumns, DrawsWhereTheItemsDraw)
{
    const auto [count, zb] = GetParam();
    showWhole(uitest::generatedBars(count), zb);
    ASSERT_TRUE(chart->drawsByPixelColumn(1));
    KLineScene items;
    chart->drawScene(items, 0);
    const QImage itemByItem = paintedOnBlack(items, chart->size());
    const QImage byColumn = paintedOnBlack(chart->lastScene(), chart->size());
    EXPECT_EQ(strayInk(byColumn, itemByItem), 0);
    EXPECT_EQ(strayInk(itemByItem, byColumn), 0);
    namespace colours = platform::colours;
    const QList<QColor> marks = {colours::Up, colours::FallingBar, colours::Flat, colours::Green};
    const QList<QColor> palette =
        marks + QList<QColor>{colours::Yellow, colours::Purple, colours::Background, colours::ChartFrame};
    EXPECT_LE(strayColour(byColumn, itemByItem, marks, palette), byColumn.width() * byColumn.height() * 4 / 100);
    if (count == 2800 && zb == 0) {
        QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR));
        itemByItem.save(QStringLiteral(QELMAR_SCREENS_DIR "/kline-2800-bars-item-by-item.png"));
        byColumn.save(QStringLiteral(QELMAR_SCREENS_DIR "/kline-2800-bars-by-column.png"));
    }
}

// Only bars narrower than a device pixel are drawn by column; the others item
// by item, as the scene without columns has them.
TEST(KLinePixelColumnsChoice, BarsNarrowerThanADevicePixelAreDrawnByColumn)
{
    struct Case {
        int bars;
        qreal pixelRatio;
        bool byColumn;
    };
    const Case cases[] = {{280, 1, false}, {700, 1, false}, {800, 1, true}, {800, 2, false}, {2800, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bars << " bars at pixel ratio " << c.pixelRatio);
        KLineFixture f;
        f.load(uitest::generatedBars(c.bars));
        f.chart->setM_LeftNum(0);
        f.chart->setM_DrawNum(c.bars);
        f.chart->calDataEx();
        f.chart->calIt();
        EXPECT_EQ(f.chart->drawsByPixelColumn(c.pixelRatio), c.byColumn);
        if (c.pixelRatio != 1)
            continue;
        f.grab();
        KLineScene items;
        f.chart->drawScene(items, 0);
        EXPECT_EQ(f.chart->lastScene().items().size() == items.items().size(), !c.byColumn);
    }
}

// A live refresh of the newest bar redraws only the columns it can reach and
// takes the others from the scene and the image before: the scene and the
// chart's pixels are those of the whole scene drawn afresh, whether the
// ranges stay (a close a cent away, the columns taken) or move (a close far
// above every other).
using KLineNewestBarRedraw = KLineWholeWindow;

TEST_P(KLineNewestBarRedraw, GivesThePixelsOfTheWholeScene)
{
    const auto [count, zb] = GetParam();
    const QList<state::Analyse_Unit> bars = uitest::generatedBars(count);
    showWhole(bars, zb);
    ASSERT_TRUE(chart->drawsByPixelColumn(1));
    const state::Analyse_Unit newest = bars.last();
    struct Case {
        float close;
        bool columnsTaken;
    };
    for (const Case& c :
         {Case{newest.closep + 0.01f, true}, Case{newest.closep - 0.02f, true}, Case{newest.closep * 3, false}}) {
        SCOPED_TRACE(c.close);
        const int taken = chart->runCounts().newestBarScenes;
        state::SinHqInfo info =
            uitest::quote(QStringLiteral("浦发银行"), c.close, newest.amount, float(newest.volumn) / 100);
        chart->refreshAnalyse(info, newest.date, 10, 0);
        grab();
        EXPECT_EQ(chart->runCounts().newestBarScenes, taken + int(c.columnsTaken));
        KLineScene whole;
        chart->drawScene(whole, 1);
        const QImage wholeImage = paintedOnBlack(whole, chart->size());
        EXPECT_EQ(paintedOnBlack(chart->lastScene(), chart->size()), wholeImage);
        QImage own(chart->size(), QImage::Format_RGB32);
        chart->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_EQ(own, wholeImage);

        // The averages and the engine's records, renewed from the newest bar,
        // are the bits of runs over every bar.
        std::vector<klinecalc::CalcBar> calcBars;
        for (const state::Analyse_Unit& bar : chart->m_AnalyseData())
            calcBars.push_back({bar.openp, bar.highp, bar.lowp, bar.closep, bar.volumn, 0, 0, 0});
        klinecalc::calMA(calcBars, chart->m_ReadNum());
        for (qsizetype i = 0; i < chart->m_AnalyseData().size(); ++i) {
            const state::Analyse_Unit& bar = chart->m_AnalyseData().at(i);
            ASSERT_EQ(bar.maFive, calcBars[size_t(i)].maFive) << i;
            ASSERT_EQ(bar.maTen, calcBars[size_t(i)].maTen) << i;
            ASSERT_EQ(bar.maTwn, calcBars[size_t(i)].maTwn) << i;
        }
        const std::vector<klinecalc::zb_Unit> records = chart->m_ZbData();
        const std::vector<std::string> directions = chart->positionArray();
        chart->calVol();
        chart->calZB();
        ASSERT_EQ(records.size(), chart->m_ZbData().size());
        for (size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(std::memcmp(&records[i], &chart->m_ZbData()[i], sizeof(klinecalc::zb_Unit)), 0) << i;
        EXPECT_EQ(directions, chart->positionArray());
    }
}

INSTANTIATE_TEST_SUITE_P(WindowsAndIndicators, KLineNewestBarRedraw,
                         ::testing::Combine(::testing::Values(2800, 28000), ::testing::Values(0, 2, 18, 20)));

INSTANTIATE_TEST_SUITE_P(WindowsAndIndicators, KLinePixelColumns,
                         ::testing::Combine(::testing::Values(2800, 28000),
                                            ::testing::Range(0, klinecalc::kIndicatorCount)));

} // namespace
