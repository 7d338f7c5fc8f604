#pragma once

#include "platform/Reachability.h"
#include "platform/Scheduler.h"

#include <QPointer>

namespace testkit {

// Reachability the test sets. Like the system's, it reports its status once
// through the scheduler after start() and then on every change.
// install() makes platform::Reachability::create() hand out fakes until
// uninstall(); latest() is the one made last.
class FakeReachability final : public platform::Reachability {
    Q_OBJECT
public:
    explicit FakeReachability(QObject* parent = nullptr) : platform::Reachability(parent) {}
    ~FakeReachability() override;

    void start(const QString& host) override;
    void stop() override;

    // Reports the new status at once when running and it changed.
    void setStatus(int status);
    int status() const { return status_; }
    QString host() const { return host_; }

    static void install();
    static void uninstall();
    static FakeReachability* latest();

private:
    void report();

    QString host_;
    bool running_ = false;
    int status_ = 1;
    int reported_ = -1;
    platform::TimerId first_ = 0;
};

} // namespace testkit
