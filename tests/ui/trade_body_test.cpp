// The trade body: which screens each function shows and what it asks of
// them, the refresh, the 10-second re-query of the order form, the logout
// and the session id of every answer.
#include "Classes/tradeui/ETradeBodyView.h"
#include "Classes/trade/ParseRecv.h"
#include "tests/ui/trade_panel_support.h"

#include <gtest/gtest.h>

namespace {

using uitest::PanelFixture;
using uitest::qtRect;

// Wraps an initializer list in a QList so that expectations can compare it directly with the
// fixture's list of visible screens.
QList<EUBase*> screens(std::initializer_list<EUBase*> list) { return QList<EUBase*>(list); }

// Maps a case's name to the fixture's screen; every name other than "grid" or "cancel" gives the
// password screen, so a misspelt name is compared against the password screen.
EUBase* screenNamed(const uitest::RecordedTradeScreens& f, const QString& name)
{
    if (name == QLatin1String("grid"))
        return f.grid;
    if (name == QLatin1String("cancel"))
        return f.cancel;
    return f.password;
}

// Function 6101 shows two screens side by side: the form over x 0 to 400 and the grid from 400
// with width 397. Together they span the 797 points that a single screen gets in the next test.
TEST(TradeBody, OrderEntryShowsTheFormBesideThePositions)
{
    PanelFixture f;
    ETradeBodyView& body = *f.panel->bodyView();
    body.dealTradeProcess(QStringLiteral("600000"), 1, 6101, 0, -1, QStringLiteral("10.50"));
    EXPECT_EQ(f.screenCalls(),
              (QStringList{QStringLiteral("grid cleardsdata"), QStringLiteral("cancel cleardsdata"),
                           QStringLiteral("form cleanscreen"), QStringLiteral("form setTag 0"),
                           QStringLiteral("form setCodeText \"600000\""), QStringLiteral("form setPriceText \"10.50\""),
                           QStringLiteral("form setM_brefreshflag NO"), QStringLiteral("form onviewWillAppear"),
                           QStringLiteral("grid setToolbarShowFlag NO"), QStringLiteral("grid setTag 6"),
                           QStringLiteral("grid onviewDidAppear NO")}));
    EXPECT_EQ(f.visible(), screens({f.form, f.grid}));
    EXPECT_EQ(qtRect(f.form), QRect(0, 0, 400, 243));
    EXPECT_EQ(qtRect(f.grid), QRect(400, 0, 397, 243));
    EXPECT_EQ(body.currFunc(), 6101);

    // The journal is cleared so that only the second call's screen calls are compared.
    f.journal.clear();
    // With an empty code, an empty price and kind -1, no code or price text is sent, and the form
    // never receives tag -1.
    body.dealTradeProcess(QString(), -1, 6101, -1, -1, QString());
    EXPECT_EQ(f.form->calls.filter(QStringLiteral("setTag")), QStringList{QStringLiteral("setTag 0")});
    EXPECT_TRUE(f.screenCalls().filter(QStringLiteral("setCodeText")).isEmpty());
    EXPECT_TRUE(f.screenCalls().filter(QStringLiteral("setPriceText")).isEmpty());
    EXPECT_FALSE(f.screenCalls().contains(QStringLiteral("form setTag -1")));
}

// Each case starts from function 6101, with the form and grid shown, and then switches. Both grids
// first drop their rows, and then only the new screen gets its calls. For 6102 the grid's tag is
// the kind (57). For 6104, kind 12 sets the cancel mode YES, kind 7 sets it NO and kind 99 sends
// no mode call.
TEST(TradeBody, EachFunctionShowsExactlyItsScreens)
{
    const struct {
        int32_t id;
        int32_t pareOne;
        QStringList calls;  // of the screens shown, after the grids dropped their rows
        const char* shown;
    } cases[] = {
        {6102, 57,
         {QStringLiteral("grid setToolbarShowFlag YES"), QStringLiteral("grid setTag 57"),
          QStringLiteral("grid onviewDidAppear NO")},
         "grid"},
        {6104, 12,
         {QStringLiteral("cancel setToolbarShowFlag YES"), QStringLiteral("cancel setM_bdrwtcx YES"),
          QStringLiteral("cancel onviewDidAppear NO")},
         "cancel"},
        {6104, 7,
         {QStringLiteral("cancel setToolbarShowFlag YES"), QStringLiteral("cancel setM_bdrwtcx NO"),
          QStringLiteral("cancel onviewDidAppear NO")},
         "cancel"},
        {6104, 99, {QStringLiteral("cancel setToolbarShowFlag YES"), QStringLiteral("cancel onviewDidAppear NO")},
         "cancel"},
        {6107, 2, {QStringLiteral("password onviewWillAppear")}, "password"},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        ETradeBodyView& body = *f.panel->bodyView();
        body.dealTradeProcess(QStringLiteral("600000"), 1, 6101, 0, -1, QString());
        f.journal.clear();
        // Only the function and the kind change between cases; the code, price and other arguments
        // stay empty or -1.
        body.dealTradeProcess(QString(), -1, c.id, c.pareOne, -1, QString());
        const QStringList dropped = {QStringLiteral("grid cleardsdata"), QStringLiteral("cancel cleardsdata")};
        const QStringList expected = dropped + c.calls;
        EXPECT_EQ(f.screenCalls(), expected) << c.id << " " << c.pareOne;
        // This is an ASSERT so that first() below is never called on an empty list.
        ASSERT_EQ(f.visible().size(), 1) << c.id;
        EXPECT_EQ(f.visible().first()->parentWidget(), &body);
        // A lone screen takes the body's full 797 by 243.
        EXPECT_EQ(qtRect(f.visible().first()), QRect(0, 0, 797, 243)) << c.id;
        EXPECT_EQ(f.visible().first(), screenNamed(f, c.shown)) << c.shown;
        EXPECT_EQ(body.currFunc(), c.id);
    }
}

// Kind 99 sends no mode call, so the YES set by kind 12 is the only mode call. Each call still
// re-shows the cancel grid, which gives two onviewDidAppear calls.
TEST(TradeBody, TheCancelGridKeepsItsModeForAnyOtherKind)
{
    PanelFixture f;
    ETradeBodyView& body = *f.panel->bodyView();
    body.dealTradeProcess(QString(), -1, 6104, 12, -1, QString());
    body.dealTradeProcess(QString(), -1, 6104, 99, -1, QString());
    EXPECT_EQ(f.cancel->count(QStringLiteral("setM_bdrwtcx YES")), 1);
    EXPECT_EQ(f.cancel->count(QStringLiteral("setM_bdrwtcx NO")), 0);
    EXPECT_EQ(f.cancel->count(QStringLiteral("onviewDidAppear NO")), 2);
}

// Function 6106 is stored as the current function, but no screen is called and the grid shown for
// 6102 stays visible.
TEST(TradeBody, AnUnknownFunctionIsRecordedAndChangesNoScreen)
{
    PanelFixture f;
    ETradeBodyView& body = *f.panel->bodyView();
    body.dealTradeProcess(QString(), -1, 6102, 6, -1, QString());
    f.journal.clear();
    body.dealTradeProcess(QString(), -1, 6106, 0, -1, QString());
    EXPECT_EQ(body.currFunc(), 6106);
    EXPECT_EQ(f.visible(), screens({f.grid}));
    EXPECT_TRUE(f.screenCalls().isEmpty());
}

// Function 6105 acts on whatever function is shown and leaves it current and the same screens
// visible. For 6101 it asks the form for quotes and re-shows the grid. For 6102 it asks the grid
// for its page. For 6104 it re-shows the cancel grid. For 6103 and 6107 it does nothing.
TEST(TradeBody, ARefreshActsOnTheFunctionShown)
{
    const struct {
        int32_t id;
        int32_t pareOne;
        QStringList calls;
    } cases[] = {
        {6101, 0, {QStringLiteral("form refreshHqData"), QStringLiteral("grid onviewDidAppear NO")}},
        {6102, 6, {QStringLiteral("grid refreshpage2")}},
        {6104, 7, {QStringLiteral("cancel onviewDidAppear NO")}},
        {6103, 50, {}},
        {6107, 2, {}},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        ETradeBodyView& body = *f.panel->bodyView();
        body.dealTradeProcess(QString(), -1, c.id, c.pareOne, -1, QString());
        const QList<EUBase*> shown = f.visible();
        f.journal.clear();
        body.dealTradeProcess(QString(), -1, 6105, -1, -1, QString());
        EXPECT_EQ(f.screenCalls(), c.calls) << c.id;
        EXPECT_EQ(body.currFunc(), c.id);
        EXPECT_EQ(f.visible(), shown);
    }
}

// The form, grid, cancel and bank screens are each cleared, in that order; the password screen
// gets no call.
TEST(TradeBody, LogoutEmptiesEveryScreenButThePassword)
{
    PanelFixture f;
    f.panel->cleandata();
    EXPECT_EQ(f.screenCalls(), (QStringList{QStringLiteral("form cleanscreen"), QStringLiteral("grid cleanscreen"),
                                            QStringLiteral("cancel cleanscreen"), QStringLiteral("bank cleanscreen")}));
}

// The body copies each answer's sessionID into inputSave, on success (4242) and on an "S"/"-104"
// refusal (5151). An answer marked "T"/"-100" leaves 5151 in place. None of the three answers
// touches a screen.
TEST(TradeBody, EveryAnswerButTheConnectionsOwnGivesItsSessionId)
{
    PanelFixture f;
    ETradeBodyView& body = *f.panel->bodyView();
    f.app.hub->inputSave().sessionID = 7;
    ParseRecv answer;
    answer.bsucflag = true;
    answer.sessionID = 4242;
    EXPECT_TRUE(body.OnReceiveData(5, answer));
    EXPECT_EQ(f.app.hub->inputSave().sessionID, 4242u);

    ParseRecv refused;
    refused.psErrorSign = QStringLiteral("S");
    refused.psErrorNum = QStringLiteral("-104");
    refused.sessionID = 5151;
    body.OnReceiveData(62, refused);
    EXPECT_EQ(f.app.hub->inputSave().sessionID, 5151u);

    ParseRecv timeout;
    timeout.psErrorSign = QStringLiteral("T");
    timeout.psErrorNum = QStringLiteral("-100");
    timeout.sessionID = 6161;
    body.OnReceiveData(62, timeout);
    EXPECT_EQ(f.app.hub->inputSave().sessionID, 5151u);
    EXPECT_TRUE(f.screenCalls().isEmpty());
}

// The order form's re-query, on manual time: t in milliseconds from the fixture's start.
class TradeBodyRequery : public ::testing::Test {
protected:
    // Times are absolute from start, so each call advances by the gap from the current time. For
    // example, at(9999) and then at(10000) moves 1 ms, so the calls must use growing times.
    void at(int64_t ms)
    {
        f.app.scheduler.advance(ms - f.app.scheduler.nowMs() + start);
    }
    int refreshes() const { return f.form->count(QStringLiteral("refreshHqData")); }
    void open(int32_t id, int32_t pareOne)
    {
        f.panel->bodyView()->dealTradeProcess(QString(), -1, id, pareOne, -1, QString());
    }

    PanelFixture f;
    // Members are built in declaration order, so f's scheduler exists before start reads it.
    const int64_t start = f.app.scheduler.nowMs();
};

// Opened at t=0, the form is asked at 10000 but not at 9999, and again at 20000. Showing 6102 at
// 25000 stops the re-query: no ask comes at 30000 and nothing is pending.
TEST_F(TradeBodyRequery, TheOrderFormIsAskedEveryTenSecondsWhileShown)
{
    open(6101, 0);
    at(9999);
    EXPECT_EQ(refreshes(), 0);
    at(10000);
    EXPECT_EQ(refreshes(), 1);
    at(20000);
    EXPECT_EQ(refreshes(), 2);
    at(25000);
    open(6102, 6);
    at(30000);
    EXPECT_EQ(refreshes(), 2);
    EXPECT_FALSE(f.panel->bodyView()->requeryPending());
}

// Opened at 40000, the refresh at 45000 asks once at once. The re-query due at 50000 then never
// comes, so the count is still 1 at 60000. Reopening at 60000, even with kind -1, gives the next
// ask at 70000.
TEST_F(TradeBodyRequery, ARefreshStopsItUntilOrderEntryIsChosenAgain)
{
    at(40000);
    open(6101, 0);
    at(45000);
    open(6105, -1);
    EXPECT_EQ(refreshes(), 1);
    at(60000);
    EXPECT_EQ(refreshes(), 1);
    open(6101, -1);
    at(70000);
    EXPECT_EQ(refreshes(), 2);
}

// A logout 5 s after opening stops the ask due at 10000 and any later one.
TEST_F(TradeBodyRequery, LogoutCancelsIt)
{
    open(6101, 0);
    at(5000);
    f.panel->cleandata();
    at(10000);
    at(30000);
    EXPECT_EQ(refreshes(), 0);
}

} // namespace
