// The trade function outline: the tree from the resource, the highlight the
// dispatcher asks for, and what choosing a row starts.
#include "Classes/state/ClientInfo.h"
#include "Classes/tradeui/ETradeFuncListView.h"
#include "platform/PropertyList.h"
#include "platform/ui/Colours.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/trade_panel_support.h"
#include "tests/ui/ui_support.h"

#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using uitest::Journal;
using uitest::RecordingDispatcher;

// Builds one outline entry as a plist map; the Children key is added only when there are children,
// each a map holding just a Name.
QVariantMap entry(const QString& name, const QStringList& children = {})
{
    QVariantMap map{{QStringLiteral("Name"), name}};
    QVariantList list;
    for (const QString& child : children)
        list << QVariantMap{{QStringLiteral("Name"), child}};
    if (!list.isEmpty())
        map.insert(QStringLiteral("Children"), list);
    return map;
}

// Writes a resource with the "gp" entry list and the "pages" name-to-address map.
QByteArray resourceOf(const QVariantList& gp, const QVariantMap& pages = {})
{
    return platform::plist::write(QVariantMap{{QStringLiteral("gp"), gp}, {QStringLiteral("pages"), pages}});
}

// An outline in a stand-in for the panel, over the bundle's resource unless given another.
struct OutlineFixture {
    // The resource is added, or the file removed, before the outline is built, because the tests
    // expect the tree to be read from it at construction. The panel is 300 wide and the outline
    // takes its left 200.
    explicit OutlineFixture(const std::optional<QByteArray>& resource = std::nullopt, bool remove = false)
    {
        if (resource) {
            EXPECT_TRUE(app.resources.add(QStringLiteral("tradeFuncInfo.plist"), *resource));
        }
        if (remove)
            QFile::remove(app.resources.path() + QStringLiteral("/tradeFuncInfo.plist"));
        panel = std::make_unique<EUBase>(QRectF(0, 0, 300, 285), app.hub.get());
        panel->setOperProcessDelegate(&main);
        outline = new ETradeFuncListView(QRectF(0, 0, 200, 285), app.hub.get(), panel.get());
        outline->setOperProcessDelegate(&main);
        EXPECT_TRUE(uitest::showActive(*panel));
    }
    // The outline is a raw pointer created with the panel as its parent and is never deleted
    // directly.
    ~OutlineFixture() { panel.reset(); }

    void click(int row)
    {
        // An invalid rect means the row is not shown, and the test stops there.
        const QRect rect = outline->rowRect(row);
        ASSERT_TRUE(rect.isValid()) << row;
        QTest::mouseClick(outline->funcList()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Matches on the end of the trimmed text, because rows carry marks and indents; for example,
    // "＋ 查询" trimmed ends with "查询". Returns the first match, or -1.
    int rowNamed(const QString& name) const
    {
        for (int row = 0; row < outline->visibleRowCount(); ++row)
            if (outline->rowText(row).trimmed().endsWith(name))
                return row;
        return -1;
    }
    void clickNamed(const QString& name)
    {
        const int row = rowNamed(name);
        ASSERT_GE(row, 0) << name.toStdString();
        click(row);
    }

    testkit::HubOverSimulators app;
    Journal journal;
    RecordingDispatcher main{journal};
    std::unique_ptr<EUBase> panel;
    ETradeFuncListView* outline = nullptr;
};

// The bundled tree shows 14 top rows: groups with a "＋" mark and leaves indented four spaces.
// segmentClick opens both groups. "银证业务" moves from row 4 to row 12, so the query group has 8
// children, and 25 rows in all leaves 3 for the bank group. No function is started.
TEST(TradeOutline, ShowsTheBundledFunctionsWithTheirMarksAndIndents)
{
    OutlineFixture f;
    ETradeFuncListView& outline = *f.outline;
    const QStringList top = {
        QStringLiteral("    买入"),      QStringLiteral("    卖出"),       QStringLiteral("    撤单"),
        QStringLiteral("＋ 查询"),       QStringLiteral("＋ 银证业务"),    QStringLiteral("    股东查询"),
        QStringLiteral("    修改密码"),  QStringLiteral("    新股申购额度"), QStringLiteral("    理财专区"),
        QStringLiteral("    专家在线"),  QStringLiteral("    我的投资顾问"), QStringLiteral("    短信服务"),
        QStringLiteral("    账户服务"),  QStringLiteral("    软件操作向导")};
    ASSERT_EQ(outline.visibleRowCount(), top.size());
    for (int row = 0; row < top.size(); ++row)
        EXPECT_EQ(outline.rowText(row), top.at(row)) << row;
    outline.segmentClick();
    EXPECT_EQ(outline.rowText(3), QStringLiteral("－ 查询"));
    EXPECT_EQ(outline.rowText(4), QStringLiteral("       资金股份"));
    EXPECT_EQ(outline.rowText(12), QStringLiteral("－ 银证业务"));
    EXPECT_EQ(outline.visibleRowCount(), 25);
    EXPECT_TRUE(f.main.calls.isEmpty());
    EXPECT_EQ(outline.segment()->text(), QStringLiteral("    股  票    "));
    // The service list is kept and never shown.
    EXPECT_EQ(outline.serviceNode().children.size(), 2u);
    EXPECT_FALSE(outline.rootNode().children.front()->icon.isNull());

    const QImage image = uitest::grab(outline);
    // Three points along the top rows are sampled for the status-bar grey.
    for (const QPoint& at : {QPoint(100, 1), QPoint(1, 2), QPoint(198, 3)})
        EXPECT_EQ(image.pixelColor(at).rgb(), platform::colours::StatusBarGrey.rgb()) << at.x() << "," << at.y();
}

// Clicking the group opens it. The 4-character child gets seven spaces, as in the bundle, while
// the 6-character child gets only three.
TEST(TradeOutline, AChildOfAnotherLengthIsIndentedByThree)
{
    OutlineFixture f(resourceOf({entry(QStringLiteral("买入")),
                                 entry(QStringLiteral("查询"), {QStringLiteral("新股申购额度"),
                                                               QStringLiteral("资金股份")})}));
    f.click(1);
    EXPECT_EQ(f.outline->rowText(2), QStringLiteral("   新股申购额度"));
    EXPECT_EQ(f.outline->rowText(3), QStringLiteral("       资金股份"));
}

// Each case opens its starting groups through dealSelect (6102/6 opens the query group, 6103/14
// the bank group) and then selects row 1 with 6101/1. Row numbers shift with the open groups:
// 6107/2 is row 6 with none open, 9 with the bank group (+3), and 17 with both (+8+3).
TEST(TradeOutline, HighlightsTheRowOfEachFunction)
{
    enum Groups { None, Query, Bank, Both };
    const struct {
        Groups before;
        int32_t id;
        int32_t kind;
        int row;  // -1: the selection stays as it was
        Groups after;
    } cases[] = {
        {None, 6101, 0, 0, None},
        {None, 6101, 1, 1, None},
        {None, 6104, 7, 2, None},
        {None, 6104, 12, 5, Query},
        {None, 6102, 6, 4, Query},
        {None, 6102, 11, 6, Query},
        {None, 6102, 61, 11, Query},
        {None, 6103, 14, 5, Bank},
        {Query, 6103, 14, 13, Both},
        {None, 6103, 50, 6, Bank},
        {Query, 6103, 15, 15, Both},
        {None, 6107, 2, 6, None},
        {Query, 6107, 0, 14, Query},
        {Bank, 6107, 2, 9, Bank},
        {Both, 6107, 2, 17, Both},
        {None, 6102, 2, 5, None},
        {Both, 6102, 2, 16, Both},
        // The entry of the function, not the fixed row 12 ("银证业务" here).
        {None, 6102, 100, 15, Query},
        {None, 6102, 99, -1, Query},
        {None, 6103, 99, -1, Bank},
        {None, 6101, 5, -1, None},
        {None, 6108, 0, -1, None},
    };
    for (const auto& c : cases) {
        OutlineFixture f;
        ETradeFuncListView& outline = *f.outline;
        if (c.before == Query || c.before == Both)
            outline.dealSelect(6102, 6);
        if (c.before == Bank || c.before == Both)
            outline.dealSelect(6103, 14);
        // Selecting row 1 first lets a case with row -1 prove that an unmatched kind leaves the
        // selection alone, even where its group still opens, as with 6102/99.
        outline.dealSelect(6101, 1);
        ASSERT_EQ(outline.selectedRow(), 1);
        outline.dealSelect(c.id, c.kind);
        EXPECT_EQ(outline.selectedRow(), c.row == -1 ? 1 : c.row) << c.id << " " << c.kind << " " << c.before;
        EXPECT_EQ(outline.rowText(3).startsWith(QStringLiteral("－")), c.after == Query || c.after == Both)
            << c.id << " " << c.kind;
        // The bank group's header is row 12 when the query group is open and row 4 otherwise.
        EXPECT_EQ(outline.rowText(c.after == Query || c.after == Both ? 12 : 4).startsWith(QStringLiteral("－")),
                  c.after == Bank || c.after == Both)
            << c.id << " " << c.kind;
        EXPECT_TRUE(f.main.calls.isEmpty());
    }
}

// With both groups open, "14" selects row 19 and "15" selects row 22; "50" matches no fixed row
// and leaves 22 selected.
TEST(TradeOutline, TheTestCallSelectsItsFixedRowsWhenTheTreeHasThem)
{
    OutlineFixture f;
    f.outline->segmentClick();
    f.outline->test(QStringLiteral("14"));
    EXPECT_EQ(f.outline->selectedRow(), 19);
    f.outline->test(QStringLiteral("15"));
    EXPECT_EQ(f.outline->selectedRow(), 22);
    f.outline->test(QStringLiteral("50"));
    EXPECT_EQ(f.outline->selectedRow(), 22);
    EXPECT_TRUE(f.main.calls.isEmpty());
}

// In a three-leaf tree, selecting group functions and opening groups select nothing and add no
// rows.
TEST(TradeOutline, AShortTreeNeitherCrashesNorSelects)
{
    OutlineFixture f(resourceOf({entry(QStringLiteral("买入")), entry(QStringLiteral("卖出")),
                                 entry(QStringLiteral("撤单"))}));
    f.outline->dealSelect(6103, 14);
    f.outline->segmentClick();
    f.outline->dealSelect(6102, 6);
    EXPECT_EQ(f.outline->selectedRow(), -1);
    EXPECT_EQ(f.outline->visibleRowCount(), 3);
}

// A removed file, unreadable bytes and a plist without "gp" each give zero rows and exactly one
// qelmar.ui warning. After that, selecting or opening groups selects nothing.
TEST(TradeOutline, AMissingOrBrokenResourceGivesAnEmptyTreeAndOneWarning)
{
    const struct {
        std::optional<QByteArray> resource;
        bool remove;
    } cases[] = {
        {std::nullopt, true},
        {QByteArray("not a plist"), false},
        {platform::plist::write(QVariantMap{{QStringLiteral("service"), QVariantList()}}), false},
    };
    for (const auto& c : cases) {
        testkit::LogCapture log;
        OutlineFixture f(c.resource, c.remove);
        EXPECT_EQ(f.outline->visibleRowCount(), 0);
        EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1);
        f.outline->dealSelect(6102, 6);
        f.outline->segmentClick();
        EXPECT_EQ(f.outline->selectedRow(), -1);
    }
}

// A Name that is a map rather than text leaves only the indent as the row text, and clicking the
// row dispatches nothing.
TEST(TradeOutline, AnEntryWithoutATextNameStartsNothing)
{
    QVariantMap odd{{QStringLiteral("Name"), QVariantMap{{QStringLiteral("x"), 1}}}};
    OutlineFixture f(resourceOf({entry(QStringLiteral("买入")), odd}));
    ASSERT_EQ(f.outline->visibleRowCount(), 2);
    EXPECT_EQ(f.outline->rowText(1), QStringLiteral("    "));
    f.click(1);
    EXPECT_TRUE(f.main.calls.isEmpty());
}

// Each row sends getTradeProcess with its own function and kind and becomes the selected row.
TEST(TradeOutline, ChoosingARowStartsItsFunction)
{
    const struct {
        QString name;
        QString call;
    } cases[] = {
        {QStringLiteral("买入"), QStringLiteral("getTradeProcess \"\" -1 6101 0 1 \"\"")},
        {QStringLiteral("当日委托"), QStringLiteral("getTradeProcess \"\" -1 6104 12 1 \"\"")},
        {QStringLiteral("配号查询"), QStringLiteral("getTradeProcess \"\" -1 6102 61 1 \"\"")},
        {QStringLiteral("转账查询"), QStringLiteral("getTradeProcess \"\" -1 6103 15 1 \"\"")},
        {QStringLiteral("修改密码"), QStringLiteral("getTradeProcess \"\" -1 6107 2 1 \"\"")},
        {QStringLiteral("新股申购额度"), QStringLiteral("getTradeProcess \"\" -1 6102 100 1 \"\"")},
    };
    for (const auto& c : cases) {
        OutlineFixture f;
        f.outline->segmentClick();
        f.clickNamed(c.name);
        EXPECT_EQ(f.main.calls, QStringList{c.call}) << c.name.toStdString();
        EXPECT_EQ(f.outline->selectedRow(), f.rowNamed(c.name));
    }

    // A one-entry tree still maps "股东列表" to 6102/2, so the function follows the entry's name and
    // not its position.
    OutlineFixture f(resourceOf({entry(QStringLiteral("股东列表"))}));
    f.click(0);
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("getTradeProcess \"\" -1 6102 2 1 \"\"")});
}

// Clicking a group header toggles its mark and selects it without dispatching. A second click on
// row 0 while the body already shows 6101 adds no call, so only the first click's call is
// recorded. The segment opens both groups, again without dispatching.
TEST(TradeOutline, AGroupOpensAndClosesByClicksAndASelectedLeafOnViewStartsNothingAgain)
{
    OutlineFixture f;
    f.click(3);
    EXPECT_EQ(f.outline->rowText(3), QStringLiteral("－ 查询"));
    EXPECT_EQ(f.outline->selectedRow(), 3);
    f.click(3);
    EXPECT_EQ(f.outline->rowText(3), QStringLiteral("＋ 查询"));
    EXPECT_TRUE(f.main.calls.isEmpty());

    f.click(0);
    f.main.tradeCurrFunc = 6101;
    f.click(0);
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("getTradeProcess \"\" -1 6101 0 1 \"\"")});

    f.main.calls.clear();
    QTest::mouseClick(f.outline->segment(), Qt::LeftButton);
    EXPECT_EQ(f.outline->rowText(3), QStringLiteral("－ 查询"));
    EXPECT_EQ(f.outline->rowText(12), QStringLiteral("－ 银证业务"));
    EXPECT_TRUE(f.main.calls.isEmpty());
}

// The chosen row starts its function again once its screen is gone: a page
// at every click (it may have been closed, or replaced by a market screen or
// by another page), a trade function when the body shows another one.
TEST(TradeOutline, AClickOnTheChosenRowShowsItsScreenAgainWhereItIsNoLongerShown)
{
    // A page is re-sent at every click, even while 6007 is current. A trade function is re-sent
    // only when the body shows a different function: one call when the body shows 6107, two when
    // it shows 6102.
    const QString guide = QStringLiteral("getHQProcess \"http://127.0.0.1:7780/mac/index.html\" -1 6007 -1 -1");
    const QString password = QStringLiteral("getTradeProcess \"\" -1 6107 2 1 \"\"");
    const struct Case {
        const char* name;
        const char16_t* row;
        int32_t bodyShows;  // the body's function at the second click
        QString call;
        int calls;
    } cases[] = {
        {"a page", u"软件操作向导", 0, guide, 2},
        {"a trade function on view", u"修改密码", 6107, password, 1},
        {"a trade function the body no longer shows", u"修改密码", 6102, password, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineFixture f;
        f.clickNamed(QString::fromUtf16(c.row));
        f.main.hqCurrFunc = 6007;
        f.main.tradeCurrFunc = c.bodyShows;
        f.clickNamed(QString::fromUtf16(c.row));
        EXPECT_EQ(f.main.calls, QStringList(qsizetype(c.calls), c.call));
        EXPECT_EQ(f.outline->selectedRow(), f.rowNamed(QString::fromUtf16(c.row)));
    }
}

// After a click, focus moves to the panel, and a typed key reaches the main dispatcher.
TEST(TradeOutline, AfterAClickTypedKeysGoToTheMainView)
{
    OutlineFixture f;
    f.click(1);
    EXPECT_FALSE(f.outline->funcList()->hasFocus());
    ASSERT_TRUE(f.panel->hasFocus());
    f.main.calls.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_6);
    EXPECT_EQ(f.main.calls, QStringList{QStringLiteral("key 22")});
}

// The account is percent-encoded into the khh parameter, so "12 3&x" becomes "12%203%26x". The
// 理财专区 page gets no account.
TEST(TradeOutline, WebEntriesOpenTheirPagesWithTheAccount)
{
    OutlineFixture f;
    f.app.hub->inputSave().accout = QStringLiteral("12 3&x");
    f.clickNamed(QStringLiteral("专家在线"));
    f.clickNamed(QStringLiteral("理财专区"));
    EXPECT_EQ(f.main.calls,
              (QStringList{
                  QStringLiteral("getHQProcess \"http://127.0.0.1:7780/zj/index.html?khh=12%203%26x\" -1 6007 -1 -1"),
                  QStringLiteral("getHQProcess \"http://127.0.0.1:7780/lc/index.html\" -1 6007 -1 -1")}));
}

// With the help URL cleared, the guide row sends nothing. "买入" is clicked in between so that the
// guide is chosen afresh rather than clicked again as the chosen row.
TEST(TradeOutline, TheGuideOpensTheHelpPageOrNothing)
{
    OutlineFixture f;
    f.clickNamed(QStringLiteral("软件操作向导"));
    EXPECT_EQ(f.main.calls,
              QStringList{QStringLiteral("getHQProcess \"http://127.0.0.1:7780/mac/index.html\" -1 6007 -1 -1")});
    f.app.hub->clientinfos()->qsconfigs->jyconfigs.first().pmisc->helpurl.clear();
    f.clickNamed(QStringLiteral("买入"));
    f.main.calls.clear();
    f.clickNamed(QStringLiteral("软件操作向导"));
    EXPECT_TRUE(f.main.calls.isEmpty());
}

// Neither an ftp address nor an address that fails to parse is opened. The first click logs one
// warning, and no log line holds either address.
TEST(TradeOutline, AnAddressThatIsNotAWebPageOpensNothingAndIsNotLogged)
{
    const QVariantMap pages{{QStringLiteral("理财专区"), QStringLiteral("ftp://127.0.0.1/x")},
                            {QStringLiteral("短信服务"), QStringLiteral("http://exa mple.com/%zz")}};
    OutlineFixture f(resourceOf({entry(QStringLiteral("理财专区")), entry(QStringLiteral("短信服务"))}, pages));
    testkit::LogCapture log;
    f.click(0);
    EXPECT_TRUE(f.main.calls.isEmpty());
    const QStringList warnings = log.warnings(QStringLiteral("qelmar.ui"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_FALSE(log.anyContains(QStringLiteral("127.0.0.1")));
    f.click(1);
    EXPECT_TRUE(f.main.calls.isEmpty());
    EXPECT_FALSE(log.anyContains(QStringLiteral("exa mple")));
}

} // namespace
