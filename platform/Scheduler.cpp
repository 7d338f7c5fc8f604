#include "platform/Scheduler.h"

#include "platform/QtScheduler.h"
#include "platform/TimerTable.h"

namespace platform {

namespace {
Scheduler* installedScheduler = nullptr;
}

Scheduler& Scheduler::instance() { return installedScheduler ? *installedScheduler : QtScheduler::shared(); }

void Scheduler::setInstance(Scheduler* scheduler) { installedScheduler = scheduler; }

TimerId Scheduler::singleShotThroughAlerts(int ms, std::function<void()> fn, const QObject* context)
{
    const TimerTable::ThroughAlerts scope;
    return singleShot(ms, std::move(fn), context);
}

TimerId Scheduler::repeatingThroughAlerts(int ms, std::function<void()> fn, const QObject* context)
{
    const TimerTable::ThroughAlerts scope;
    return repeating(ms, std::move(fn), context);
}

DelayedCall::~DelayedCall() { cancel(); }

void DelayedCall::arm(int ms, std::function<void()> fn, const QObject* context)
{
    cancel();
    id_ = Scheduler::instance().singleShot(ms, std::move(fn), context);
}

void DelayedCall::cancel()
{
    if (id_ != 0)
        Scheduler::instance().cancel(id_);
    id_ = 0;
}

bool DelayedCall::isPending() const { return id_ != 0 && Scheduler::instance().isActive(id_); }

RepeatingTimer::~RepeatingTimer() { stop(); }

void RepeatingTimer::start(int ms, std::function<void()> fn, const QObject* context)
{
    stop();
    id_ = Scheduler::instance().repeating(ms, std::move(fn), context);
}

void RepeatingTimer::stop()
{
    if (id_ != 0)
        Scheduler::instance().cancel(id_);
    id_ = 0;
}

bool RepeatingTimer::isActive() const { return id_ != 0 && Scheduler::instance().isActive(id_); }

} // namespace platform
