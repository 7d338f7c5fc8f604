#include "base/Seams.h"

#include <atomic>
#include <unistd.h>

namespace nuvbase {

namespace {

const Seams kSystemSeams;
std::atomic<const Seams*> activeSeams{&kSystemSeams};

} // namespace

WallTime Seams::WallClock() const
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return {int64_t(now.tv_sec), int64_t(now.tv_nsec / 1000)};
}

std::clock_t Seams::ProcessorClock() const { return std::clock(); }

pid_t Seams::ParentProcessId() const { return getppid(); }

const Seams& ActiveSeams() { return *activeSeams.load(); }

ScopedSeams::ScopedSeams(const Seams& seams)
    : m_previous(activeSeams.exchange(&seams))
{
}

ScopedSeams::~ScopedSeams() { activeSeams.store(m_previous); }

} // namespace nuvbase
