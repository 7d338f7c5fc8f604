#include "platform/AlertService.h"
#include "platform/ModalGate.h"
#include "platform/Scheduler.h"

#include "tests/support/ManualClock.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScriptedAlertService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Time-out accounting keeps running under a modal alert; ordinary timers wait.
TEST(SchedulerThroughAlerts, RunAsTheyFallDueWhileAnAlertIsOpen)
{
    testkit::ManualClock clock;
    testkit::ManualScheduler scheduler{&clock};
    testkit::ScriptedAlertService alerts;
    std::vector<std::string> runs;
    auto log = [&](std::string name) {
        return [&runs, name] {
            runs.push_back(name + (platform::ModalGate::instance().isOpen() ? " (inside alert)" : ""));
        };
    };
    platform::Scheduler& s = platform::Scheduler::instance();
    const platform::TimerId repeating = s.repeatingThroughAlerts(1000, log("check"));
    s.singleShotThroughAlerts(1500, log("once"));
    s.singleShot(1200, log("gated"));

    alerts.expect(1, [&] { clock.advance(2000); });
    platform::runAlert(QStringLiteral("x"));
    EXPECT_EQ(runs, (std::vector<std::string>{"check (inside alert)", "once (inside alert)", "check (inside alert)"}));
    scheduler.runPending();
    EXPECT_EQ(runs.back(), "gated");

    s.cancel(repeating);
    clock.advance(5000);
    EXPECT_EQ(runs.size(), 4u);
}

} // namespace
