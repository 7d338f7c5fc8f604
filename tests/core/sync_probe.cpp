#include "tests/core/sync_probe.h"

#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<int> g_mainThread{0};
std::atomic<int> g_otherThreads{0};

// The main thread's id is the process id.
void count() { (::gettid() == ::getpid() ? g_mainThread : g_otherThreads).fetch_add(1); }

using SyncFunction = int (*)(int);

// The definition the C library (or a sanitizer before it) gives.
SyncFunction next(const char* name) { return reinterpret_cast<SyncFunction>(::dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" int fsync(int fd)
{
    static const SyncFunction real = next("fsync");
    count();
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const SyncFunction real = next("fdatasync");
    count();
    return real(fd);
}

namespace syncprobe {

Counts counts() { return {g_mainThread.load(), g_otherThreads.load()}; }

} // namespace syncprobe
