#pragma once

#include <cstdint>
#include <functional>

class QObject;

namespace platform {

using TimerId = uint64_t;  // 0 is never a valid id

// Single-shot and repeating timers on the main thread's event loop. Callbacks
// pass through the ModalGate: while a modal alert is open they wait and then
// run in the order they fell due (a repeating timer runs once for all the
// periods it missed); cancelling a waiting callback drops it. A callback bound
// to a context object is dropped once that object is gone. Ids are unique
// across schedulers.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs fn once after ms milliseconds; ms 0 runs it on the next loop turn,
    // never inside the call that armed it.
    virtual TimerId singleShot(int ms, std::function<void()> fn, const QObject* context = nullptr) = 0;
    // Runs fn every ms milliseconds (at least 1) until cancelled.
    virtual TimerId repeating(int ms, std::function<void()> fn, const QObject* context = nullptr) = 0;
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;

    // Like singleShot() and repeating(), but the callback runs when it falls
    // due even while a modal alert is open: for time-out accounting, which
    // goes on under an alert.
    TimerId singleShotThroughAlerts(int ms, std::function<void()> fn, const QObject* context = nullptr);
    TimerId repeatingThroughAlerts(int ms, std::function<void()> fn, const QObject* context = nullptr);

    static Scheduler& instance();
    // Installs a scheduler (not owned); nullptr restores the Qt scheduler.
    static void setInstance(Scheduler* scheduler);
};

// A cancellable delayed call: arming again replaces the pending run.
class DelayedCall {
public:
    DelayedCall() = default;
    ~DelayedCall();
    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;

    void arm(int ms, std::function<void()> fn, const QObject* context = nullptr);
    void cancel();
    bool isPending() const;

private:
    TimerId id_ = 0;
};

// A repeating timer owned by one object; starting again restarts it.
class RepeatingTimer {
public:
    RepeatingTimer() = default;
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    void start(int ms, std::function<void()> fn, const QObject* context = nullptr);
    void stop();
    bool isActive() const;

private:
    TimerId id_ = 0;
};

} // namespace platform
