#pragma once

#include <deque>
#include <functional>

namespace platform {

// While a modal alert is open, timer callbacks and answer deliveries to
// screens wait here, then run in order once the last alert closes (the
// original's run loop did not run them under a modal alert).
class ModalGate {
public:
    static ModalGate& instance();

    void enter();            // an alert opens (nesting allowed)
    void leave();            // an alert closes; at depth 0 the queue drains
    bool isOpen() const { return depth_ > 0; }

    // Runs fn now when no alert is open, else queues it.
    void deliver(std::function<void()> fn);

private:
    int depth_ = 0;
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
