// The watch-list operations of the main view over a store whose file is kept
// in memory.
#include "tests/ui/main_view_support.h"

#include <gtest/gtest.h>

namespace {

using uitest::MainViewFixture;

// The store's call log is cleared after the view is built, so the single saveData counted belongs
// to these adds. The entry kept in the file is the market number followed by the code: market 1
// and "600000" give "1600000". A second add of the same pair answers false without saving, and a
// negative market is turned down.
TEST(MainViewWatchList, AddingTwiceAnswersNoTheSecondTimeAndSavesOnce)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.store->calls.clear();
    EXPECT_TRUE(view.addStock(QStringLiteral("600000"), 1));
    EXPECT_FALSE(view.addStock(QStringLiteral("600000"), 1));
    EXPECT_EQ(f.store->count(QStringLiteral("saveData")), 1);
    EXPECT_EQ(f.store->file, QStringList{QStringLiteral("1600000")});
    EXPECT_TRUE(view.stockIsIn(QStringLiteral("600000"), 1));
    EXPECT_FALSE(view.addStock(QStringLiteral("600001"), -1));
}

// An entry of market 3 is stored with a "#" between market and code, as "3#430001". Deleting it
// drops only that entry, and a second delete finds nothing and answers false. Setting both the
// file and the list makes the store's two copies agree before any call.
TEST(MainViewWatchList, DeletingFindsTheEntryOfAHighMarketAndReadsKeepTheFile)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.store->file = {QStringLiteral("1600000"), QStringLiteral("3#430001"), QStringLiteral("0000001")};
    f.store->list = f.store->file;
    EXPECT_TRUE(view.deleteStock(QStringLiteral("430001"), 3));
    EXPECT_EQ(f.store->file, (QStringList{QStringLiteral("1600000"), QStringLiteral("0000001")}));
    EXPECT_FALSE(view.deleteStock(QStringLiteral("430001"), 3));

    // What another screen wrote to the file shows in the next read.
    f.store->file.append(QStringLiteral("1601318"));
    f.store->calls.clear();
    // The entries read from the file are joined in file order without separators: "1600000" +
    // "0000001" + "1601318". Only one readData is counted for the call.
    EXPECT_EQ(view.getCurrStock(), QStringLiteral("160000000000011601318"));
    EXPECT_EQ(f.store->count(QStringLiteral("readData")), 1);
    // Both of these come back in file order: the second entry, then the third, which is the one
    // appended above.
    EXPECT_EQ(view.getCurrStock2(1, 1), QStringLiteral("0000001"));
    EXPECT_EQ(view.getStockCode(1, 2, 1), QStringLiteral("1601318"));
    EXPECT_EQ(view.GetZxgNum(), 3);
    f.store->file.removeLast();
    // The count follows the file after its last entry is dropped: 2 where it was 3 before.
    EXPECT_EQ(view.GetZxgNum2(), 2);
}

// With saveFails set, both an add and a delete answer false, and the store's list still holds the
// single entry that is in the file.
TEST(MainViewWatchList, AFailedSaveAnswersNoAndTheListIsReadBack)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.store->file = {QStringLiteral("1600000")};
    f.store->list = f.store->file;
    f.store->saveFails = true;
    EXPECT_FALSE(view.addStock(QStringLiteral("000001"), 0));
    EXPECT_EQ(f.store->list, QStringList{QStringLiteral("1600000")});
    EXPECT_FALSE(view.deleteStock(QStringLiteral("600000"), 1));
    EXPECT_EQ(f.store->list, QStringList{QStringLiteral("1600000")});
}

// The grid's log is cleared after the dispatch, so only calls caused by the refresh are compared:
// exactly one refreshTheData, with a refresh still pending afterwards.
TEST(MainViewWatchList, RefreshingTheWatchListRefreshesTheGridAndLeavesOneRunPending)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004, 100, 0);
    f.grid->calls.clear();
    view.refreshZxgData();
    EXPECT_EQ(f.grid->calls, QStringList{QStringLiteral("refreshTheData")});
    EXPECT_TRUE(view.refreshPending());
}

} // namespace
