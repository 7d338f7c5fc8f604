// The tick table: rows that fit, cell texts, colours and alignment, its own
// copy of the rows, and the hooks.
#include "Classes/views/DataTickComponent.h"
#include "Classes/views/TickDelegate.h"
#include "tests/ui/price_colours.h"
#include "tests/ui/stock_parts_support.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using uitest::kRed;
using uitest::kGreen;
using uitest::kWhite;
using uitest::kYellow;

// A fixture builds a DataTickComponent sized 210 by 351 inside the fixture's parent and the hub,
// and each test feeds it ticks through show(), which sets the index flag, closep and dataPre
// before showTable. The tests then read the rows back through the table view's model and check the
// cell colours, the alignment and pixels of a grab. Because show() sets all three values on every
// call, each call stands alone and earlier calls leave nothing behind. The table keeps its own
// copy of the rows, and a delegate can be hooked in to take a double tap.
struct TickTable : uitest::PartsFixture, ::testing::Test {
    TickTable()
    {
        parent.resize(210, 351);
        table = new DataTickComponent(QRectF(0, 0, 210, 351), &hub, &parent);
    }
    // The base fixture's parent is destroyed after this destructor runs, so the table goes first.
    ~TickTable() override { delete table; }

    // Builds one tick from its minute of the day, price, volume and the side flag that the table
    // reads.
    static state::TickInfo tick(int minute, float price, int32_t volume, int32_t flag)
    {
        state::TickInfo t;
        t.minute = minute;
        t.nowPrice = price;
        t.nowVol = volume;
        t.inOutFlag = flag;
        return t;
    }
    void show(const QList<state::TickInfo>& ticks, bool index = false, int dataPre = 2, float closep = 10)
    {
        table->setZsFlag(index);
        table->setClosep(closep);
        table->setDataPre(dataPre);
        table->showTable(ticks);
    }
    // Reads a cell's display text from the model, so it checks what the table hands to its view
    // rather than what it paints.
    QString shown(int row, int column) const
    {
        const QAbstractItemModel* model = table->myTableView()->model();
        return model->data(model->index(row, column)).toString();
    }

    DataTickComponent* table = nullptr;
};

struct RecordingTickDelegate : TickDelegate {
    void showFullTick() override { ++calls; }
    int calls = 0;
};

TEST_F(TickTable, TheRowsThatFitFollowTheHeight)
{
    EXPECT_EQ(table->showNum(), 16);
    // Heights and expected row counts: 41 and 22 both give one row, and so does 0, so at least one
    // row is always counted; 351 gives back the 16 seen at construction.
    for (const auto& [height, rows] : QList<std::pair<qreal, int>>{{41, 1}, {22, 1}, {102, 4}, {0, 1}, {351, 16}}) {
        table->setFrame(QRectF(0, 0, 210, height));
        EXPECT_EQ(table->showNum(), rows) << height;
    }
}

TEST_F(TickTable, StockRowsShowTimePriceVolumeAndSide)
{
    // Minute 605 is 10 h 05 m and 540 is 9 h 00 m. Flags 0, 1 and 2 give B, S and nothing, and
    // red, green and white in both the flag and the price columns.
    show({tick(605, 10.5f, 123, 0), tick(540, 9.5f, 7, 1), tick(570, 10.0f, 8, 2)});
    EXPECT_EQ(table->myTableView()->model()->rowCount(), 3);
    EXPECT_EQ(shown(0, DataTickComponent::Time), "10:05");
    EXPECT_EQ(shown(1, DataTickComponent::Time), "09:00");
    EXPECT_EQ(shown(0, DataTickComponent::Price), "10.50");
    EXPECT_EQ(shown(0, DataTickComponent::Vol), "123");
    EXPECT_EQ(shown(0, DataTickComponent::Flag), "B");
    EXPECT_EQ(shown(1, DataTickComponent::Flag), "S");
    EXPECT_EQ(shown(2, DataTickComponent::Flag), "");
    EXPECT_EQ(table->cellColour(0, DataTickComponent::Flag), kRed);
    EXPECT_EQ(table->cellColour(1, DataTickComponent::Flag), kGreen);
    EXPECT_EQ(table->cellColour(2, DataTickComponent::Flag), kWhite);
    EXPECT_EQ(table->cellColour(0, DataTickComponent::Price), kRed);
    EXPECT_EQ(table->cellColour(1, DataTickComponent::Price), kGreen);
    EXPECT_EQ(table->cellColour(2, DataTickComponent::Price), kWhite);
    EXPECT_EQ(table->cellColour(0, DataTickComponent::Vol), kYellow);
    EXPECT_TRUE(table->cellAlignment(DataTickComponent::Price) & Qt::AlignHCenter);
    EXPECT_TRUE(table->cellAlignment(DataTickComponent::Vol) & Qt::AlignRight);

    // With dataPre 3 the price shows three decimals, so 1.2345f rounds to "1.235".
    show({tick(605, 1.2345f, 1, 0)}, false, 3);
    EXPECT_EQ(shown(0, DataTickComponent::Price), "1.235");
}

// A tick volume of nine digits is wider than its cell at the table's size:
// the cell shows it as a fitted field would, never its right end alone.
TEST_F(TickTable, AHugeTickVolumeShowsWholeSmallerOrRoundedNeverItsRightEndAlone)
{
    // The last volume is the largest int32_t value, the widest number this field can hold.
    show({tick(605, 10.5f, 123456789, 0), tick(606, 10.4f, 999999999, 1), tick(607, 10.5f, 2147483647, 0)});
    EXPECT_EQ(shown(0, DataTickComponent::Vol), "123456789");
    const QImage shot = table->grab().toImage();
    const QTableView& view = *table->myTableView();
    for (const int row : {0, 1, 2})
        uitest::expectCellShowsItsTextFitted(shot, *table, view, view.model()->index(row, DataTickComponent::Vol));
    // The folder is created first, because QImage::save fails when the directory is missing.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(shot.save(QStringLiteral(QELMAR_SCREENS_DIR "/tick-table-huge-volumes.png")));
}

TEST_F(TickTable, IndexVolumesAreScaledAndCarryNoSide)
{
    const QList<std::pair<int32_t, QString>> cases = {
        {100, "10000"}, {101, "1万"}, {2500000, "2.5亿"}, {1000000, "1.0亿"}, {5, "500"}};
    // Each volume is scaled by 100 before it is shown: 100 gives 10000, and 101 gives 10100, which
    // shows as "1万". 2500000 and 1000000 reach the 亿 unit, with one decimal.
    for (const auto& [volume, text] : cases) {
        show({tick(605, 3000, volume, 0)}, true);
        EXPECT_EQ(shown(0, DataTickComponent::Vol), text) << volume;
        EXPECT_EQ(shown(0, DataTickComponent::Flag), "");
    }
}

TEST_F(TickTable, TheTableKeepsItsOwnRowsAndEmptiesThemWhenCleared)
{
    EXPECT_EQ(table->myTableView()->model()->rowCount(), 0) << "no rows before any data";
    QList<state::TickInfo> ticks = {tick(605, 10.5f, 123, 0), tick(606, 10.6f, 5, 1)};
    show(ticks);
    // Changing the caller's list after show() must not reach the table, which still shows 123 and
    // two rows.
    ticks[0].nowVol = 999;
    ticks.append(tick(607, 10.7f, 1, 0));
    EXPECT_EQ(shown(0, DataTickComponent::Vol), "123");
    EXPECT_EQ(table->myTableView()->model()->rowCount(), 2);

    // With the flag off, a reload keeps the row count but leaves every column of the second row
    // empty.
    table->setShowFlag(false);
    table->reloadTable();
    EXPECT_EQ(table->myTableView()->model()->rowCount(), 2);
    for (int column = 0; column < DataTickComponent::ColumnCount; ++column)
        EXPECT_EQ(shown(1, column), "") << column;
}

TEST_F(TickTable, AClickGivesTheFocusBackAndADoubleTapAsksTheDelegate)
{
    ASSERT_TRUE(uitest::showActive(parent));
    show({tick(605, 10.5f, 123, 0)});
    // The click must hand focus back to the parent rather than keep it in the table view.
    parent.clearFocus();
    uitest::click(table->myTableView()->viewport(), QPointF(20, 10));
    EXPECT_EQ(QApplication::focusWidget(), &parent);

    // tapCount stays 0 both with and without a delegate, and only the delegate's showFullTick is
    // called, exactly once.
    table->doubleTap();
    EXPECT_EQ(table->tapCount(), 0) << "without a delegate nothing more happens";
    RecordingTickDelegate delegate;
    table->setMyDelegate(&delegate);
    table->doubleTap();
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(table->tapCount(), 0);
}

TEST_F(TickTable, ARedLineRunsAlongTheBottom)
{
    show({tick(605, 10.5f, 123, 0)});
    const QImage image = grab(table);
    EXPECT_TRUE(uitest::colourNear(image, 100, 0, kRed));
    EXPECT_FALSE(uitest::colourNear(image, 100, 200, kRed));
}

} // namespace
