#pragma once

// Counts the calls this process makes to fsync and fdatasync, apart by the
// thread that makes them; each call still goes to the C library. The
// functions take the place of the C library's for the whole executable (Qt
// among its callers), so that a test can say on which thread a file was
// synced.
namespace syncprobe {

struct Counts {
    int mainThread = 0;
    int otherThreads = 0;
};

Counts counts();

} // namespace syncprobe
