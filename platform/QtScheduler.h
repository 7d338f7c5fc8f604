#pragma once

#include "platform/Scheduler.h"
#include "platform/TimerTable.h"

#include <QObject>
#include <unordered_map>

namespace platform {

// The application's scheduler: precise Qt timers on the main thread's event
// loop. This is the one place that times behaviour with Qt's timers.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    TimerId singleShot(int ms, std::function<void()> fn, const QObject* context = nullptr) override;
    TimerId repeating(int ms, std::function<void()> fn, const QObject* context = nullptr) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

    // The process-wide one, owned by the application object.
    static QtScheduler& shared();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    TimerId start(int ms, bool repeating, std::function<void()> fn, const QObject* context);
    void stopQtTimer(TimerId id);

    struct Running {
        TimerId id = 0;
        bool repeating = false;
    };
    TimerTable table_;
    std::unordered_map<int, Running> byQtId_;
    std::unordered_map<TimerId, int> qtIdOf_;
};

} // namespace platform
