// The main view's construction, layout, market-screen dispatcher and the
// small operations the screens and the connections reach it through.
#include "Classes/views/EUBottom.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/main_view_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using uitest::MainViewFixture;

// The calls are copied and removeAll drops every occurrence of the call, not only the first.
QStringList without(const QStringList& calls, const QString& call)
{
    QStringList kept = calls;
    kept.removeAll(call);
    return kept;
}

// ---- Construction and layout.

TEST(MainViewLayout, WithThePanelHiddenTheScreensFillAllAboveTheStatusBar)
{
    // The view is 1200 by 780. The 20-high status bar starts at 760 and the screens fill 0 to 760.
    // The wizard's bottom edge is 540 + 220 = 760, the top of the status bar, and its right edge
    // is 810 + 180 = 990.
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004);
    for (QWidget* screen : std::initializer_list<QWidget*>{f.grid, f.stock, f.f10, f.web})
        EXPECT_EQ(screen->geometry(), QRect(0, 0, 1200, 760));
    EXPECT_EQ(f.bottom->geometry(), QRect(0, 760, 1200, 20));
    EXPECT_EQ(view.euKey()->geometry(), QRect(810, 540, 180, 220));
    EXPECT_FALSE(f.panel->isVisible());
}

// The panel sits directly above the status bar: 760 - 285 = 475, and the wizard moves up to 475 -
// 220 = 255. After resizing to 1000 by 600, the status bar starts at 580 and the panel at 580 -
// 285 = 295, the new height of the screens.
TEST(MainViewLayout, TheShownPanelTakes285PointsAboveTheStatusBarAlsoAfterAResize)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    view.setTradeShowFlag(true);
    view.dealTradeViewShow();
    EXPECT_TRUE(f.panel->isVisible());
    EXPECT_EQ(f.panel->geometry(), QRect(0, 475, 1200, 285));
    EXPECT_EQ(f.grid->geometry(), QRect(0, 0, 1200, 475));
    EXPECT_EQ(view.euKey()->geometry(), QRect(810, 255, 180, 220));

    // The capture's rule string turns on the ui debug category, so the size-change log line can be
    // checked.
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    view.resize(1000, 600);
    // OnScreenSizeChange is called explicitly with the new size; the expected log text shows the
    // height printed as a float with six decimals.
    view.OnScreenSizeChange(1000, 600);
    EXPECT_EQ(f.panel->geometry(), QRect(0, 295, 1000, 285));
    EXPECT_EQ(f.stock->geometry(), QRect(0, 0, 1000, 295));
    EXPECT_EQ(f.bottom->geometry(), QRect(0, 580, 1000, 20));
    EXPECT_TRUE(log.anyContains(QStringLiteral("OnScreenSizeChange  and height is 600.000000")));
}

// The first and last columns of the image with dark ink, or (-1, -1).
std::pair<int, int> inkColumns(const QImage& image)
{
    // Columns are scanned left to right. In each column, the first pixel with gray below 150 marks
    // the column as inked and the scan moves on to the next column. first is set once and last
    // follows every inked column. For example, ink only in columns 3 and 7 gives (3, 7). An image
    // with no ink, or an empty image, gives (-1, -1).
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 150) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// makeView(true, true) uses the standard screens, so this checks the real status bar. settle lets
// the index quotes arrive before the bar is narrowed to the view's minimum size hint and grabbed.
// The grabbed image is also saved to the screens directory.
TEST(MainViewLayout, AtItsNarrowestTheStatusBarShowsEveryIndexAndTheSiteTipWhole)
{
    MainViewFixture f;
    EUMainView& view = f.makeView(true, true);
    f.settle();
    auto* bottom = static_cast<EUBottom*>(view.euBottom());
    ASSERT_TRUE(bottom->dataFlag());
    ASSERT_EQ(bottom->lastSlots().size(), 4);
    bottom->setTips(QStringLiteral("行情主站_Qelmar行情主站一"));

    const QSize narrowest = view.minimumSizeHint();
    view.resize(narrowest.width(), 600);
    view.OnScreenSizeChange(float(view.width()), float(view.height()));
    QCoreApplication::processEvents();
    const QImage shown = bottom->grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QELMAR_SCREENS_DIR)));
    EXPECT_TRUE(shown.save(QStringLiteral(QELMAR_SCREENS_DIR "/status-bar-narrowest.png")));
    ASSERT_EQ(shown.width(), narrowest.width());

    // The fourth index value in its slot, then the tip, both ending inside the bar.
    const QRect tip = bottom->tipField()->geometry();
    // The fourth slot's region runs from x 630 to the tip's left edge, or to the image edge if the
    // tip starts beyond it.
    const int slotEnd = std::min(tip.left(), shown.width());
    const auto [slotFirst, slotLast] = inkColumns(shown.copy(630, 0, slotEnd - 630, shown.height()));
    ASSERT_GE(slotFirst, 0) << "no fourth index";
    // inkColumns returns columns relative to the crop, so 630 is added back. The value must end
    // more than four pixels before slotEnd.
    EXPECT_LT(630 + slotLast, slotEnd - 4) << "the fourth index value is cut or runs into the tip";
    const auto [tipFirst, tipLast] = inkColumns(shown.copy(tip.left(), 0, shown.width() - tip.left(), shown.height()));
    ASSERT_GE(tipFirst, 0) << "no tip shown";
    // The tip's width comes from its font metrics on the whole text, not from its ink. A tip
    // clipped by the bar's edge would show ink inside the bar, so the ink alone could not catch
    // it.
    const int tipWidth = bottom->tipField()->fontMetrics().horizontalAdvance(bottom->tipField()->text());
    EXPECT_LE(tip.left() + tipWidth, shown.width()) << "the tip is cut";
}

// The stock screen already holds 600000 on market 1. Showing the panel must give exactly one
// redraw of it, with reload NO and no chart switch.
TEST(MainViewLayout, ShowingThePanelRedrawsTheStockScreenOnceWithoutReload)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 1, -1);
    f.stock->calls.clear();
    f.logIn();
    view.setTradeShowFlag(true);
    view.dealTradeViewShow();
    EXPECT_EQ(f.stock->calls, QStringList{QStringLiteral("getHqData \"600000\" 1 NO")});
}

// Construction asks the status bar for index data and then shows its tips. It registers the panel
// with a positive trade index and sets the view as the delegate of the panel, the stock screen and
// the comm menu. Only the status bar is left visible, with no current function or screen.
TEST(MainViewLayout, ConstructionAsksForTheIndexQuotesRegistersThePanelAndShowsNoMarketScreen)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    EXPECT_EQ(f.bottom->calls, (QStringList{QStringLiteral("getDpData"), QStringLiteral("showTips")}));
    EXPECT_GT(f.panel->tradeindex(), 0);
    EXPECT_EQ(f.panel->tradeDelegate, &view);
    EXPECT_EQ(f.panel->screensDelegate, &view);
    EXPECT_EQ(f.stock->partProcess, &view);
    EXPECT_EQ(f.app.comm->menuDelegate(), &view);
    EXPECT_TRUE(f.bottom->isVisible());
    for (QWidget* screen : std::initializer_list<QWidget*>{f.grid, f.stock, f.f10, f.web, view.euKey(),
                                                          view.euFxt(), view.euMine()})
        EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(view.currFunc(), -1);
    EXPECT_EQ(view.currView(), nullptr);
}

// ---- Market-screen dispatcher.

TEST(MainViewDispatch, TheGridShowsAndAsksForItsDomain)
{
    // dispatch passes -1 for both parameters, and the grid records them unchanged in its load.
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004);
    EXPECT_TRUE(f.grid->isVisible());
    EXPECT_EQ(view.currView(), f.grid);
    EXPECT_EQ(f.grid->calls, QStringList{QStringLiteral("getTheData -1 -1")});
}

// The first call switches the chart before loading, with reload YES. The same security again with
// mode 1 only switches the chart. A new security with mode 1 loads with YES, while mode 2 for that
// security loads with NO.
TEST(MainViewDispatch, TheStockScreenSwitchesItsChartFirstAndReloadsOnlyANewSecurityInModeOne)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 2, -1);
    EXPECT_EQ(f.stock->calls, (QStringList{QStringLiteral("setSwitchInfo 2"),
                                           QStringLiteral("getHqData \"600000\" 1 YES")}));
    EXPECT_TRUE(f.stock->isVisible());
    EXPECT_EQ(view.currFunc(), 6001);

    f.stock->calls.clear();
    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 1, 1);
    EXPECT_EQ(f.stock->calls, QStringList{QStringLiteral("setSwitchInfo 1")});
    view.getHQProcess(QStringLiteral("600036"), 1, 6001, -1, 1);
    EXPECT_EQ(f.stock->calls.last(), QStringLiteral("getHqData \"600036\" 1 YES"));
    view.getHQProcess(QStringLiteral("600036"), 1, 6001, -1, 2);
    EXPECT_EQ(f.stock->calls.last(), QStringLiteral("getHqData \"600036\" 1 NO"));
}

// 6002 with the K-line chart (switch 2) shown only sets the settings and redraws. With the minute
// chart (switch 1) shown, it sets them, switches to 2 and reloads the same security with NO.
TEST(MainViewDispatch, KLineSettingsRedrawTheShownKLineChartOrSwitchToIt)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 2, -1);
    f.stock->calls.clear();
    view.getHQProcess(QString(), -1, 6002, -1, 3);
    EXPECT_EQ(f.stock->calls, (QStringList{QStringLiteral("setFxtInfo -1 3"), QStringLiteral("redrawFxt")}));

    view.getHQProcess(QString(), -1, 6001, 1, 1);
    f.stock->calls.clear();
    view.getHQProcess(QString(), -1, 6002, -1, 3);
    EXPECT_EQ(f.stock->calls, (QStringList{QStringLiteral("setFxtInfo -1 3"), QStringLiteral("setSwitchInfo 2"),
                                           QStringLiteral("getHqData \"600000\" 1 NO")}));
}

// 6010 toggles the stock screen between 2 and 1. From the grid, it opens the minute chart on the
// grid's current security. From a web page, it changes nothing.
TEST(MainViewDispatch, TheToggleSwitchesTheChartsAndOpensTheMinuteChartFromTheGridButNotFromAWebPage)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 1, -1);
    f.dispatch(6010);
    EXPECT_EQ(f.stock->showFlag(), 2);
    f.dispatch(6010);
    EXPECT_EQ(f.stock->showFlag(), 1);

    f.dispatch(6004);
    f.stock->calls.clear();
    // The grid's current security gives the toggle something to open.
    f.grid->setGpcode(QStringLiteral("000001"));
    f.grid->setSetcode(0);
    f.dispatch(6010);
    EXPECT_EQ(view.currFunc(), 6001);
    EXPECT_EQ(f.stock->calls, (QStringList{QStringLiteral("setSwitchInfo 1"),
                                           QStringLiteral("getHqData \"000001\" 0 YES")}));

    view.getHQProcess(QStringLiteral("http://a/1"), -1, 6007, -1, -1);
    f.stock->calls.clear();
    f.dispatch(6010);
    EXPECT_EQ(view.currFunc(), 6007);
    EXPECT_TRUE(f.stock->calls.isEmpty());
}

// 6006 arrives with an empty code, so the company screen loads the stock screen's 600036 on market
// 1 with reload YES.
TEST(MainViewDispatch, CompanyDataWithAnEmptyCodeTakesTheCurrentScreensSecurity)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    view.getHQProcess(QStringLiteral("600036"), 1, 6001, 1, -1);
    f.dispatch(6006);
    EXPECT_EQ(view.currView(), f.f10);
    EXPECT_TRUE(f.f10->isVisible());
    EXPECT_FALSE(f.stock->isVisible());
    EXPECT_EQ(f.f10->calls, QStringList{QStringLiteral("getF10Data \"600036\" 1 YES")});
}

// 6009 shows the news page for 600000 but keeps the grid as currView, the screen shown before the
// first page. 6008 returns to that grid as 6004. The title is cleared once per web page, and the
// news address is built from the NewsUrl setting with zqdm set to the code.
TEST(MainViewDispatch, WebPagesReturnToTheMarketScreenShownBeforeTheFirst)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004);
    view.getHQProcess(QStringLiteral("http://a/1"), -1, 6007, -1, -1);
    EXPECT_TRUE(f.web->isVisible());
    EXPECT_FALSE(f.grid->isVisible());
    view.getHQProcess(QStringLiteral("600000"), 1, 6009, -1, -1);
    EXPECT_EQ(view.currFunc(), 6009);
    EXPECT_EQ(view.currView(), f.grid);
    f.dispatch(6008);
    EXPECT_EQ(view.currFunc(), 6004);
    EXPECT_TRUE(f.grid->isVisible());
    EXPECT_FALSE(f.web->isVisible());
    EXPECT_EQ(f.delegate.calls,
              (QStringList{QStringLiteral("dealTitleName \"\""), QStringLiteral("dealTitleName \"\"")}));
    EXPECT_EQ(f.web->calls,
              (QStringList{QStringLiteral("showWeb \"http://a/1\""),
                           QStringLiteral("showWeb \"http://127.0.0.1:7780/orvane/articlereport/xgzx.jsp?zqdm=600000\"")}));
}

// The code "60&x=1#/" is percent-encoded into the query as "60%26x%3D1%23%2F", so it stays a
// single parameter. The second fixture's config edit maps the NewsUrl line to an empty string. The
// web screen is then still shown but nothing is loaded.
TEST(MainViewDispatch, ACodeCannotChangeTheNewsAddressAndWithoutTheSettingNothingLoads)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    view.getHQProcess(QStringLiteral("60&x=1#/"), 1, 6009, -1, -1);
    EXPECT_EQ(f.web->calls.last(), QStringLiteral(
        "showWeb \"http://127.0.0.1:7780/orvane/articlereport/xgzx.jsp?zqdm=60%26x%3D1%23%2F\""));

    testkit::HubOverSimulators::Options options;
    options.configEdits = {{QStringLiteral("NewsUrl=\"http://127.0.0.1:7780\""), QString()}};
    MainViewFixture bare(options);
    EUMainView& other = bare.makeView();
    other.getHQProcess(QStringLiteral("600000"), 1, 6009, -1, -1);
    EXPECT_TRUE(bare.web->isVisible());
    EXPECT_TRUE(bare.web->calls.isEmpty());
}

// Ids 6003, 6005 and 6011 each record 6004 as the previous id and leave a refresh pending, but
// touch no screen.
TEST(MainViewDispatch, UnknownViewIdsRunOnlyThePrologueAndNothingRunsDuringAReload)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004);
    f.journal.clear();
    for (int32_t id : {6003, 6005, 6011}) {
        f.dispatch(id);
        EXPECT_EQ(f.app.hub->bakFunc(), 6004) << id;
        EXPECT_TRUE(view.refreshPending()) << id;
    }
    EXPECT_TRUE(f.journal.isEmpty()) << f.journal.join(QLatin1Char('\n')).toStdString();

    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 1, -1);
    // The hub's previous id is set to a value no dispatch uses, so finding it unchanged shows the
    // dispatch prologue never ran.
    f.app.hub->setBakFunc(1234);
    // The countdown sets the flag and cancels the pending run.
    view.showInitConnTips();
    ASSERT_FALSE(view.refreshPending());
    f.journal.clear();
    for (int32_t id : {6001, 6002, 6004, 6006, 6007, 6008, 6009, 6010})
        f.dispatch(id);
    EXPECT_TRUE(f.journal.isEmpty()) << f.journal.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.app.hub->bakFunc(), 1234);
    EXPECT_EQ(view.currFunc(), 6001);
    EXPECT_FALSE(view.refreshPending());
}

// Each dispatch records the id shown before it. Closing the web page with 6008 goes back to 6006,
// the screen shown before the page, so the next dispatch records 6006 rather than 6008.
TEST(MainViewDispatch, TheHubKeepsTheViewIdShownBeforeEachDispatch)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    const struct {
        int32_t id;
        int16_t before;
    } steps[] = {{6004, -1}, {6001, 6004}, {6006, 6001}, {6007, 6006}, {6008, 6007}, {6004, 6006}};
    for (const auto& step : steps) {
        view.getHQProcess(QStringLiteral("600000"), 1, step.id, 1, -1);
        EXPECT_EQ(f.app.hub->bakFunc(), step.before) << step.id;
    }
}

// ---- Epilogue and the delegate operations.

TEST(MainViewDispatch, EveryDispatchLeavesExactlyOneRefreshRunPendingWhileAutomaticRefreshIsOn)
{
    // With refresh time 5, the scheduler's milliseconds show the run at exactly 5000: none at
    // 4999, one at 5000. The grid's and status bar's calls are cleared before each wait. Once
    // automatic refresh is off, a dispatch leaves no run pending.
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.app.hub->setRefreshTime(5);
    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 1, -1);
    for (int32_t id : {6001, 6002, 6010, 6004}) {
        f.dispatch(id);
        EXPECT_TRUE(view.refreshPending()) << id;
        f.grid->calls.clear();
        f.bottom->calls.clear();
        f.app.scheduler.advance(4999);
        EXPECT_EQ(f.bottom->count(QStringLiteral("getDpData")), 0) << id;
        f.app.scheduler.advance(1);
        EXPECT_EQ(f.bottom->count(QStringLiteral("getDpData")), 1) << id;
    }

    f.app.hub->clientinfos()->hqParams->bautorefreshhq = false;
    f.app.scheduler.advance(10'000);
    f.dispatch(6004);
    EXPECT_FALSE(view.refreshPending());
}

// The grid's title goes straight to the delegate. getTheGridType passes the grid's domain and
// column type, 100 and 7.
TEST(MainViewDelegate, TitleAndGridTypeGoToTheApplicationDelegate)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004);
    f.delegate.calls.clear();
    f.grid->announceTitle(QStringLiteral("上证A股"));
    f.grid->info.grid_domain = 100;
    f.grid->info.coltype = 7;
    view.getTheGridType();
    EXPECT_EQ(f.delegate.calls, (QStringList{QStringLiteral("dealTitleName \"上证A股\""),
                                             QStringLiteral("dealSortSelect 100 7")}));
}

// A title from a screen behind the front one is ignored. Closing the web page names the front
// screen again, not the most recent announcer.
TEST(MainViewDelegate, TheTitleNamesTheScreenInFront)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004);
    f.grid->announceTitle(QStringLiteral("创业板"));
    view.getHQProcess(QStringLiteral("600000"), 1, 6001, -1, -1);
    f.stock->announceTitle(QStringLiteral("浦发银行"));
    f.delegate.calls.clear();
    // The grid behind the stock screen loads again: the title stays.
    f.grid->announceTitle(QStringLiteral("创业板"));
    EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("dealTitleName \"浦发银行\"")});
    // A web page shows the program name alone; closing it names the screen again.
    f.delegate.calls.clear();
    view.getHQProcess(QStringLiteral("http://a/1"), -1, 6007, -1, -1);
    f.dispatch(6008);
    EXPECT_EQ(f.delegate.calls,
              (QStringList{QStringLiteral("dealTitleName \"\""), QStringLiteral("dealTitleName \"浦发银行\"")}));
}

// With three code-list entries on market 1, the next after 600000 is 600004 and the previous wraps
// round to 600006. Once the fake grid holds rows containing the security, its rows decide instead,
// and that wrap gives 601318.
TEST(MainViewDelegate, NeighboursComeFromTheGridPageOrElseFromTheCodeLists)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    CodeLists& lists = EGetDataTestSeam::codeLists(*f.app.hub);
    lists.announce(0, 3);
    for (const char* code : {"600000", "600004", "600006"})
        lists.append({1, QString::fromLatin1(code), QStringLiteral("x"), QStringLiteral("X")});
    EXPECT_EQ(view.getNextStockInfo(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600004"));
    EXPECT_EQ(view.getPreStockInfo(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("600006"));

    f.grid->rows = {{1, QStringLiteral("601318"), {}, {}}, {1, QStringLiteral("600000"), {}, {}},
                    {0, QStringLiteral("000001"), {}, {}}};
    EXPECT_EQ(view.getNextStockInfo(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("000001"));
    EXPECT_EQ(view.getPreStockInfo(QStringLiteral("600000"), 1)->gpcode, QStringLiteral("601318"));
}

// afterReconnRefresh reloads the status bar and the current grid at once, clears the reload flag
// and leaves a refresh pending. startReconnect on the stock screen sets its reload flag and then
// asks for refresh data. showConnTips shows the tips. changeSortRefreshTimer adds no status bar
// call.
TEST(MainViewDelegate, AReconnectionReloadsAtOnce)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.dispatch(6004);
    f.grid->calls.clear();
    f.bottom->calls.clear();
    view.afterReconnRefresh();
    EXPECT_EQ(f.bottom->calls, QStringList{QStringLiteral("getDpData")});
    EXPECT_EQ(f.grid->calls, QStringList{QStringLiteral("getTheData -1 -1")});
    EXPECT_FALSE(view.reloadFlag());
    EXPECT_TRUE(view.refreshPending());

    view.getHQProcess(QStringLiteral("600000"), 1, 6001, 1, -1);
    f.stock->calls.clear();
    view.startReconnect();
    EXPECT_EQ(f.stock->calls, (QStringList{QStringLiteral("setReloadFlag YES"), QStringLiteral("getRefreshData")}));

    f.bottom->calls.clear();
    view.showConnTips();
    view.changeSortRefreshTimer();
    EXPECT_EQ(f.bottom->calls, QStringList{QStringLiteral("showTips")});
}

// Functions 1 and 2 both reset the trade menu, clear the panel once and log out; only 1 also shows
// the login. Function 3 changes nothing and stays logged in.
TEST(MainViewDelegate, SystemFunctionsLogOutAndOneShowsTheLoginWindow)
{
    for (int funcId : {1, 2, 3}) {
        MainViewFixture f;
        EUMainView& view = f.makeView();
        f.logIn();
        view.showSystemFunc(funcId);
        const QStringList expected = funcId == 1   ? QStringList{QStringLiteral("dealTradeMenu"), QStringLiteral("showLogin")}
                                     : funcId == 2 ? QStringList{QStringLiteral("dealTradeMenu")}
                                                   : QStringList{};
        EXPECT_EQ(f.delegate.calls, expected) << funcId;
        EXPECT_EQ(f.panel->count(QStringLiteral("cleandata")), funcId == 3 ? 0 : 1) << funcId;
        EXPECT_EQ(f.app.hub->tradeLoginFlag(), funcId == 3) << funcId;
    }
}

// lockScreen reaches the panel. minButtonClick hides the panel, clears the trade flag and gives
// the grid focus. getTradeCurrFunc reads the panel's currFunc.
TEST(MainViewDelegate, LockScreenHidingAndTheBodysFunction)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    f.dispatch(6004);
    view.setTradeShowFlag(true);
    view.dealTradeViewShow();
    view.lockScreen();
    EXPECT_EQ(f.panel->calls, QStringList{QStringLiteral("showlockscreen")});
    view.minButtonClick();
    EXPECT_FALSE(view.tradeShowFlag());
    EXPECT_FALSE(f.panel->isVisible());
    EXPECT_TRUE(f.grid->hasFocus());
    f.panel->currFunc = 6104;
    EXPECT_EQ(view.getTradeCurrFunc(), 6104);
    // refreshTheData calls are ignored, so the single remaining load shows that hiding the panel
    // never reloaded the grid.
    EXPECT_EQ(without(f.grid->calls, QStringLiteral("refreshTheData")), QStringList{QStringLiteral("getTheData -1 -1")});
}

} // namespace
