/*
 * Typed tests run the same table of scheduler behaviours against two drivers. Each driver offers
 * scheduler, now, runUntil and settle. delayOf turns table milliseconds into the delay handed to
 * the scheduler. The tests record fire times in table milliseconds, always check lower bounds, and
 * check exact instants only when Driver::exact is true. Two plain tests then check that
 * ManualScheduler and ManualClock keep wall time and monotonic time in step.
 */
#include "platform/QtScheduler.h"
#include "platform/Scheduler.h"

#include "tests/support/EventLoop.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::DelayedCall;
using platform::RepeatingTimer;
using platform::Scheduler;

namespace {

// The same table runs on the manual scheduler, where time is exact, and on the
// Qt scheduler with real time scaled down: there a timer is never early and
// fires within a generous bound, but the exact instant is the loop's business.
class ManualDriver {
public:
    static constexpr bool exact = true;
    Scheduler& scheduler() { return scheduler_; }
    int64_t now() const { return scheduler_.nowMs(); }
    // Advances by the difference from the current time, so t must not be earlier than now.
    void runUntil(int64_t t) { scheduler_.advance(t - now()); }
    bool settle(const std::function<bool()>& pred)
    {
        // Runs whatever is already pending once, then checks; there is no waiting, since time
        // moves only through runUntil.
        scheduler_.runPending();
        return pred();
    }

private:
    testkit::ManualClock clock_;
    testkit::ManualScheduler scheduler_{&clock_};
};

class QtDriver {
public:
    static constexpr bool exact = false;
    static constexpr int64_t scale = 20;  // 1,000 table ms take 50 real ms

    QtDriver()
    {
        // Installing the Qt scheduler as the global instance lets RepeatingTimer and DelayedCall
        // use it. The destructor clears it again.
        Scheduler::setInstance(&scheduler_);
        started_.start();
    }
    ~QtDriver() { Scheduler::setInstance(nullptr); }
    Scheduler& scheduler() { return scheduler_; }
    // Delays given to the scheduler are in real ms; the table speaks table ms.
    static int delay(int tableMs) { return int(tableMs / scale); }
    // Nanoseconds × 20 / 1e6 gives table ms; for example, 50 real ms = 5e7 ns → 1000.
    double nowExact() const { return double(started_.nsecsElapsed()) * scale / 1e6; }
    int64_t now() const { return int64_t(nowExact()); }
    // Waits for up to 10 s of real time.
    void runUntil(int64_t t) { testkit::waitUntil([&] { return now() >= t; }, 10'000); }
    bool settle(const std::function<bool()>& pred) { return testkit::waitUntil(pred, 10'000); }

private:
    platform::QtScheduler scheduler_;
    QElapsedTimer started_;
};

template <typename Driver>
int delayOf(int tableMs)
{
    if constexpr (Driver::exact)
        return tableMs;
    else
        return Driver::delay(tableMs);
}

template <typename Driver>
class SchedulerTable : public ::testing::Test {
protected:
    Driver driver;
    std::vector<int64_t> fires;
    std::function<void()> record()
    {
        // Records the driver's time at the moment the callback runs.
        return [this] { fires.push_back(driver.now()); };
    }
};

using Drivers = ::testing::Types<ManualDriver, QtDriver>;
TYPED_TEST_SUITE(SchedulerTable, Drivers);

TYPED_TEST(SchedulerTable, SingleShotFiresAtItsTimeNotBefore)
{
    auto& d = this->driver;
    const platform::TimerId id = d.scheduler().singleShot(delayOf<TypeParam>(1000), this->record());
    EXPECT_TRUE(d.scheduler().isActive(id));
    if constexpr (TypeParam::exact) {
        d.runUntil(999);
        EXPECT_TRUE(this->fires.empty());
    }
    d.runUntil(1000);
    ASSERT_TRUE(d.settle([&] { return this->fires.size() == 1; }));
    EXPECT_GE(this->fires[0], 1000);
    if constexpr (TypeParam::exact) {
        EXPECT_EQ(this->fires[0], 1000);
    }
    // A single shot is no longer active once it has fired.
    EXPECT_FALSE(d.scheduler().isActive(id));
    d.runUntil(2500);
    EXPECT_EQ(this->fires.size(), 1u);
}

TYPED_TEST(SchedulerTable, RepeatingFiresThreeTimesInThreePeriods)
{
    auto& d = this->driver;
    RepeatingTimer timer;
    timer.start(delayOf<TypeParam>(1000), this->record());
    d.runUntil(3000);
    ASSERT_TRUE(d.settle([&] { return this->fires.size() >= 3; }));
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    ASSERT_EQ(this->fires.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_GE(this->fires[k], int64_t(1000 * (k + 1))) << "run " << k;
    if constexpr (TypeParam::exact) {
        EXPECT_EQ(this->fires, (std::vector<int64_t>{1000, 2000, 3000}));
    }
    d.runUntil(d.now() + 2000);
    EXPECT_EQ(this->fires.size(), 3u);
}

TYPED_TEST(SchedulerTable, ArmingAgainReplacesThePendingRun)
{
    auto& d = this->driver;
    std::vector<int> which;
    DelayedCall call;
    // The first arming is due at 1000 ms.
    call.arm(delayOf<TypeParam>(1000), [&] { which.push_back(1); this->fires.push_back(d.now()); });
    d.runUntil(500);
    // Re-arming at 500 ms moves the due time to 1500 ms and replaces the first callback, which
    // must never run.
    call.arm(delayOf<TypeParam>(1000), [&] { which.push_back(2); this->fires.push_back(d.now()); });
    EXPECT_TRUE(call.isPending());
    if constexpr (TypeParam::exact) {
        d.runUntil(1499);
        EXPECT_TRUE(which.empty());
    }
    d.runUntil(1500);
    ASSERT_TRUE(d.settle([&] { return !which.empty(); }));
    EXPECT_GE(this->fires[0], 1500);
    if constexpr (TypeParam::exact) {
        EXPECT_EQ(this->fires[0], 1500);
    }
    d.runUntil(d.now() + 1500);
    EXPECT_EQ(which, std::vector<int>{2});
    EXPECT_FALSE(call.isPending());
}

TYPED_TEST(SchedulerTable, CancelledCallNeverFires)
{
    auto& d = this->driver;
    DelayedCall call;
    call.arm(delayOf<TypeParam>(1000), this->record());
    const platform::TimerId other = d.scheduler().singleShot(delayOf<TypeParam>(1000), this->record());
    d.runUntil(500);
    call.cancel();
    d.scheduler().cancel(other);
    EXPECT_FALSE(call.isPending());
    EXPECT_FALSE(d.scheduler().isActive(other));
    d.runUntil(2500);
    // A predicate that is always true lets any pending work run before the check.
    d.settle([] { return true; });
    EXPECT_TRUE(this->fires.empty());
}

TYPED_TEST(SchedulerTable, ZeroDelayRunsOnTheNextTurnNotInsideTheArmingCall)
{
    auto& d = this->driver;
    std::vector<int> order;
    bool innerRanInsideOuter = false;
    d.scheduler().singleShot(0, [&] {
        order.push_back(1);
        // Armed while the outer callback runs, so it is queued behind callback 2, which was
        // already pending.
        d.scheduler().singleShot(0, [&] { order.push_back(3); });
        innerRanInsideOuter = order.size() > 1;
    });
    d.scheduler().singleShot(0, [&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(d.settle([&] { return order.size() == 3; }));
    EXPECT_FALSE(innerRanInsideOuter);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TYPED_TEST(SchedulerTable, EqualDelaysFireInArmingOrder)
{
    auto& d = this->driver;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i)
        d.scheduler().singleShot(delayOf<TypeParam>(200), [&order, i] { order.push_back(i); });
    d.runUntil(200);
    ASSERT_TRUE(d.settle([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TYPED_TEST(SchedulerTable, CallbackBoundToAGoneObjectIsDropped)
{
    auto& d = this->driver;
    auto context = std::make_unique<QObject>();
    // Both timers are bound to the context, so destroying the context makes both inactive at once.
    const platform::TimerId once = d.scheduler().singleShot(delayOf<TypeParam>(200), this->record(), context.get());
    const platform::TimerId every = d.scheduler().repeating(delayOf<TypeParam>(200), this->record(), context.get());
    context.reset();
    EXPECT_FALSE(d.scheduler().isActive(once));
    EXPECT_FALSE(d.scheduler().isActive(every));
    d.runUntil(1000);
    d.settle([] { return true; });
    EXPECT_TRUE(this->fires.empty());
}

TYPED_TEST(SchedulerTable, RepeatingCallbackMayStopItsOwnTimer)
{
    auto& d = this->driver;
    RepeatingTimer timer;
    int runs = 0;
    // The callback stops its own timer on the second run, and no third run follows.
    timer.start(delayOf<TypeParam>(100), [&] {
        if (++runs == 2)
            timer.stop();
    });
    d.runUntil(200);
    ASSERT_TRUE(d.settle([&] { return runs == 2; }));
    d.runUntil(d.now() + 500);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(timer.isActive());
}

TYPED_TEST(SchedulerTable, SingleShotCallbackMayArmItselfAgain)
{
    auto& d = this->driver;
    DelayedCall call;
    int runs = 0;
    // The callback captures itself by reference and re-arms the same DelayedCall from inside
    // itself, giving runs near 100, 200 and 300.
    std::function<void()> tick = [&] {
        if (++runs < 3)
            call.arm(delayOf<TypeParam>(100), tick);
    };
    call.arm(delayOf<TypeParam>(100), tick);
    d.runUntil(300);
    ASSERT_TRUE(d.settle([&] { return runs == 3; }));
    EXPECT_FALSE(call.isPending());
}

TEST(ManualScheduler, KeepsTheManualClockInStep)
{
    testkit::ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(14, 59, 0)));
    testkit::ManualScheduler scheduler(&clock);
    QDateTime seen;
    scheduler.singleShot(60'000, [&] { seen = platform::Clock::instance().localNow(); });
    // The callback is due 60,000 ms after 14:59:00 and so sees 15:00:00, though the clock goes on
    // to 15:00:30.
    clock.advance(90'000);  // through the scheduler: the callback sees its own due time
    EXPECT_EQ(seen, QDateTime(QDate(2026, 3, 2), QTime(15, 0, 0)));
    EXPECT_EQ(clock.localNow(), QDateTime(QDate(2026, 3, 2), QTime(15, 0, 30)));
    EXPECT_EQ(clock.monotonicMs(), 90'000);
    EXPECT_EQ(scheduler.nowMs(), 90'000);
}

TEST(ManualClock, SettingTheDateLeavesMonotonicTimeAlone)
{
    testkit::ManualClock clock;
    // Constructing a ManualClock installs it as the global Clock instance.
    EXPECT_EQ(&platform::Clock::instance(), &clock);
    clock.advance(1500);
    // Setting wall time leaves monotonic time alone: 1500 + 1000 = 2500 ms, while local time moves
    // one second past 8:00.
    clock.setLocalNow(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
    clock.advance(1000);
    EXPECT_EQ(clock.localNow(), QDateTime(QDate(2026, 6, 1), QTime(8, 0, 1)));
    EXPECT_EQ(clock.epochSeconds(), QDateTime(QDate(2026, 6, 1), QTime(8, 0, 1)).toSecsSinceEpoch());
    EXPECT_EQ(clock.monotonicMs(), 2500);
}

} // namespace
