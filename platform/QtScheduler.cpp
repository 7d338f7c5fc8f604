#include "platform/QtScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>
#include <algorithm>

namespace platform {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() = default;  // QObject kills its timers

QtScheduler& QtScheduler::shared()
{
    static QPointer<QtScheduler> scheduler;
    if (!scheduler)
        scheduler = new QtScheduler(QCoreApplication::instance());
    return *scheduler;
}

TimerId QtScheduler::singleShot(int ms, std::function<void()> fn, const QObject* context)
{
    return start(std::max(ms, 0), false, std::move(fn), context);
}

TimerId QtScheduler::repeating(int ms, std::function<void()> fn, const QObject* context)
{
    // A zero interval would spin the loop.
    return start(std::max(ms, 1), true, std::move(fn), context);
}

TimerId QtScheduler::start(int ms, bool repeating, std::function<void()> fn, const QObject* context)
{
    const TimerId id = table_.add(std::move(fn), context, repeating);
    // Precise: coarse timers may fire up to 5 % early.
    const int qtId = startTimer(ms, Qt::PreciseTimer);
    byQtId_[qtId] = {id, repeating};
    qtIdOf_[id] = qtId;
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    stopQtTimer(id);
    table_.remove(id);
}

bool QtScheduler::isActive(TimerId id) const { return table_.contains(id); }

void QtScheduler::stopQtTimer(TimerId id)
{
    const auto it = qtIdOf_.find(id);
    if (it == qtIdOf_.end())
        return;
    killTimer(it->second);
    byQtId_.erase(it->second);
    qtIdOf_.erase(it);
}

void QtScheduler::timerEvent(QTimerEvent* event)
{
    const auto it = byQtId_.find(event->timerId());
    if (it == byQtId_.end())
        return;
    const Running running = it->second;
    // A single shot stops timing now; its run may still wait behind an alert.
    if (!running.repeating)
        stopQtTimer(running.id);
    if (!table_.fire(running.id))
        stopQtTimer(running.id);
}

} // namespace platform
