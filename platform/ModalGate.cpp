#include "platform/ModalGate.h"

#include "platform/Scheduler.h"

#include <utility>

namespace platform {

ModalGate& ModalGate::instance()
{
    static ModalGate gate;
    return gate;
}

void ModalGate::enter() { ++depth_; }

void ModalGate::leave()
{
    if (depth_ > 0)
        --depth_;
    // The waiting callbacks run on the next turn: the delivery of this empty
    // call finds them queued ahead of it and runs them first.
    if (depth_ == 0 && !waiting_.empty())
        Scheduler::instance().singleShot(0, [] {});
}

void ModalGate::deliver(std::function<void()> fn)
{
    waiting_.push_back(std::move(fn));
    if (depth_ == 0 && !draining_)
        drain();
}

void ModalGate::drain()
{
    struct Draining {
        bool& flag;
        explicit Draining(bool& f) : flag(f) { flag = true; }
        ~Draining() { flag = false; }
    } draining(draining_);
    // A callback may open another alert; the rest then waits for it.
    while (depth_ == 0 && !waiting_.empty()) {
        std::function<void()> fn = std::move(waiting_.front());
        waiting_.pop_front();
        fn();
    }
}

} // namespace platform
