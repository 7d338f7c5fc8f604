#pragma once

#include <deque>
#include <functional>

namespace platform {

// While a modal alert is open, timer callbacks and answer deliveries to
// screens wait here. Once the last alert has closed they run in order on the
// next loop turn, after the code that showed the alert has finished (the
// original's run loop did not run them under a modal alert).
class ModalGate {
public:
    static ModalGate& instance();

    void enter();            // an alert opens (nesting allowed)
    void leave();            // an alert closes
    bool isOpen() const { return depth_ > 0; }

    // Runs fn now when no alert is open and nothing waits, else queues it
    // behind the waiting ones.
    void deliver(std::function<void()> fn);

private:
    void drain();

    int depth_ = 0;
    bool draining_ = false;
    std::deque<std::function<void()>> waiting_;
};

// Keeps the gate open for a scope.
class ModalScope {
public:
    ModalScope() { ModalGate::instance().enter(); }
    ~ModalScope() { ModalGate::instance().leave(); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

} // namespace platform
