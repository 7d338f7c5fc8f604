#pragma once

#include <cstdint>
#include <ctime>
#include <sys/types.h>

namespace nuvbase {

// Wall-clock time as the system gives it: seconds since the epoch and the
// microseconds of the current second.
struct WallTime {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};

// The outside sources the library reads: the system's by default. A test
// derives from this, overrides what it fixes and installs it with ScopedSeams.
class Seams {
public:
    virtual ~Seams() = default;
    virtual WallTime WallClock() const;          // clock_gettime(CLOCK_REALTIME)
    virtual std::clock_t ProcessorClock() const; // clock(): microseconds of processor time
    virtual pid_t ParentProcessId() const;       // getppid()
};

// The seams in force.
const Seams& ActiveSeams();

// Installs seams for its lifetime and then restores the ones before.
class ScopedSeams {
public:
    explicit ScopedSeams(const Seams& seams);
    ~ScopedSeams();
    ScopedSeams(const ScopedSeams&) = delete;
    ScopedSeams& operator=(const ScopedSeams&) = delete;

private:
    const Seams* m_previous;
};

} // namespace nuvbase
