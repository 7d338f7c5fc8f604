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
#include "platform/ui/Colours.h"
#include "tests/ui/kline_chart_support.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <climits>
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
struct KLinePixelColumns : KLineFixture, ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(KLinePixelColumns, DrawsWhereTheItemsDraw)
{
    const auto [count, zb] = GetParam();
    load(uitest::generatedBars(count));
    chart->setZbIndex(zb);
    chart->setM_LeftNum(0);
    chart->setM_DrawNum(count);
    chart->calDataEx();
    chart->calIt();
    grab();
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

INSTANTIATE_TEST_SUITE_P(WindowsAndIndicators, KLinePixelColumns,
                         ::testing::Combine(::testing::Values(2800, 28000),
                                            ::testing::Range(0, klinecalc::kIndicatorCount)));

} // namespace
