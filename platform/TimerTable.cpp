#include "platform/TimerTable.h"

#include "platform/ModalGate.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<TimerId> lastId{0};
}

TimerTable::TimerTable() : entries_(std::make_shared<Map>()) {}

TimerTable::~TimerTable() = default;

TimerId TimerTable::add(std::function<void()> fn, const QObject* context, bool repeating)
{
    const TimerId id = ++lastId;
    Entry& entry = (*entries_)[id];
    entry.fn = std::move(fn);
    entry.context = context;
    entry.hasContext = context != nullptr;
    entry.repeating = repeating;
    entry.throughAlerts = ThroughAlerts::depth > 0;
    return id;
}

void TimerTable::remove(TimerId id) { entries_->erase(id); }

bool TimerTable::contains(TimerId id) const
{
    const auto it = entries_->find(id);
    return it != entries_->end() && !it->second.contextGone();
}

bool TimerTable::fire(TimerId id)
{
    const auto it = entries_->find(id);
    if (it == entries_->end())
        return false;
    if (it->second.contextGone()) {
        entries_->erase(it);
        return false;
    }
    if (it->second.throughAlerts) {
        run(entries_, id);
        return true;
    }
    if (!it->second.waiting) {
        it->second.waiting = true;
        ModalGate::instance().deliver([entries = std::weak_ptr<Map>(entries_), id] { run(entries, id); });
    }
    return true;
}

void TimerTable::run(const std::weak_ptr<Map>& weak, TimerId id)
{
    const std::shared_ptr<Map> entries = weak.lock();
    if (!entries)
        return;  // the scheduler is gone
    const auto it = entries->find(id);
    if (it == entries->end())
        return;  // cancelled while waiting
    Entry& entry = it->second;
    if (entry.contextGone()) {
        entries->erase(it);
        return;
    }
    entry.waiting = false;
    // The callback may cancel or re-arm its own timer: run a copy.
    std::function<void()> fn = entry.repeating ? entry.fn : std::move(entry.fn);
    if (!entry.repeating)
        entries->erase(it);
    fn();
}

} // namespace platform
