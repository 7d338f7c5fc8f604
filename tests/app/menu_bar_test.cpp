// The menu bar: its menus for each broker, the commands behind the tags, the
// "交易" menu following the login, and the marks following the quote grid.
#include "Classes/hub/EGetData.h"
#include "Classes/shell/MyWindowController.h"
#include "tests/app/app_support.h"
#include "tests/core/hub_test_seam.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

using apptest::LaunchedApp;

// Separators appear as "-", so expected lists can show where they stand without relying on empty
// texts.
QStringList titles(const QList<QAction*>& actions)
{
    QStringList shown;
    for (const QAction* action : actions)
        shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return shown;
}

// The menu at the position, once the menus that were replaced are gone.
QMenu* menuAt(const LaunchedApp& f, int position)
{
    // Pending DeferredDelete events are delivered first, so objects queued for deletion are
    // destroyed before the bar's actions are read. Without this a position could still return a
    // menu that was already replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return f.app->menuBar()->actions().at(position)->menu();
}

QMenu* submenu(QMenu* menu, const QString& title)
{
    // Returns the menu of the first item whose text matches exactly, shortcut text included. When
    // no item matches, the failure is recorded and null is returned, and callers that go on must
    // check for it.
    for (QAction* action : menu->actions())
        if (action->text() == title)
            return action->menu();
    ADD_FAILURE() << "no submenu " << title.toStdString();
    return nullptr;
}

// The command item of the main window's menus that carries the tag.
QAction* commandOf(const LaunchedApp& f, int tag)
{
    // Searches breadth-first from the bar's menus. Items that open a submenu are queued instead of
    // matched, so only command items are compared. Items with no data are skipped, so a tag of 0
    // can't match them.
    QList<QMenu*> menus;
    for (QAction* top : f.app->menuBar()->actions())
        if (top->menu())
            menus << top->menu();
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus << action->menu();
            else if (action->data().isValid() && action->data().toInt() == tag)
                return action;
        }
    }
    return nullptr;
}

LaunchedApp::Options forBroker(int broker)
{
    LaunchedApp::Options options;
    // 66 is the QsId in the sample config, so that broker needs no edit. Any other broker replaces
    // that exact text.
    if (broker != 66)
        options.configEdits = {{QStringLiteral("QsId=\"66\""), QStringLiteral("QsId=\"%1\"").arg(broker)}};
    return options;
}

TEST(MenuBar, TheMenusStandInTheirOrderWithTheirItems)
{
    LaunchedApp f;
    f.launch();
    EXPECT_EQ(titles(f.app->loginMenuBar()->actions()), QStringList({QStringLiteral("系统")}));
    EXPECT_EQ(titles(f.app->loginMenuBar()->actions().first()->menu()->actions()),
              QStringList({QStringLiteral("系统设置…"), QStringLiteral("系统状态…")}));
    f.app->afterInit();
    ASSERT_NE(f.app->menuBar(), nullptr);
    EXPECT_EQ(titles(f.app->menuBar()->actions()),
              QStringList({QStringLiteral("系统"), QStringLiteral("功能"), QStringLiteral("报价"),
                           QStringLiteral("分析"), QStringLiteral("交易")}));
    EXPECT_EQ(titles(menuAt(f, 0)->actions()), QStringList({QStringLiteral("系统设置…"), QStringLiteral("系统状态…"),
                                                          QStringLiteral("-"), QStringLiteral("退出")}));
    EXPECT_EQ(titles(menuAt(f, 1)->actions()), QStringList({QStringLiteral("报价分析"), QStringLiteral("即时分析"),
                                                          QStringLiteral("技术分析"), QStringLiteral("基本资料")}));
    EXPECT_EQ(titles(menuAt(f, 2)->actions()), QStringList({QStringLiteral("自选股\t\t F6"),
                                                          QStringLiteral("沪深分类"), QStringLiteral("栏目排名")}));

    // The 13 entries fall into groups of four, four and three, with the two separators at indexes
    // 4 and 9.
    QMenu* indexes = submenu(menuAt(f, 3), QStringLiteral("大盘走势"));
    ASSERT_NE(indexes, nullptr);
    const QStringList shown = titles(indexes->actions());
    ASSERT_EQ(shown.size(), 13);
    EXPECT_EQ(shown.at(4), QStringLiteral("-"));
    EXPECT_EQ(shown.at(9), QStringLiteral("-"));
    EXPECT_EQ(shown.count(QStringLiteral("-")), 2);
    EXPECT_EQ(shown.at(1), QStringLiteral("上证综指走势\tF3"));
    EXPECT_EQ(shown.at(12), QStringLiteral("沪深300指数"));

    QList<int> classTags;
    for (QAction* action : submenu(menuAt(f, 2), QStringLiteral("沪深分类"))->actions())
        classTags << action->data().toInt();
    // The tags are read in menu order, which puts 7025 and 7026 between 7018 and 7019. The 15
    // class items match the 15 actions of coltGroup, and the 10 ranking items match sortGroup's
    // 10.
    EXPECT_EQ(classTags, QList<int>({7011, 7012, 7013, 7014, 7015, 7016, 7017, 7018, 7025, 7026, 7019, 7020, 7021,
                                     7022, 7023}));
    EXPECT_EQ(submenu(menuAt(f, 2), QStringLiteral("栏目排名"))->actions().size(), 10);
    EXPECT_EQ(f.app->coltGroup()->actions().size(), 15);
    EXPECT_EQ(f.app->sortGroup()->actions().size(), 10);
}

TEST(MenuBar, TwoBrokersGetAServiceOrAHelpMenu)
{
    {
        LaunchedApp f(forBroker(66));
        f.launch();
        f.app->afterInit();
        // Broker 66 gets no sixth menu. Brokers 22 and 16 each add one after "交易".
        EXPECT_EQ(f.app->menuBar()->actions().size(), 5);
    }
    {
        LaunchedApp f(forBroker(22));
        f.launch();
        f.app->afterInit();
        ASSERT_EQ(f.app->menuBar()->actions().size(), 6);
        EXPECT_EQ(f.app->menuBar()->actions().at(5)->text(), QStringLiteral("Qelmar服务"));
        EXPECT_EQ(titles(menuAt(f, 5)->actions()),
                  QStringList({QStringLiteral("Qelmar资讯"), QStringLiteral("-"), QStringLiteral("网上开户")}));
        // The entry at index 2 opens its address in the web page screen.
        menuAt(f, 5)->actions().at(2)->trigger();
        EXPECT_EQ(f.screens.web->calls.filter(QStringLiteral("showWeb")),
                  QStringList({QStringLiteral("showWeb \"http://127.0.0.1:7780/kh/index.html\"")}));
    }
    {
        LaunchedApp f(forBroker(16));
        f.launch();
        f.app->afterInit();
        ASSERT_EQ(f.app->menuBar()->actions().size(), 6);
        EXPECT_EQ(f.app->menuBar()->actions().at(5)->text(), QStringLiteral("帮助"));
        ASSERT_EQ(menuAt(f, 5)->actions().size(), 1);
        EXPECT_EQ(menuAt(f, 5)->actions().first()->text(), QStringLiteral("软件操作向导"));
        // The help item is a command with tag 7106, and triggering it opens its address in the web
        // page screen.
        EXPECT_EQ(menuAt(f, 5)->actions().first()->data().toInt(), 7106);
        menuAt(f, 5)->actions().first()->trigger();
        EXPECT_EQ(f.screens.web->calls.filter(QStringLiteral("showWeb")),
                  QStringList({QStringLiteral("showWeb \"http://127.0.0.1:7780/mac/index.html\"")}));
    }
}

struct TagCase {
    int tag;
    QString screen;  // grid, stock, f10
    QStringList calls;
};

class MenuTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(MenuTag, TheItemDrivesTheMainViewsDispatcher)
{
    const TagCase c = GetParam();
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    // The journal is cleared so that setup calls made during afterInit can't satisfy the checks.
    f.journal.clear();
    QAction* action = commandOf(f, c.tag);
    ASSERT_NE(action, nullptr) << c.tag;
    action->trigger();
    // Journal lines begin with the screen's name and a space. Only lines for the expected screen
    // are kept, with that prefix removed.
    const QString prefix = c.screen + QLatin1Char(' ');
    QStringList seen;
    for (const QString& line : f.journal)
        if (line.startsWith(prefix))
            seen << line.mid(prefix.size());
    // Each expected call only has to appear somewhere among the screen's calls, so other calls and
    // their order don't fail the test.
    for (const QString& call : c.calls)
        EXPECT_TRUE(seen.contains(call)) << c.tag << ": " << call.toStdString() << " not in "
                                         << seen.join(QStringLiteral(", ")).toStdString();
}

// Class items pass a domain with sort -1: 7011 gives 0, 7023 gives 14, 7025 gives 8, and 7010
// gives 100. Ranking items pass domain -1 with a column. The stock cases check the index code
// passed to getHqData. Test names carry the tag.
INSTANTIATE_TEST_SUITE_P(
    MenuBar, MenuTag,
    ::testing::Values(TagCase{7000, QStringLiteral("grid"), {QStringLiteral("getTheData -1 -1")}},
                      TagCase{7011, QStringLiteral("grid"), {QStringLiteral("getTheData 0 -1")}},
                      TagCase{7023, QStringLiteral("grid"), {QStringLiteral("getTheData 14 -1")}},
                      TagCase{7025, QStringLiteral("grid"), {QStringLiteral("getTheData 8 -1")}},
                      TagCase{7010, QStringLiteral("grid"), {QStringLiteral("getTheData 100 -1")}},
                      TagCase{7061, QStringLiteral("grid"), {QStringLiteral("getTheData -1 14")}},
                      TagCase{7075, QStringLiteral("grid"), {QStringLiteral("getTheData -1 17")}},
                      TagCase{7031,
                              QStringLiteral("stock"),
                              {QStringLiteral("setSwitchInfo 1"), QStringLiteral("getHqData \"999999\" 1 YES")}},
                      TagCase{7040, QStringLiteral("stock"), {QStringLiteral("getHqData \"399300\" 0 YES")}}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::to_string(info.param.tag); });

TEST(MenuTags, TheCompanyDataTheTradeSideFullScreenAndUnknownTags)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    f.journal.clear();
    f.app->menuClick(7003);
    EXPECT_EQ(f.screens.f10->calls.filter(QStringLiteral("getF10Data")).size(), 1);

    // Logged out: 7104 does nothing, 7005 opens the login window.
    f.journal.clear();
    // Besides 7104 while logged out, an unknown tag and tag 0 must leave the journal empty.
    for (const int tag : {7104, 9999, 0})
        f.app->menuClick(tag);
    EXPECT_TRUE(f.journal.isEmpty()) << f.journal.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(f.mainView().tradeShowFlag());
    f.app->menuClick(7005);
    EXPECT_TRUE(f.loginWindow().isVisible());
    f.loginWindow().close();

    // Logged in: both switch the panel; 7103 locks it.
    EGetDataTestSeam::tradeLoginFlag(f.hub()) = true;
    f.app->menuClick(7104);
    EXPECT_TRUE(f.mainView().tradeShowFlag());
    EXPECT_TRUE(f.screens.panel->isVisible());
    f.app->menuClick(7005);
    EXPECT_FALSE(f.mainView().tradeShowFlag());
    EXPECT_FALSE(f.screens.panel->isVisible());
    f.app->menuClick(7103);
    EXPECT_EQ(f.screens.panel->count(QStringLiteral("showlockscreen")), 1);

    // 7105 toggles: the second click returns to the windowed state.
    f.app->menuClick(7105);
    EXPECT_TRUE(f.app->myWindowsController()->getFullScreenFlag());
    f.app->menuClick(7105);
    EXPECT_FALSE(f.app->myWindowsController()->getFullScreenFlag());

    // "退出" closes the main window: logged out first, then the end.
    menuAt(f, 0)->actions().at(3)->trigger();
    EXPECT_FALSE(f.hub().tradeLoginFlag());
    EXPECT_EQ(f.terminations, 1);
}

TEST(TradeMenu, ItFollowsTheLoginAndAsksBeforeTheLogout)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    EXPECT_EQ(titles(menuAt(f, 4)->actions()), QStringList({QStringLiteral("交易登录\tF2")}));
    EXPECT_EQ(f.app->menuBar()->actions().at(4)->text(), QStringLiteral("交易"));

    EGetDataTestSeam::tradeLoginFlag(f.hub()) = true;
    // afterLogin rebuilds the "交易" menu from the login flag. The bar keeps five menus, so the menu
    // is replaced in place and not appended.
    f.app->afterLogin();
    const QStringList loggedIn = {QStringLiteral("显示/隐藏\tF2"), QStringLiteral("交易锁定"),
                                  QStringLiteral("切换用户"), QStringLiteral("退出交易")};
    EXPECT_EQ(titles(menuAt(f, 4)->actions()), loggedIn);
    EXPECT_EQ(f.app->menuBar()->actions().size(), 5);
    EXPECT_EQ(f.app->menuBar()->actions().at(4)->text(), QStringLiteral("交易"));

    // "取消" changes nothing.
    f.alerts.expect(0);
    menuAt(f, 4)->actions().at(3)->trigger();
    ASSERT_EQ(f.alerts.alerts().size(), 1);
    const platform::Alert asked = f.alerts.alerts().first();
    EXPECT_EQ(asked.title, QStringLiteral("提示"));
    EXPECT_EQ(asked.text, QStringLiteral("你确定要退出交易系统吗？"));
    EXPECT_EQ(asked.buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_TRUE(f.hub().tradeLoginFlag());
    EXPECT_EQ(titles(menuAt(f, 4)->actions()), loggedIn);

    // "确定" logs out.
    f.alerts.expect(1);
    menuAt(f, 4)->actions().at(3)->trigger();
    EXPECT_FALSE(f.hub().tradeLoginFlag());
    EXPECT_EQ(titles(menuAt(f, 4)->actions()), QStringList({QStringLiteral("交易登录\tF2")}));
    EXPECT_EQ(f.app->menuBar()->actions().size(), 5);
    EXPECT_EQ(f.terminations, 0);
}

TEST(MenuMarks, TheClassAndTheRankingFollowTheQuoteGrid)
{
    LaunchedApp f;
    f.launch();
    f.app->afterInit();
    QActionGroup& classes = *f.app->coltGroup();
    QActionGroup& sorts = *f.app->sortGroup();

    // Domain 14 checks "创业板" and column 37 checks "流通股本排名".
    f.app->dealSortSelect(14, 37);
    ASSERT_NE(classes.checkedAction(), nullptr);
    EXPECT_EQ(classes.checkedAction()->text(), QStringLiteral("创业板\t\t12"));
    ASSERT_NE(sorts.checkedAction(), nullptr);
    EXPECT_EQ(sorts.checkedAction()->text(), QStringLiteral("流通股本排名"));

    // A column without an entry leaves the ranking; the watch list clears the class.
    f.app->dealSortSelect(100, 1);
    EXPECT_EQ(sorts.checkedAction()->text(), QStringLiteral("流通股本排名"));
    EXPECT_EQ(classes.checkedAction(), nullptr);
    // Another domain outside the classes leaves it.
    f.app->dealSortSelect(3, 0);
    f.app->dealSortSelect(200, 0);
    EXPECT_EQ(classes.checkedAction()->text(), QStringLiteral("深证B股\t\t4"));
    EXPECT_EQ(sorts.checkedAction()->text(), QStringLiteral("分类行情显示"));

    // "创业板": the grid opens on it and its report moves the mark.
    commandOf(f, 7023)->trigger();
    // The grid's report is set by hand to domain 14, and getTheGridType makes the main view read
    // it and move the class mark.
    f.screens.grid->info.grid_domain = 14;
    f.mainView().getTheGridType();
    EXPECT_EQ(classes.checkedAction()->text(), QStringLiteral("创业板\t\t12"));
}

} // namespace
