#pragma once

#include <benchmark/benchmark.h>

namespace benchsupport {

// The process's resident size now (VmRSS) and its peak (VmHWM), in MiB; 0
// when unreadable.
double residentMiB();
double peakResidentMiB();
// Brings the peak resident size down to the resident size now; false where
// the kernel does not let it.
bool resetPeakResident();

// What a loop makes resident, as the counters "peak_mib", how far the
// process's peak resident size rose over the resident size at the start,
// "kept_mib", what stays resident at the end beyond that size, and
// "held_mib", how much of that the allocator has handed out and not had
// back: the rest of kept_mib is free memory the heaps keep for later. Make
// it just before the loop. Over one iteration in a process of its own, they
// are what one run of the path costs a fresh process.
class ResidentGrowth {
public:
    explicit ResidentGrowth(benchmark::State& state);
    ~ResidentGrowth();
    ResidentGrowth(const ResidentGrowth&) = delete;
    ResidentGrowth& operator=(const ResidentGrowth&) = delete;

private:
    benchmark::State& state_;
    double start_;
    double peakFrom_;
    double heldFrom_;
};

} // namespace benchsupport
