/*
 * Runs timers on simulated time. Each armed timer has a callback entry in the TimerTable and a Due
 * record under the same id, holding its due time, tie-break order and interval. advance() keeps
 * picking the earliest entry due by the target, moves time there, reschedules or drops the entry,
 * and fires it through the table. When nothing more is due, it settles time at the target. With a
 * ManualClock, time is the clock's monotonic count.
 */
#include "tests/support/ManualScheduler.h"

#include "tests/support/ManualClock.h"

#include <algorithm>
#include <tuple>

namespace testkit {

ManualScheduler::ManualScheduler(ManualClock* clock) : clock_(clock)
{
    if (clock_) {
        nowMs_ = clock_->monotonicMs();
        clock_->attach([this](int64_t ms) { advance(ms); });
    }
    platform::Scheduler::setInstance(this);
}

ManualScheduler::~ManualScheduler()
{
    if (clock_)
        clock_->attach({});
    platform::Scheduler::setInstance(nullptr);
}

platform::TimerId ManualScheduler::singleShot(int ms, std::function<void()> fn, const QObject* context)
{
    // Negative delays become 0, which is due immediately but fires only on the next advance().
    return start(std::max(ms, 0), 0, std::move(fn), context);
}

platform::TimerId ManualScheduler::repeating(int ms, std::function<void()> fn, const QObject* context)
{
    // The interval is at least 1 ms because an interval of 0 would mark the timer as single-shot,
    // both in Due and in the table.
    const int interval = std::max(ms, 1);
    return start(interval, interval, std::move(fn), context);
}

platform::TimerId ManualScheduler::start(int ms, int intervalMs, std::function<void()> fn, const QObject* context)
{
    const platform::TimerId id = table_.add(std::move(fn), context, intervalMs > 0);
    // The order counter breaks ties between equal due times in arming order.
    due_[id] = Due{nowMs() + ms, nextOrder_++, intervalMs};
    return id;
}

void ManualScheduler::cancel(platform::TimerId id)
{
    due_.erase(id);
    table_.remove(id);
}

bool ManualScheduler::isActive(platform::TimerId id) const { return table_.contains(id); }

int64_t ManualScheduler::nowMs() const { return clock_ ? clock_->monotonicMs() : nowMs_; }

void ManualScheduler::setNow(int64_t ms)
{
    // Time never moves back, and with a clock the clock is stepped so that callbacks read this
    // instant.
    nowMs_ = std::max(nowMs_, ms);
    if (clock_)
        clock_->stepTo(nowMs_);
}

void ManualScheduler::advance(int64_t ms)
{
    // Example: at 1000, advance(500) targets 1500; a negative ms is treated as 0.
    const int64_t target = nowMs() + std::max<int64_t>(ms, 0);
    for (;;) {
        // Callbacks may arm and cancel timers: look again after each run.
        auto next = due_.end();
        // A linear scan picks the smallest (at, order) pair among the entries due by the target.
        for (auto it = due_.begin(); it != due_.end(); ++it) {
            if (it->second.at <= target
                && (next == due_.end() || std::tie(it->second.at, it->second.order)
                                              < std::tie(next->second.at, next->second.order)))
                next = it;
        }
        if (next == due_.end())
            break;
        const platform::TimerId id = next->first;
        // Time moves to the due instant before the callback runs, so the callback sees its own due
        // time.
        setNow(next->second.at);
        if (next->second.intervalMs > 0) {
            // A repeating timer moves on by its interval (for example, due at 1000 with 100 gives
            // 1100) and gets a fresh order, so it runs after timers already armed for that
            // instant.
            next->second.at += next->second.intervalMs;
            next->second.order = nextOrder_++;
        } else {
            due_.erase(next);
        }
        // When fire() returns false, any Due entry still kept for the id is removed, so a
        // repeating timer the table no longer holds stops.
        if (!table_.fire(id))
            due_.erase(id);
    }
    // Time reaches the target even when nothing was due.
    setNow(target);
}

} // namespace testkit
