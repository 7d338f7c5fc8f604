/*
 * Reachability whose status the test sets. start schedules a zero-delay first report through
 * platform::Scheduler. report emits only while running and only when the status differs from the
 * last one reported. install registers a factory that keeps each new object in a QPointer, so
 * latest() turns null once that object is destroyed.
 */
#include "tests/support/FakeReachability.h"

namespace testkit {

namespace {
QPointer<FakeReachability>& made()
{
    static QPointer<FakeReachability> last;
    return last;
}
} // namespace

FakeReachability::~FakeReachability() { stop(); }

void FakeReachability::start(const QString& host)
{
    stop();
    host_ = host;
    running_ = true;
    // Reset so the first report after each start emits even when the status has not changed.
    reported_ = -1;
    first_ = platform::Scheduler::instance().singleShot(0, [this] {
        // Cleared before reporting, so a later stop does not cancel a timer that has already
        // fired.
        first_ = 0;
        report();
    }, this);
}

void FakeReachability::stop()
{
    running_ = false;
    if (first_) {
        platform::Scheduler::instance().cancel(first_);
        first_ = 0;
    }
}

void FakeReachability::setStatus(int status)
{
    status_ = status;
    report();
}

void FakeReachability::report()
{
    if (!running_ || status_ == reported_)
        return;
    reported_ = status_;
    emit statusChanged(status_);
}

void FakeReachability::install()
{
    platform::Reachability::setFactory([](QObject* parent) {
        auto* fake = new FakeReachability(parent);
        made() = fake;
        return fake;
    });
}

void FakeReachability::uninstall() { platform::Reachability::setFactory({}); }

FakeReachability* FakeReachability::latest() { return made(); }

} // namespace testkit
