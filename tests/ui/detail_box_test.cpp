// The minute detail box's drawing: titles, values, colours and places, and
// its frame for a stock and an index.
#include "Classes/views/DataDetailComponent.h"
#include "tests/ui/price_colours.h"
#include "tests/ui/stock_parts_support.h"

#include <gtest/gtest.h>

namespace {

using uitest::kRed;
using uitest::kGreen;
using uitest::kWhite;
using uitest::kYellow;

struct DetailBox : ::testing::Test {
    // The widget is sized to its 60 by 280 frame, so grabs cover exactly that frame.
    DetailBox() { box.resize(60, 280); }

    static state::Minute_Unit point(float now, float average, int32_t nowvol)
    {
        state::Minute_Unit p;
        // Minute 605 shows as 10:05, since 605 = 10 × 60 + 5.
        p.minute = 605;
        p.now = now;
        p.average = average;
        p.nowvol = nowvol;
        return p;
    }
    // The values of the last paint, after the titles.
    QList<ViewLabel> values(const state::Minute_Unit& p, bool index = false, float closep = 9)
    {
        // Shows the point with two decimals, grabs it so it paints, then skips the leading titles:
        // seven for a stock, six for an index.
        box.showDetail(p, index, 2, closep);
        image = box.grab().toImage();
        const QList<ViewLabel>& all = box.lastLabels();
        return all.mid(index ? 6 : 7);
    }
    QStringList titles() const
    {
        QStringList list;
        for (const ViewLabel& l : box.lastLabels())
            if (l.rect.width() == 60)
                list << l.text;
        return list;
    }

    DataDetailComponent box{QRectF(0, 0, 60, 280)};
    QImage image;
};

TEST_F(DetailBox, AStockPointShowsItsValuesUnderTheirTitles)
{
    // With close 9 and price 9.5, the change is 0.50 and 0.5 / 9 gives 5.56%. Amount 9500.0
    // matches 10 × 100 × 9.5, and volume 100 gives 95000, shown as 9.5万.
    const QList<ViewLabel> v = values(point(9.5f, 9.4f, 10));
    EXPECT_EQ(titles(), QStringList({"时间", "价位", "均价", "涨跌", "涨幅", "成交量", "成交额"}));
    const QList<ViewLabel> expected = {
        {"10:05", kWhite, QRectF(1, 240, 57, 20)}, {"9.40", kRed, QRectF(1, 160, 57, 20)},
        {"9.50", kRed, QRectF(1, 200, 57, 20)},    {"0.50", kRed, QRectF(1, 120, 57, 20)},
        {"5.56%", kRed, QRectF(1, 80, 57, 20)},    {"10", kYellow, QRectF(1, 40, 57, 20)},
        {"9500.0", kYellow, QRectF(1, 0, 57, 20)}};
    EXPECT_EQ(v, expected);
    EXPECT_EQ(box.lastFrameRect(), QRectF(0, 0, 59, 279));
    EXPECT_TRUE(uitest::colourNear(image, 30, 0, kRed));
    EXPECT_TRUE(uitest::colourNear(image, 3, 10, platform::colours::Background, 0));

    EXPECT_EQ(values(point(9.5f, 9.4f, 100)).last().text, "9.5万");
}

TEST_F(DetailBox, ColoursFollowTheCloseAndTheAverageKeepsItsOwn)
{
    // A price equal to the close paints price, change and percent white, and a lower price paints
    // them green. The average, 9.4, stays red both times.
    QList<ViewLabel> v = values(point(9.0f, 9.4f, 10));
    EXPECT_EQ(v.at(2).colour, kWhite);
    EXPECT_EQ(v.at(3).colour, kWhite);
    EXPECT_EQ(v.at(4).colour, kWhite);
    EXPECT_EQ(v.at(1).colour, kRed);

    v = values(point(8.5f, 9.4f, 10));
    EXPECT_EQ(v.at(2).colour, kGreen);
    EXPECT_EQ(v.at(3).colour, kGreen);
    EXPECT_EQ(v.at(4).colour, kGreen);
    EXPECT_EQ(v.at(1).colour, kRed);

    box.showDetail(point(9.5f, 9.4f, 10), false, 3, 9.0f);
    box.grab();
    // Three decimals give 5.556%; index 7 + 4 skips the seven titles to reach the percent label.
    EXPECT_EQ(box.lastLabels().at(7 + 4).text, "5.556%");
}

TEST_F(DetailBox, AnIndexPointHasNoVolumePairAndAShorterFrame)
{
    const QList<ViewLabel> v = values(point(3000, 3000, 250000), true, 3000);
    EXPECT_EQ(titles(), QStringList({"时间", "价位", "均价", "涨跌", "涨幅", "成交额"}));
    EXPECT_EQ(v.last(), (ViewLabel{"2500万", kYellow, QRectF(1, 40, 57, 20)}));
    // Without the volume pair, the frame starts one 40-high slot higher, at y 40, and the red
    // border moves with it.
    EXPECT_EQ(box.lastFrameRect(), QRectF(0, 40, 59, 239));
    EXPECT_TRUE(uitest::colourNear(image, 30, 40, kRed));
    EXPECT_FALSE(uitest::colourNear(image, 30, 0, kRed));
    EXPECT_TRUE(uitest::colourNear(image, 30, 10, platform::colours::Background, 0));
}

TEST_F(DetailBox, BeforeAPointOnlyFrameAndTitlesAreDrawn)
{
    // Before any point, only the seven stock titles are labelled and the red frame is drawn.
    image = box.grab().toImage();
    EXPECT_EQ(box.lastLabels().size(), 7);
    EXPECT_TRUE(uitest::colourNear(image, 30, 279, kRed));
}

} // namespace
