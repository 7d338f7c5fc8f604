// The quote grid's commands: keys, wheel, clicks, the context menu, the
// domain selector and buttons, and the watch-list commands with their alerts.
#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"
#include "Classes/views/EuTableView.h"
#include "tests/ui/grid_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using uitest::GridFixture;

platform::KeyPress gridKey(uint16_t code, bool command = false)
{
    platform::KeyPress press;
    press.keyCode = code;
    press.command = command;
    return press;
}

// A grid of 20 rows per page on hqsim's first page of domain 6, or on a
// watch-list page when entries are given.
struct CommandFixture : GridFixture {
    explicit CommandFixture(const QStringList& entries = {})
    {
        if (!entries.isEmpty())
            watchList(entries);
        makeGrid();
        grid->setFrame(QRectF(0, 0, 800, 600));
        if (!entries.isEmpty())
            grid->getTheData(100, 0);
        settle();
        main.clearCalls();
    }
    QString lastOpen() const
    {
        for (qsizetype i = main.calls().size() - 1; i >= 0; --i)
            if (main.calls().at(i).startsWith(QLatin1String("getHQProcess")))
                return main.calls().at(i);
        return {};
    }
    const state::SinHqInfo& row(int r) const { return grid->gridArray().at(r); }
    QString opened(int r, int typeID) const
    {
        return QStringLiteral("getHQProcess \"%1\" %2 %3 -1 -1").arg(row(r).gpcode).arg(row(r).setcode).arg(typeID);
    }
};

TEST(QuoteGridCommands, PagingKeys)
{
    struct Case {
        platform::KeyPress press;
        int startAfter;  // from the second page
    };
    const QList<Case> cases = {
        {gridKey(platform::keycode::BracketRight), 40}, {gridKey(platform::keycode::PageDown), 40},
        {gridKey(platform::keycode::Down, true), 40},   {gridKey(platform::keycode::BracketLeft), 0},
        {gridKey(platform::keycode::PageUp), 0},        {gridKey(platform::keycode::Up, true), 0},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.grid->showNextPage();
        f.settle();
        ASSERT_EQ(f.grid->gridInfo().startxh, 20);
        f.grid->dealKeyBoardEvent(c.press);
        f.settle();
        EXPECT_EQ(f.pageRequests().last().startxh, c.startAfter) << c.press.keyCode;
    }
}

TEST(QuoteGridCommands, ArrowsMoveTheSelectionWithinThePage)
{
    CommandFixture f;
    ASSERT_EQ(f.grid->shownRows(), 20);
    f.grid->singleClick(19);
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Down));
    EXPECT_EQ(f.grid->selectIndex(), 0);
    EXPECT_EQ(f.grid->gpcode(), f.row(0).gpcode);
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Up));
    EXPECT_EQ(f.grid->selectIndex(), 19);
    EXPECT_EQ(f.grid->gpcode(), f.row(19).gpcode);
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Up));
    EXPECT_EQ(f.grid->selectIndex(), 18);
    EXPECT_EQ(f.grid->gridInfo().startxh, 0) << "moving never turns a page";
}

TEST(QuoteGridCommands, ReturnAndF5OpenTheSelectedRow)
{
    for (uint16_t code : {platform::keycode::Return, platform::keycode::F5}) {
        CommandFixture f;
        f.grid->singleClick(3);
        f.grid->dealKeyBoardEvent(gridKey(code));
        EXPECT_EQ(f.lastOpen(), f.opened(3, 6001)) << code;
    }
}

TEST(QuoteGridCommands, RowCommandsOnAnEmptyPageDoNothing)
{
    CommandFixture f;
    f.grid->keepRoutedAnswers = true;
    f.grid->getTheData(-1, -1);
    f.settle();
    ASSERT_EQ(f.grid->shownRows(), 0);
    for (const platform::KeyPress& press : {gridKey(platform::keycode::Return), gridKey(platform::keycode::Delete),
                                            gridKey(platform::keycode::Z, true)})
        f.grid->dealKeyBoardEvent(press);
    EXPECT_TRUE(f.main.calls().filter(QStringLiteral("getHQProcess")).isEmpty());
    EXPECT_TRUE(f.main.calls().filter(QStringLiteral("Stock")).isEmpty());
    EXPECT_TRUE(f.app.alerts.alerts().isEmpty());

    // Delete outside the watch list does nothing on a full page either.
    CommandFixture full;
    full.grid->dealKeyBoardEvent(gridKey(platform::keycode::Delete));
    full.grid->dealKeyBoardEvent(gridKey(platform::keycode::Backspace));
    EXPECT_TRUE(full.app.alerts.alerts().isEmpty());
}

void wheel(EuTableView* table, int delta)
{
    QWheelEvent event(QPointF(20, 40), table->viewport()->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &event);
}

TEST(QuoteGridCommands, TheWheelTurnsPagesBeyondHalfANotch)
{
    CommandFixture f;
    f.grid->showNextPage();
    f.settle();
    const qsizetype before = f.pageRequests().size();
    wheel(f.grid->tableView(), 36);
    f.settle();
    EXPECT_EQ(f.pageRequests().size(), before);
    wheel(f.grid->tableView(), 72);
    f.settle();
    EXPECT_EQ(f.pageRequests().last().startxh, 40);
    wheel(f.grid->fixTableView(), -72);
    f.settle();
    EXPECT_EQ(f.pageRequests().last().startxh, 20);
    EXPECT_FALSE(f.grid->tableView()->m_bbusy());
}

TEST(QuoteGridCommands, ClicksSelectAndDoubleClicksOpen)
{
    CommandFixture f;
    ASSERT_TRUE(uitest::showActive(f.window));
    EuTableView* table = f.grid->tableView();
    const QPoint row4 = table->visualRect(table->model()->index(4, 5)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row4);
    EXPECT_EQ(f.grid->selectIndex(), 4);
    EXPECT_EQ(f.grid->gpcode(), f.row(4).gpcode);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row4);
    EXPECT_EQ(f.lastOpen(), f.opened(4, 6001));

    f.main.clearCalls();
    f.grid->keepRoutedAnswers = true;
    f.grid->deliver(4604, f.grid->currentRequest(), uitest::pageAnswer(uitest::records(3), 3));
    const QPoint below(row4.x(), table->visualRect(table->model()->index(2, 5)).bottom() + 40);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(f.grid->selectIndex(), 0);
    EXPECT_TRUE(f.lastOpen().isEmpty());
}

QStringList menuTitles(const QMenu* menu)
{
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

void trigger(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions())
        if (action->text() == title)
            action->trigger();
    menu->hide();
}

TEST(QuoteGridCommands, TheContextMenuActsOnTheRowUnderThePointer)
{
    CommandFixture f;
    QMenu* menu = f.grid->contextMenu();
    const QStringList common = {QStringLiteral("打开\t\tF5"), QStringLiteral("基本资料"), QStringLiteral("-"),
                                QStringLiteral("上一页\t\t["), QStringLiteral("下一页\t\t]"), QStringLiteral("-")};
    EXPECT_EQ(menuTitles(menu), common + QStringList{QStringLiteral("加入自选\tCtrl+Z")});

    EuTableView* table = f.grid->fixTableView();
    f.grid->openRightMenu(table, table->visualRect(table->model()->index(6, 1)).center());
    trigger(menu, QStringLiteral("基本资料"));
    EXPECT_EQ(f.lastOpen(), f.opened(6, 6006));
    EXPECT_EQ(f.grid->selectIndex(), 6);

    f.main.clearCalls();
    f.grid->openRightMenu(table, QPoint(20, 590));
    for (const QString& title : common)
        trigger(menu, title);
    EXPECT_TRUE(f.main.calls().isEmpty());
    EXPECT_EQ(f.grid->gridInfo().startxh, 0);

    f.grid->getTheData(100, 0);
    EXPECT_EQ(menuTitles(menu), common + QStringList{QStringLiteral("删除自选\tDel")});
}

TEST(QuoteGridCommands, TheDomainControlsAskTheMainViewForTheGrid)
{
    CommandFixture f;
    QPushButton* watchList = f.grid->domainButtons()[4];
    ASSERT_EQ(watchList->text(), QStringLiteral("自选"));
    watchList->click();
    EXPECT_EQ(f.lastOpen(), QStringLiteral("getHQProcess \"\" 1 6004 100 0"));
    EXPECT_TRUE(watchList->isChecked());
    emit f.grid->sortButton()->activated(11);
    EXPECT_EQ(f.lastOpen(), QStringLiteral("getHQProcess \"\" 1 6004 11 -1"));
    EXPECT_FALSE(watchList->isChecked());
}

// The grid on a page whose first row is 600000 浦发银行.
struct PufaFixture : CommandFixture {
    explicit PufaFixture(const QStringList& entries = {}) : CommandFixture(entries)
    {
        grid->keepRoutedAnswers = true;
        grid->deliver(entries.isEmpty() ? 4604 : 4603, grid->currentRequest(),
                      entries.isEmpty()
                          ? uitest::pageAnswer({uitest::quoteRecord(1, "600000", QStringLiteral("浦发银行"))}, 1)
                          : uitest::listAnswer({uitest::quoteRecord(1, "600000", QStringLiteral("浦发银行"))}));
    }
    QStringList texts() const
    {
        QStringList shown;
        for (const platform::Alert& alert : app.alerts.alerts())
            shown << alert.text;
        return shown;
    }
};

TEST(QuoteGridWatchList, CtrlZAddsTheSelectedRowOnce)
{
    PufaFixture f;
    f.app.alerts.expect(1);
    f.app.alerts.expect(1);
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Z, true));
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Z, true));
    EXPECT_EQ(f.texts(), QStringList({QStringLiteral("浦发银行(600000)已成功加入自选股"),
                                      QStringLiteral("浦发银行(600000)已存在自选股中")}));
    EXPECT_EQ(f.app.alerts.alerts().first().title, QStringLiteral("提示"));
    EXPECT_TRUE(f.main.stockIsIn(QStringLiteral("600000"), 1));
    EXPECT_EQ(f.grid->colour(0, 2), QColor(2, 226, 244));
}

TEST(QuoteGridWatchList, DeleteAsksFirstAndAsksForThePageAgain)
{
    PufaFixture f({QStringLiteral("1600000"), QStringLiteral("1600004")});
    f.app.alerts.expect(0);
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Backspace));
    ASSERT_EQ(f.app.alerts.alerts().size(), 1);
    EXPECT_EQ(f.app.alerts.alerts().first().text, QStringLiteral("是否删除自选股浦发银行(600000)"));
    EXPECT_EQ(f.app.alerts.alerts().first().buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(f.main.store.nCount(), 2);

    f.app.alerts.clear();
    f.app.alerts.expect(1);
    f.app.alerts.expect(1);
    const qsizetype before = f.listRequests().size();
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Delete));
    EXPECT_EQ(f.texts(), QStringList({QStringLiteral("是否删除自选股浦发银行(600000)"),
                                      QStringLiteral("自选股浦发银行(600000)已成功删除")}));
    EXPECT_FALSE(f.main.stockIsIn(QStringLiteral("600000"), 1));
    f.settle();
    ASSERT_EQ(f.listRequests().size(), before + 1);
    EXPECT_EQ(f.listRequests().last().codes, QStringLiteral("1600004"));
    EXPECT_EQ(f.grid->gridInfo().startxh, 0);
}

// A page of three rows, shown again in another order by a refresh between a
// context menu's opening and its choice.
struct ResortFixture : CommandFixture {
    ResortFixture()
    {
        grid->keepRoutedAnswers = true;
        show(rows);
    }
    void show(const QList<QByteArray>& page)
    {
        grid->deliver(4604, grid->currentRequest(), uitest::pageAnswer(page, int16_t(page.size())));
    }
    void openMenuOn(int row)
    {
        EuTableView* table = grid->fixTableView();
        grid->openRightMenu(table, table->visualRect(table->model()->index(row, 1)).center());
        grid->contextMenu()->hide();
    }
    const QList<QByteArray> rows = {uitest::quoteRecord(1, "600000", QStringLiteral("浦发银行")),
                                    uitest::quoteRecord(0, "002142", QStringLiteral("宁波银行")),
                                    uitest::quoteRecord(1, "600061", QStringLiteral("国投资本"))};
};

TEST(QuoteGridCommands, AContextMenuChoiceActsOnTheSecurityItWasOpenedOnAfterARefreshResorts)
{
    struct Case {
        const char* title;
        const char* call;
        int alerts;
    };
    const QList<Case> cases = {
        {"打开\t\tF5", "getHQProcess \"002142\" 0 6001 -1 -1", 0},
        {"基本资料", "getHQProcess \"002142\" 0 6006 -1 -1", 0},
        {"加入自选\tCtrl+Z", "addStock \"002142\" 0", 1},
    };
    for (const Case& c : cases) {
        ResortFixture f;
        f.openMenuOn(1);
        f.show({f.rows[2], f.rows[0], f.rows[1]});
        ASSERT_EQ(f.row(1).gpcode, QStringLiteral("600000"));
        f.main.clearCalls();
        for (int i = 0; i < c.alerts; ++i)
            f.app.alerts.expect(1);
        trigger(f.grid->contextMenu(), QString::fromUtf8(c.title));
        EXPECT_TRUE(f.main.calls().filter(QStringLiteral("600000")).isEmpty()) << c.title;
        EXPECT_TRUE(f.main.calls().contains(QString::fromUtf8(c.call))) << c.title;
        EXPECT_EQ(f.grid->selectIndex(), 2) << "selected where it is now: " << c.title;
    }

    // Gone from the page, it is still the one acted on; the selection stays.
    ResortFixture f;
    f.grid->singleClick(0);
    f.openMenuOn(1);
    f.show({f.rows[0], f.rows[2]});
    f.main.clearCalls();
    trigger(f.grid->contextMenu(), QStringLiteral("基本资料"));
    EXPECT_EQ(f.lastOpen(), QStringLiteral("getHQProcess \"002142\" 0 6006 -1 -1"));
    EXPECT_EQ(f.grid->selectIndex(), 0);
}

TEST(QuoteGridWatchList, DeleteFromTheContextMenuDeletesTheSecurityItWasOpenedOn)
{
    PufaFixture f({QStringLiteral("1600000"), QStringLiteral("1600004")});
    f.grid->deliver(4603, f.grid->currentRequest(),
                    uitest::listAnswer({uitest::quoteRecord(1, "600000", QStringLiteral("浦发银行")),
                                        uitest::quoteRecord(1, "600004", QStringLiteral("白云机场"))}));
    EuTableView* table = f.grid->fixTableView();
    f.grid->openRightMenu(table, table->visualRect(table->model()->index(1, 1)).center());
    f.grid->contextMenu()->hide();
    f.grid->deliver(4603, f.grid->currentRequest(),
                    uitest::listAnswer({uitest::quoteRecord(1, "600004", QStringLiteral("白云机场")),
                                        uitest::quoteRecord(1, "600000", QStringLiteral("浦发银行"))}));
    f.app.alerts.expect(1);
    f.app.alerts.expect(1);
    trigger(f.grid->contextMenu(), QStringLiteral("删除自选\tDel"));
    EXPECT_EQ(f.texts(), QStringList({QStringLiteral("是否删除自选股白云机场(600004)"),
                                      QStringLiteral("自选股白云机场(600004)已成功删除")}));
    EXPECT_TRUE(f.main.stockIsIn(QStringLiteral("600000"), 1));
    EXPECT_FALSE(f.main.stockIsIn(QStringLiteral("600004"), 1));
}

TEST(QuoteGridWatchList, ARefusedDeletionSaysSo)
{
    PufaFixture f({QStringLiteral("1600000")});
    f.main.refuseDelete = true;
    f.app.alerts.expect(1);
    f.app.alerts.expect(1);
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Delete));
    EXPECT_EQ(f.texts().last(), QStringLiteral("自选股浦发银行(600000)删除失败"));
}

TEST(QuoteGridWatchList, ARowWithoutCodeIsDeletedThroughItsEntry)
{
    CommandFixture f({QStringLiteral("1123456")});
    f.settle();
    ASSERT_EQ(f.grid->shownRows(), 1);
    ASSERT_EQ(f.row(0).gpcode, QStringLiteral("000000"));
    f.app.alerts.expect(1);
    f.app.alerts.expect(1);
    f.grid->dealKeyBoardEvent(gridKey(platform::keycode::Delete));
    ASSERT_EQ(f.app.alerts.alerts().size(), 2);
    EXPECT_EQ(f.app.alerts.alerts().at(0).text, QStringLiteral("是否删除自选股123456"));
    EXPECT_EQ(f.app.alerts.alerts().at(1).text, QStringLiteral("自选股123456已成功删除"));
    EXPECT_TRUE(f.main.calls().contains(QStringLiteral("deleteStock \"123456\" 1")));
}

TEST(QuoteGridColumnMoves, AMoveReordersTheStoredColumnsAndSavesOnce)
{
    GridFixture f;
    uitest::TestGrid& grid = f.makeGrid();
    state::ClientInfo* client = f.app.hub->clientinfos();
    QList<state::GridCellInfo>& cells = client->gridCellCache.gridCellInfoArray;
    cells.clear();
    for (int i = 0; i < 24; ++i) {
        state::GridCellInfo cell;
        cell.cellID = i;
        cells << cell;
    }
    const QString file = client->caches->gridcellparamcachefile();
    QFile::remove(file);
    struct Case {
        int from, to;
        bool moves;
    };
    for (const Case& c : QList<Case>{{0, 0, false}, {0, 30, false}, {-4, 2, false}, {0, 2, true}}) {
        EXPECT_TRUE(grid.shouldReorderColumn(c.from, c.to));
        grid.shouldReorderColumn(c.from + 1, c.to);  // later calls of one move keep the source
        grid.columnDidMove();
        EXPECT_EQ(QFile::exists(file), c.moves) << c.from << " " << c.to;
    }
    EXPECT_EQ(cells.at(5).cellID, 3);
    EXPECT_EQ(cells.at(3).cellID, 4);
}

} // namespace
