/*
 * Tests Reachability as created by Reachability::create, both the system implementation and
 * FakeReachability when installed. Reports collects every statusChanged value. The tests expect no
 * report during start, the first report on the next ManualScheduler turn, and no report once stop
 * has been called.
 */
#include "platform/Reachability.h"

#include "tests/support/FakeReachability.h"
#include "tests/support/ManualScheduler.h"

#include <QNetworkInformation>
#include <gtest/gtest.h>

#include <memory>

using platform::Reachability;
using testkit::FakeReachability;

namespace {

struct Reports {
    QList<int> seen;
    void watch(Reachability* r)
    {
        QObject::connect(r, &Reachability::statusChanged, [this](int status) { seen.append(status); });
    }
};

} // namespace

TEST(Reachability, SystemReportsOnceFromTheLoopAfterStart)
{
    testkit::ManualScheduler scheduler;
    std::unique_ptr<Reachability> reachability(Reachability::create(nullptr));
    // With no fake installed, create returns the system implementation.
    ASSERT_EQ(dynamic_cast<FakeReachability*>(reachability.get()), nullptr);
    Reports reports;
    reports.watch(reachability.get());
    reachability->start("trade.example.com");
    EXPECT_TRUE(reports.seen.isEmpty());
    scheduler.runPending();
    ASSERT_EQ(reports.seen.size(), 1);
    // Without a QNetworkInformation backend the status reported is 1. Otherwise either value is
    // accepted, since it depends on the machine running the test.
    if (!QNetworkInformation::instance())
        EXPECT_EQ(reports.seen.front(), 1);  // cannot tell
    else
        EXPECT_TRUE(reports.seen.front() == 0 || reports.seen.front() == 1);
    // A second turn brings no repeat of the first report.
    scheduler.runPending();
    EXPECT_EQ(reports.seen.size(), 1);
}

TEST(Reachability, StoppedBeforeTheFirstReportSaysNothing)
{
    testkit::ManualScheduler scheduler;
    std::unique_ptr<Reachability> reachability(Reachability::create(nullptr));
    Reports reports;
    reports.watch(reachability.get());
    reachability->start("trade.example.com");
    reachability->stop();
    scheduler.runPending();
    EXPECT_TRUE(reports.seen.isEmpty());
}

TEST(FakeReachability, ReportsAfterStartAndOnEveryChange)
{
    testkit::ManualScheduler scheduler;
    // The fake is installed only around create, so later creates get the system implementation;
    // latest returns the one just made.
    FakeReachability::install();
    std::unique_ptr<Reachability> reachability(Reachability::create(nullptr));
    FakeReachability::uninstall();
    FakeReachability* fake = FakeReachability::latest();
    ASSERT_EQ(fake, reachability.get());

    Reports reports;
    reports.watch(fake);
    fake->start("hq.example.com");
    EXPECT_EQ(fake->host(), "hq.example.com");
    EXPECT_TRUE(reports.seen.isEmpty());
    scheduler.runPending();
    fake->setStatus(0);
    fake->setStatus(0);
    fake->setStatus(1);
    // The first report, 1, arrives on the turn after start. The repeated 0 is reported once, so an
    // unchanged status emits nothing.
    EXPECT_EQ(reports.seen, (QList<int>{1, 0, 1}));
    fake->stop();
    fake->setStatus(0);
    EXPECT_EQ(reports.seen.size(), 3);
}
