#include "base/CriticalSection.h"

#include "base/Verify.h"

#include <cstdlib>

namespace nuvbase {

int32_t CriticalSectionInit(CriticalSection* lpCriticalSection)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    VERIFY(0==pthread_mutexattr_settype(&attr,PTHREAD_MUTEX_RECURSIVE));
    const int result = pthread_mutex_init(lpCriticalSection, &attr);
    pthread_mutexattr_destroy(&attr);
    return result;
}

void CriticalSectionEnter(CriticalSection* lpCriticalSection)
{
    const bool locked = 0 == pthread_mutex_lock(lpCriticalSection);
    if (!locked) {
        VerifyFailed(__FILE__, __LINE__, "0==pthread_mutex_lock(lpCriticalSection)");
        std::abort();
    }
}

void CriticalSectionLeave(CriticalSection* lpCriticalSection)
{
    VERIFY(0==pthread_mutex_unlock(lpCriticalSection));
}

int32_t CriticalSectionDestroy(CriticalSection* lpCriticalSection) { return pthread_mutex_destroy(lpCriticalSection); }

} // namespace nuvbase
