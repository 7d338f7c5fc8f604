/*
 * Tests ModalGate, which holds deferred callbacks back while an alert is open and releases them
 * after it closes. The fixture joins a manual clock, a manual scheduler built on it, and a
 * scripted alert service. runAlert calls the scripted handler, which advances the clock to stand
 * for time passing while the alert is shown. Timers falling due in that time wait at the gate.
 * scheduler.runPending plays the next event-loop turn, where the waiting callbacks run in due
 * order. The last test repeats the idea with the real Qt scheduler and event loop.
 */
#include "platform/AlertService.h"
#include "platform/ModalGate.h"
#include "platform/QtScheduler.h"
#include "platform/Scheduler.h"

#include "tests/support/EventLoop.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScriptedAlertService.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::ModalGate;
using platform::Scheduler;

namespace {

class ModalGateTest : public ::testing::Test {
protected:
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    std::vector<std::string> runs;

    std::function<void()> log(std::string name)
    {
        // Marks whether the gate was open when the callback ran, so a callback leaking into an
        // alert shows as "(inside alert)".
        return [this, name] {
            runs.push_back(name + (ModalGate::instance().isOpen() ? " (inside alert)" : ""));
        };
    }
    // An alert that stays "open" while the clock moves on by ms.
    void alertAdvancing(int64_t ms)
    {
        // The scripted alert answers 1 and moves the clock by ms while it is open; runPending is
        // then the turn after it closes.
        alerts.expect(1, [this, ms] { clock.advance(ms); });
        EXPECT_EQ(platform::runAlert(QStringLiteral("稍候")), 1);
        scheduler.runPending();
    }
};

TEST_F(ModalGateTest, TimerDueDuringAnAlertFiresOnceRightAfterItCloses)
{
    // Due at 1000 ms; the alert moves the clock to 5000 ms before it closes.
    scheduler.singleShot(1000, log("once"));
    alerts.expect(1, [this] {
        clock.advance(5000);
        EXPECT_TRUE(runs.empty());
    });
    platform::runAlert(QStringLiteral("稍候"));
    // The code that showed the alert finishes first; the timer runs on the next turn.
    EXPECT_TRUE(runs.empty());
    scheduler.runPending();
    EXPECT_EQ(runs, std::vector<std::string>{"once"});
    // A further 5000 ms brings no second run, so the single shot is not re-armed.
    clock.advance(5000);
    EXPECT_EQ(runs, std::vector<std::string>{"once"});
}

TEST_F(ModalGateTest, RepeatingTimerCollapsesMissedRunsIntoOne)
{
    // Five periods pass inside the alert, but only one tick runs when it closes. One more 1000 ms
    // period then gives exactly one more tick.
    scheduler.repeating(1000, log("tick"));
    alertAdvancing(5000);
    EXPECT_EQ(runs, std::vector<std::string>{"tick"});
    clock.advance(1000);
    EXPECT_EQ(runs, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(ModalGateTest, DeferredCallbacksRunInTheOrderTheyFellDue)
{
    // Armed in the order later, sooner, zero, but expected in due-time order: 0, then 1500, then
    // 2000 ms.
    scheduler.singleShot(2000, log("later"));
    scheduler.singleShot(1500, log("sooner"));
    scheduler.singleShot(0, log("zero"));
    alertAdvancing(5000);
    EXPECT_EQ(runs, (std::vector<std::string>{"zero", "sooner", "later"}));
}

TEST_F(ModalGateTest, CancelledWhileWaitingNeverRuns)
{
    platform::DelayedCall replaced;
    platform::DelayedCall cancelled;
    auto context = std::make_unique<QObject>();
    replaced.arm(1000, log("first arming"));
    cancelled.arm(1000, log("cancelled"));
    scheduler.singleShot(1000, log("context gone"), context.get());
    alerts.expect(1, [&] {
        clock.advance(2000);  // all three now wait behind the alert
        // Re-arming at clock 2000 with 500 ms puts the new due time at 2500, which the clock
        // passes at 3000. The waiting first run is replaced and not run.
        replaced.arm(500, log("second arming"));
        cancelled.cancel();
        context.reset();
        clock.advance(1000);
    });
    platform::runAlert(QStringLiteral("稍候"));
    scheduler.runPending();
    EXPECT_EQ(runs, std::vector<std::string>{"second arming"});
}

TEST_F(ModalGateTest, AlertOpenedByADeferredCallbackHoldsTheRest)
{
    // This first callback opens a second alert while the waiting ones are being drained. The
    // "second" callback, already due, must wait until that alert closes.
    scheduler.singleShot(1000, [this] {
        runs.emplace_back("first");
        alerts.expect(0, [this] { runs.emplace_back("second alert open"); });
        platform::runAlert(QStringLiteral("再次确认"), {QStringLiteral("确定"), QStringLiteral("取消")});
    });
    scheduler.singleShot(2000, log("second"));
    alertAdvancing(5000);
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second alert open", "second"}));
}

// enter and leave nest: the gate stays open until the number of leaves matches the number of
// enters.
TEST_F(ModalGateTest, NestedAlertsReleaseOnlyWhenTheLastCloses)
{
    ModalGate& gate = ModalGate::instance();
    gate.enter();
    gate.enter();
    gate.deliver(log("a"));
    gate.leave();
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(gate.isOpen());
    gate.leave();
    EXPECT_FALSE(gate.isOpen());
    // Even after the last leave, "a" is not run inside leave itself.
    EXPECT_TRUE(runs.empty());
    gate.deliver(log("b"));  // behind the waiting one, which goes first
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b"}));
    gate.deliver(log("c"));  // nothing open or waiting: runs at once
    scheduler.runPending();  // the turn after the close finds nothing left
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ModalGateTest, WaitingCallbacksRunOnTheTurnAfterTheClose)
{
    ModalGate& gate = ModalGate::instance();
    gate.enter();
    gate.deliver(log("a"));
    gate.leave();
    EXPECT_TRUE(runs.empty());
    scheduler.runPending();
    EXPECT_EQ(runs, std::vector<std::string>{"a"});
}

TEST_F(ModalGateTest, DeliveryWithNothingWaitingRunsAtOnce)
{
    ModalGate::instance().deliver(log("b"));
    EXPECT_EQ(runs, std::vector<std::string>{"b"});
}

// ModalScope enters the gate for its lifetime and leaves at the end of the block. Callback "a"
// delivers "c" while the queue is draining, and "c" goes behind "b" instead of running inside "a".
TEST_F(ModalGateTest, DeliveryMadeWhileDrainingWaitsBehindTheQueue)
{
    ModalGate& gate = ModalGate::instance();
    {
        platform::ModalScope scope;
        gate.deliver([this, &gate] {
            runs.push_back("a");
            gate.deliver(log("c"));
        });
        gate.deliver(log("b"));
    }
    scheduler.runPending();
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ModalGateQt, QtTimersWaitWhileTheGateIsOpen)
{
    // The real QtScheduler is used here, so due times come from the wall clock and the event loop.
    platform::QtScheduler scheduler;
    std::vector<int> order;
    {
        platform::ModalScope scope;
        scheduler.singleShot(5, [&] { order.push_back(1); });
        scheduler.singleShot(0, [&] { order.push_back(0); });
        // Both fall due while the gate is open.
        testkit::settle(30);
        EXPECT_TRUE(order.empty());
    }
    // Leaving the scope does not run the timers synchronously.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(testkit::waitUntil([&] { return order.size() == 2; }, 5000));
    // 0 comes before 1 because the zero-delay timer fell due first, although it was armed second.
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

} // namespace
