#pragma once

#include "platform/Scheduler.h"
#include "platform/TimerTable.h"

#include <map>

namespace testkit {

class ManualClock;

// A scheduler whose time moves only through advance(). Due callbacks fire in
// time order (ties in arming order) through the ModalGate; a zero-delay call
// runs on the next advance() or runPending(), never inside the call that armed
// it. With a ManualClock it keeps the clock in step (the clock reads each
// timer's due time inside its callback) and the clock's advance() goes through
// it. It installs itself as the process scheduler for its lifetime.
class ManualScheduler final : public platform::Scheduler {
public:
    explicit ManualScheduler(ManualClock* clock = nullptr);
    ~ManualScheduler() override;
    ManualScheduler(const ManualScheduler&) = delete;
    ManualScheduler& operator=(const ManualScheduler&) = delete;

    platform::TimerId singleShot(int ms, std::function<void()> fn, const QObject* context = nullptr) override;
    platform::TimerId repeating(int ms, std::function<void()> fn, const QObject* context = nullptr) override;
    void cancel(platform::TimerId id) override;
    bool isActive(platform::TimerId id) const override;

    void advance(int64_t ms);
    void runPending() { advance(0); }
    int64_t nowMs() const;

private:
    struct Due {
        int64_t at = 0;
        uint64_t order = 0;
        int intervalMs = 0;  // 0: single shot
    };
    platform::TimerId start(int ms, int intervalMs, std::function<void()> fn, const QObject* context);
    void setNow(int64_t ms);

    ManualClock* clock_;
    int64_t nowMs_ = 0;
    uint64_t nextOrder_ = 0;
    platform::TimerTable table_;
    std::map<platform::TimerId, Due> due_;
};

} // namespace testkit
