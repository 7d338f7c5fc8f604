#include "base/StartUp.h"

#include "base/ProfileAccess.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace nuvbase {

namespace {

std::atomic<CProfileAccess*> profileAccess{nullptr};
std::once_flag started;

void finishBaseLibrary() { delete profileAccess.exchange(nullptr); }

} // namespace

void StartBaseLibrary()
{
    std::call_once(started, [] {
        profileAccess.store(new (std::nothrow) CProfileAccess);
        std::atexit(finishBaseLibrary);
    });
}

CProfileAccess* TheProfileAccess()
{
    StartBaseLibrary();
    return profileAccess.load();
}

} // namespace nuvbase
