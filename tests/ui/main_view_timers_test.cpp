// The main view's refresh loop, server-initialisation countdown, auto-lock
// check, and what it does while no client state exists.
#include "Classes/state/HqParamInfo.h"
#include "tests/core/hub_test_seam.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/main_view_support.h"

#include <gtest/gtest.h>

namespace {

using uitest::MainViewFixture;
using uitest::withoutTips;

// The day every fixture starts on; a later date on the clock reads as a new server date to the
// refresh loop.
const QDate kTradingDay(2025, 3, 3);

// Passes every timer on to the manual scheduler and keeps the delays of single shots.
class DelayRecorder final : public platform::Scheduler {
public:
    // Installs itself as the global scheduler while it lives and puts the wrapped one back when
    // destroyed, so it must not outlive the wrapped scheduler; timers made meanwhile pass through
    // it.
    explicit DelayRecorder(platform::Scheduler& inner) : inner_(inner) { platform::Scheduler::setInstance(this); }
    ~DelayRecorder() override { platform::Scheduler::setInstance(&inner_); }
    platform::TimerId singleShot(int ms, std::function<void()> fn, const QObject* context) override
    {
        // Only single shots are noted, which is how the refresh loop re-arms, so a test sees the
        // loop's next delay here; repeating timers pass unrecorded.
        delays << ms;
        return inner_.singleShot(ms, std::move(fn), context);
    }
    platform::TimerId repeating(int ms, std::function<void()> fn, const QObject* context) override
    {
        return inner_.repeating(ms, std::move(fn), context);
    }
    void cancel(platform::TimerId id) override { inner_.cancel(id); }
    bool isActive(platform::TimerId id) const override { return inner_.isActive(id); }

    QList<int> delays;

private:
    platform::Scheduler& inner_;
};

// The grid current on the trading day, refresh every 5 s, the server clock
// read from hqsim, the journal empty.
struct RefreshFixture : MainViewFixture {
    // The view must exist before the refresh time is set and the dispatch is made, and the journal
    // is cleared last so a test sees only what its own calls produce.
    RefreshFixture() : MainViewFixture(uitest::startingAt(QDateTime(kTradingDay, QTime(10, 0))))
    {
        makeView();
        app.hub->setRefreshTime(5);
        dispatch(6004);
        journal.clear();
    }
    // Moves only the local clock; the server clock follows it plus the hub's offset, as the first
    // test's cases show.
    void at(const QTime& time, const QDate& date = kTradingDay) { app.clock.setLocalNow(QDateTime(date, time)); }
    bool refreshed() const
    {
        // A refresh is exactly these two calls in this order; any extra entry, such as a tip,
        // makes this false.
        return journal == QStringList{QStringLiteral("bottom getDpData"), QStringLiteral("grid refreshTheData")};
    }
};

TEST(MainViewRefresh, TheLoopRefreshesOnlyFrom0830To1505OfTheServerClock)
{
    // With an offset of 1, local 08:29:59 reads 08:30:00 on the server and refreshes, while
    // 15:05:59 reads 15:06:00 and does not, so both ends of the window are counted by the server
    // clock and included.
    const struct {
        QTime local;
        int32_t offset;
        bool refreshes;
    } cases[] = {
        {QTime(8, 30, 0), 0, true},   {QTime(15, 5, 59), 0, true}, {QTime(8, 29, 59), 0, false},
        {QTime(15, 6, 0), 0, false},  {QTime(8, 29, 59), 1, true}, {QTime(15, 5, 59), 1, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps one case's offset and clock from reaching the next.
        RefreshFixture f;
        // Seconds added to local time to give the server time, written straight into the hub
        // through the test seam.
        EGetDataTestSeam::clockOffsetSeconds(*f.app.hub) = c.offset;
        f.at(c.local);
        f.view->getTheRefreshData();
        EXPECT_EQ(f.refreshed(), c.refreshes) << c.local.toString().toStdString() << " +" << c.offset;
        // Outside the window the loop calls nothing at all, not even a tip.
        if (!c.refreshes) {
            EXPECT_TRUE(f.journal.isEmpty()) << f.journal.join(QLatin1Char(',')).toStdString();
        }
        // Refreshed or not, the loop arms its next run.
        EXPECT_TRUE(f.view->refreshPending());
    }
}

TEST(MainViewRefresh, TheNextRunFollowsRefreshTimeLater)
{
    RefreshFixture f;
    f.at(QTime(8, 30, 0));
    f.view->getTheRefreshData();
    f.journal.clear();
    // A refresh time of 5 s is a single shot of 5000 ms: after 4999 ms nothing has run, and the
    // last millisecond triggers the refresh.
    f.app.scheduler.advance(4999);
    EXPECT_TRUE(f.journal.isEmpty());
    f.app.scheduler.advance(1);
    EXPECT_TRUE(f.refreshed()) << f.journal.join(QLatin1Char(',')).toStdString();
}

TEST(MainViewRefresh, ANewServerDateSendsTheHostBaseDataAndWaitsForItsAnswer)
{
    RefreshFixture f;
    // Silencing function 4200 keeps the answer away, so the test sees the view while it waits.
    sim::HqFaultRule silent;
    silent.match.function = 4200;
    silent.actions = {sim::HqFaultAction::silence()};
    f.app.hqsim->addFault(silent);
    f.app.hqsim->clearRecords();
    // Just past midnight of the next day, so the server date differs from the one the hub holds.
    f.at(QTime(0, 0, 5), kTradingDay.addDays(1));
    f.view->getTheRefreshData();
    EXPECT_TRUE(f.view->reloadFlag());
    // Waiting for the answer, the loop is not armed again, neither here nor after the request has
    // gone out.
    EXPECT_FALSE(f.view->refreshPending());
    ASSERT_TRUE(f.app.pump([&] { return !f.requests(4200).isEmpty(); }));
    const QList<sim::HqRequestRecord> sent = f.requests(4200);
    ASSERT_EQ(sent.size(), 1);
    // The request carries the view's window index as receiver and request index 1.
    EXPECT_EQ(sent.first().receiver, f.view->windindex());
    EXPECT_EQ(sent.first().requestIndex, 1);
    EXPECT_TRUE(f.journal.isEmpty());
    EXPECT_FALSE(f.view->refreshPending());
}

TEST(MainViewRefresh, YesterdaysDataSendNothing)
{
    RefreshFixture f;
    // The day flag set on hqsim before its answer is applied makes the hub's yesterday value
    // positive; the loop then calls no screen but still arms its next run.
    f.app.hqsim->setDayFlag(1);
    f.answerHostBaseData();
    ASSERT_GT(f.app.hub->b_yesterday(), 0);
    f.view->getTheRefreshData();
    EXPECT_TRUE(f.journal.isEmpty());
    EXPECT_TRUE(f.view->refreshPending());
}

TEST(MainViewRefresh, WithoutANetworkTheLoopShowsTheTipAndLogsNotReachable)
{
    RefreshFixture f;
    testkit::LogCapture log(QStringLiteral("qelmar.ui.debug=true"));
    // With the net state at 0 the loop shows only the tip, logs the text NotReachable on the
    // qelmar.ui debug category, and still re-arms.
    f.app.hub->setNetStat(0);
    f.view->getTheRefreshData();
    EXPECT_EQ(f.journal, QStringList{QStringLiteral("bottom showTips")});
    EXPECT_TRUE(log.texts(QStringLiteral("qelmar.ui"), QtDebugMsg).contains(QStringLiteral("NotReachable")));
    EXPECT_TRUE(f.view->refreshPending());
}

TEST(MainViewRefresh, ALostConnectionAfterTwoTimeOutsShowsTheTipOutsideTheInitialisationHours)
{
    // The same lost connection at two times: at 10:00 only the tip shows, while at 09:00 the loop
    // refreshes as usual.
    for (const auto& [time, tipOnly] : {std::pair{QTime(10, 0), true}, std::pair{QTime(9, 0), false}}) {
        RefreshFixture f;
        f.app.comm->setConnFlag(false);
        // Two time-outs with the connection flag off are what the loop treats as a lost
        // connection.
        f.app.comm->setNtimeoutnum(2);
        f.at(time);
        f.view->getTheRefreshData();
        if (tipOnly) {
            EXPECT_EQ(f.journal, QStringList{QStringLiteral("bottom showTips")});
        } else {
            EXPECT_TRUE(f.refreshed()) << f.journal.join(QLatin1Char(',')).toStdString();
        }
        EXPECT_TRUE(f.view->refreshPending());
    }
}

TEST(MainViewRefresh, AReloadIgnoresTheTimeWindow)
{
    RefreshFixture f;
    f.at(QTime(3, 0));
    // At 03:00, outside the window, a reconnect still reloads: with the grid current it asks the
    // grid for new data with -1 -1 and clears the reload flag.
    f.view->startReconnect();
    EXPECT_EQ(f.journal, (QStringList{QStringLiteral("bottom getDpData"), QStringLiteral("grid getTheData -1 -1")}));
    EXPECT_FALSE(f.view->reloadFlag());

    // Opening a stock through 6001 makes the stock screen current, so the second reconnect reloads
    // that screen instead, setting its reload flag before asking for refresh data.
    f.view->getHQProcess(QStringLiteral("600000"), 1, 6001, 1, -1);
    f.journal.clear();
    f.view->startReconnect();
    EXPECT_EQ(f.journal, (QStringList{QStringLiteral("bottom getDpData"), QStringLiteral("stock setReloadFlag YES"),
                                      QStringLiteral("stock getRefreshData")}));
}

TEST(MainViewRefresh, TheLongestRefreshTimeIsClampedToTheSchedulersRange)
{
    RefreshFixture f;
    // The largest int as seconds would be far beyond the int range in milliseconds; the recorded
    // single-shot delay shows it clamped to 2147483647.
    f.app.hub->setRefreshTime(2147483647.0f);
    DelayRecorder recorder(f.app.scheduler);
    f.view->getTheRefreshData();
    EXPECT_EQ(recorder.delays, QList<int>{2147483647});
    EXPECT_TRUE(f.view->refreshPending());
    // 5 s gives 5000 ms, and 1e30 s, which would overflow int, is clamped to 2147483647 as well.
    EXPECT_EQ(EUMainView::refreshDelayMs(5), 5000);
    EXPECT_EQ(EUMainView::refreshDelayMs(1e30f), 2147483647);
}

// ---- Countdown.

constexpr int kTestRequestIndex = 7;

// 08:45, the grid current, hqsim silent on the host base data requests the
// test sends (request index 7), or on all of them.
struct CountdownFixture : MainViewFixture {
    // With silentToAll false only requests with index 7 go unanswered, so the view's own host base
    // data at the end of the countdown still gets its answer; with true, every 4200 request is
    // silent.
    explicit CountdownFixture(bool silentToAll)
        : MainViewFixture(uitest::startingAt(QDateTime(kTradingDay, QTime(8, 45))))
    {
        makeView();
        dispatch(6004);
        sim::HqFaultRule silent;
        silent.match.function = 4200;
        if (!silentToAll)
            silent.match.requestIndex = kTestRequestIndex;
        silent.actions = {sim::HqFaultAction::silence()};
        // kAlways keeps the rule for every matching request, not just the first.
        silent.times = sim::HqFaultRule::kAlways;
        app.hqsim->addFault(silent);
    }
};

TEST(MainViewCountdown, TwoTimeOutsInTheInitialisationHoursStartA300SecondCountdownEndingInOneHostBaseData)
{
    CountdownFixture f(false);
    EUMainView& view = *f.view;
    f.app.hqsim->clearRecords();
    // The hub's own host base data body is sent twice by hand with index 7; each goes unanswered
    // while 9 s of clock pass, which the comm layer counts as a time-out, two in all.
    const QByteArray body = f.app.hub->getHostBaseDataReqEx();
    for (int i = 0; i < 2; ++i) {
        f.app.comm->AsyncSendData(body, int16_t(body.size()), f.app.marketIndex, kTestRequestIndex);
        // Pumps for 100 ms under a condition that is never true, just so the send goes out.
        f.app.pump([] { return false; }, 100);
        f.journal.clear();
        f.app.clock.advance(9000);
    }
    EXPECT_EQ(f.app.comm->ntimeoutnum(), 2);
    const qsizetype sent = f.requests(4200).size();
    ASSERT_TRUE(f.app.hub->initStockChainFlag());
    EXPECT_FALSE(view.refreshPending());
    // Of the journal, the last two calls are clearing the stock screen and showing the
    // initialisation tip; earlier entries and connection tips are not checked.
    EXPECT_EQ(withoutTips(f.journal).mid(withoutTips(f.journal).size() - 2),
              (QStringList{QStringLiteral("stock clearScreenInInit"), QStringLiteral("bottom showInitTips")}));

    f.journal.clear();
    // 299 s into the 300 s countdown the repeat count has run down to 1 and no new 4200 request
    // has gone out.
    f.app.clock.advance(299'000);
    EXPECT_EQ(f.bottom->theRepeatCount(), 1);
    EXPECT_EQ(f.requests(4200).size(), sent);
    // Keys and dispatches are idle meanwhile.
    f.press(Qt::Key_6);
    f.press(Qt::Key_F3);
    f.dispatch(6001, 1, -1);
    EXPECT_FALSE(view.keyShowFlag());
    // One showRefreshTips per second, 299 entries, and nothing from the keys or the dispatch.
    EXPECT_EQ(withoutTips(f.journal).size(), 299);
    EXPECT_EQ(withoutTips(f.journal).last(), QStringLiteral("bottom showRefreshTips 1"));

    f.journal.clear();
    // The last second brings the count to 0, shows the after-init tip and sends one host base
    // data, addressed to the view.
    f.app.clock.advance(1000);
    EXPECT_EQ(withoutTips(f.journal), (QStringList{QStringLiteral("bottom showRefreshTips 0"),
                                                   QStringLiteral("bottom showAfterInitTips")}));
    ASSERT_TRUE(f.app.pump([&] { return f.requests(4200).size() == sent + 1; }));
    EXPECT_EQ(f.requests(4200).last().receiver, view.windindex());

    // The answer reloads the code lists, whose end ends the idle state.
    ASSERT_TRUE(f.app.pump([&] { return !f.app.hub->initStockChainFlag(); }, 60000));
    EXPECT_FALSE(f.app.comm->initFlag());
    EXPECT_FALSE(view.countdownRunning());
    f.journal.clear();
    // Ten more seconds send nothing further, and the zero tip was shown exactly once, so the
    // countdown does not fire again.
    f.app.clock.advance(10'000);
    EXPECT_EQ(f.requests(4200).size(), sent + 1);
    EXPECT_EQ(f.bottom->count(QStringLiteral("showRefreshTips 0")), 1);
}

TEST(MainViewCountdown, AFailedAnswerAfterTheCountdownShowsTheTipAndRefreshesAtOnce)
{
    // Everything silent, so the host base data sent when the countdown ends never gets an answer.
    CountdownFixture f(true);
    EUMainView& view = *f.view;
    // Setting the comm's init flag before showInitConnTips starts the countdown directly, without
    // the two time-outs.
    f.app.comm->setInitFlag(true);
    view.showInitConnTips();
    f.app.clock.advance(300'000);
    ASSERT_TRUE(f.app.pump([&] { return !f.requests(4200).isEmpty(); }));
    f.journal.clear();
    // After 9 s without an answer: the failure tip, then at once a refresh of the status bar and
    // the grid, the idle flags cleared and the loop armed again.
    f.app.clock.advance(9000);
    const QStringList calls = withoutTips(f.journal);
    EXPECT_EQ(calls.mid(0, 3), (QStringList{QStringLiteral("bottom setTips \"重连失败！\""), QStringLiteral("bottom getDpData"),
                                           QStringLiteral("grid getTheData -1 -1")}));
    EXPECT_FALSE(f.app.hub->initStockChainFlag());
    EXPECT_FALSE(f.app.comm->initFlag());
    EXPECT_TRUE(view.refreshPending());
}

// ---- Auto-lock.

TEST(MainViewLock, TheIdleSpanLocksOnceWhileLoggedIn)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    // A span of 5 is 300 s, as the next test's times 60 shows; with the last operation 298 s ago,
    // the check after 1 s sees 299 and does not lock, the one after 2 s sees 300 and locks.
    f.app.hub->setNjylockspan(5);
    EGetDataTestSeam::lastOperTime(*f.app.hub) = f.app.clock.epochSeconds() - 298;
    f.app.clock.advance(1000);
    EXPECT_FALSE(f.app.hub->clientinfos()->m_blocking);
    EXPECT_TRUE(f.panel->calls.isEmpty());
    f.app.clock.advance(1000);
    EXPECT_TRUE(f.app.hub->clientinfos()->m_blocking);
    EXPECT_EQ(f.panel->calls, QStringList{QStringLiteral("showlockscreen")});
    // Another minute adds no second showlockscreen, and with no quick order open the delegate is
    // not called.
    f.app.clock.advance(60'000);
    EXPECT_EQ(f.panel->calls, QStringList{QStringLiteral("showlockscreen")});
    EXPECT_TRUE(f.delegate.calls.isEmpty());
    (void)view;
}

TEST(MainViewLock, TheLongestSpanLocksNeitherAtOnceNorNever)
{
    MainViewFixture f;
    f.makeView();
    f.logIn();
    f.app.hub->setNjylockspan(float(state::HqParamInfo::kMaxJyLockSpan));
    // The longest span in seconds; with the last operation two seconds short of it, the lock comes
    // on the second tick, so the conversion neither overflows into an immediate lock nor into
    // none.
    const int64_t span = int64_t(state::HqParamInfo::kMaxJyLockSpan) * 60;
    EGetDataTestSeam::lastOperTime(*f.app.hub) = f.app.clock.epochSeconds() - span + 2;
    f.app.clock.advance(1000);
    EXPECT_FALSE(f.app.hub->clientinfos()->m_blocking);
    f.app.clock.advance(1000);
    EXPECT_TRUE(f.app.hub->clientinfos()->m_blocking);
}

TEST(MainViewLock, LoggedOutItNeverLocks)
{
    MainViewFixture f;
    f.makeView();
    // A last operation at 0 makes the idle time huge, yet without a trade login nothing locks.
    EGetDataTestSeam::lastOperTime(*f.app.hub) = 0;
    f.app.clock.advance(10'000);
    EXPECT_FALSE(f.app.hub->clientinfos()->m_blocking);
    EXPECT_TRUE(f.panel->calls.isEmpty());
}

TEST(MainViewLock, TheLockClosesAnOpenQuickOrderWindow)
{
    for (bool byButton : {false, true}) {
        MainViewFixture f;
        EUMainView& view = f.makeView();
        f.logIn();
        // With the quick order marked open, either the lock button or an idle lock first closes it
        // through the delegate, then shows the lock screen.
        view.setFastWTShowFlag(true);
        if (byButton) {
            view.lockButtonClick();
        } else {
            EGetDataTestSeam::lastOperTime(*f.app.hub) = 0;
            f.app.clock.advance(3000);
        }
        EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("closeFastWT")}) << byButton;
        EXPECT_EQ(f.panel->calls, QStringList{QStringLiteral("showlockscreen")}) << byButton;
        EXPECT_TRUE(f.app.hub->clientinfos()->m_blocking) << byButton;
    }
}

TEST(MainViewLock, ExitWhileLockedUnlocksAndLogsOutInOrder)
{
    for (bool panelExit : {true, false}) {
        MainViewFixture f;
        EUMainView& view = f.makeView();
        f.logIn();
        view.setTradeShowFlag(true);
        view.dealTradeViewShow();
        view.lockButtonClick();
        f.journal.clear();
        // Either close button, while locked with the panel shown, cleans the panel, unlocks it and
        // calls the delegate's dealTradeMenu in that order, leaving the exit flag off, trading
        // logged out and the panel hidden.
        panelExit ? view.closeButtonClick() : view.closeButtonClick2();
        EXPECT_EQ(f.journal, (QStringList{QStringLiteral("panel cleandata"), QStringLiteral("panel unlockscreen"),
                                          QStringLiteral("app dealTradeMenu")}));
        EXPECT_FALSE(f.app.hub->bexitsysflag());
        EXPECT_FALSE(f.app.hub->tradeLoginFlag());
        EXPECT_FALSE(f.panel->isVisible());
        // The market side goes on with a client state.
        EXPECT_NE(f.app.hub->clientinfos(), nullptr) << panelExit;
    }
}

// ---- No client state.

TEST(MainViewAbsentClient, EverythingRunsAndNothingIsSentWhileTheClientStateIsAbsent)
{
    MainViewFixture f;
    EUMainView& view = f.makeView();
    f.logIn();
    // The logout on the way out leaves no client state.
    f.app.hub->setBexitsysflag(true);
    view.closeButtonClick();
    ASSERT_EQ(f.app.hub->clientinfos(), nullptr);
    f.app.hqsim->clearRecords();

    // Of the ids below, only 6100 raises an alert.
    f.app.alerts.expect(1);  // 6100 logged out
    // Ids below 6100 go through getHQProcess, the rest through getTradeProcess.
    for (int32_t id : {6001, 6002, 6004, 6006, 6007, 6008, 6009, 6010, 6100, 6108})
        id < 6100 ? view.getHQProcess(QStringLiteral("600000"), 1, id, 1, -1)
                  : view.getTradeProcess(QStringLiteral("600000"), 1, id, 1, -1, QString());
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F10})
        f.press(key);
    view.lockButtonClick();
    view.startReconnect();
    // A new trading day would send the host base data; the loop only re-arms.
    f.app.clock.setLocalNow(QDateTime(kTradingDay.addDays(1), QTime(10, 0)));
    f.app.clock.advance(60'000);

    // The countdown is started directly, as in the failed-answer test; 300 s later the failure tip
    // shows and both flags clear without a client state.
    f.app.comm->setInitFlag(true);
    view.showInitConnTips();
    f.journal.clear();
    f.app.clock.advance(300'000);
    EXPECT_TRUE(f.journal.contains(QStringLiteral("bottom setTips \"重连失败！\"")));
    EXPECT_FALSE(f.app.hub->initStockChainFlag());
    EXPECT_FALSE(f.app.comm->initFlag());
    // Pumps 200 ms so anything queued would reach hqsim, then checks that no request came from the
    // view.
    f.app.pump([] { return false; }, 200);
    for (const sim::HqRequestRecord& request : f.app.hqsim->requests())
        EXPECT_NE(request.receiver, view.windindex()) << request.function;
    EXPECT_EQ(f.app.hub->clientinfos(), nullptr);
}

} // namespace
