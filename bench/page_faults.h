#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace benchsupport {

// The page faults of the process per iteration, as the counter "faults":
// what the allocator's settings cost a path shows here beside its time. The
// count runs from construction to destruction, paused parts included; make
// it just before the loop.
class PageFaults {
public:
    explicit PageFaults(benchmark::State& state) : state_(state), start_(faults()) {}
    ~PageFaults()
    {
        state_.counters["faults"] =
            benchmark::Counter(double(faults() - start_), benchmark::Counter::kAvgIterations);
    }
    PageFaults(const PageFaults&) = delete;
    PageFaults& operator=(const PageFaults&) = delete;

private:
    static long faults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }
    benchmark::State& state_;
    const long start_;
};

} // namespace benchsupport
