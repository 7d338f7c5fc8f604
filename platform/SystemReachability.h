#pragma once

#include "platform/Reachability.h"
#include "platform/Scheduler.h"

namespace platform {

// Linux stand-in: the system's network information (NetworkManager) when a
// backend loads. It knows whether the machine is online, not one host's
// route, so only "disconnected" reports 0; without a backend it reports 1.
class SystemReachability final : public Reachability {
    Q_OBJECT
public:
    using Reachability::Reachability;
    ~SystemReachability() override;

    void start(const QString& host) override;
    void stop() override;

private:
    void report(int status);
    static int currentStatus();

    bool running_ = false;
    int reported_ = -1;
    TimerId first_ = 0;
    QMetaObject::Connection watch_;
};

} // namespace platform
