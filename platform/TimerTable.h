#pragma once

#include "platform/Scheduler.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <unordered_map>

namespace platform {

// The callbacks of one scheduler, shared by its implementations: the scheduler
// decides when a timer falls due; the table hands the run to the ModalGate,
// drops callbacks whose context object is gone and keeps a repeating timer
// from queueing twice behind an open alert (missed runs collapse into one).
class TimerTable {
public:
    TimerTable();
    ~TimerTable();
    TimerTable(const TimerTable&) = delete;
    TimerTable& operator=(const TimerTable&) = delete;

    // Timers added while one of these exists run as they fall due, even
    // while a modal alert is open (main thread only).
    class ThroughAlerts {
    public:
        ThroughAlerts() { ++depth; }
        ~ThroughAlerts() { --depth; }
        ThroughAlerts(const ThroughAlerts&) = delete;
        ThroughAlerts& operator=(const ThroughAlerts&) = delete;

    private:
        friend class TimerTable;
        static inline int depth = 0;
    };

    // Ids are unique across all tables, so an id never names another
    // scheduler's timer.
    TimerId add(std::function<void()> fn, const QObject* context, bool repeating);
    void remove(TimerId id);
    // False once cancelled, run (single shot) or its context is gone.
    bool contains(TimerId id) const;

    // The timer fell due. Returns false when it no longer exists, so the
    // caller stops timing it.
    bool fire(TimerId id);

private:
    struct Entry {
        std::function<void()> fn;
        QPointer<const QObject> context;
        bool hasContext = false;
        bool repeating = false;
        bool waiting = false;  // a run is queued in the ModalGate
        bool throughAlerts = false;
        bool contextGone() const { return hasContext && context.isNull(); }
    };
    using Map = std::unordered_map<TimerId, Entry>;

    static void run(const std::weak_ptr<Map>& entries, TimerId id);

    std::shared_ptr<Map> entries_;
};

} // namespace platform
