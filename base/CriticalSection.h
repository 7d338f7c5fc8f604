#pragma once

#include <cstdint>
#include <pthread.h>

// Recursive critical sections: the thread that holds one may enter it again
// and leaves it as often as it entered.
namespace nuvbase {

using CriticalSection = pthread_mutex_t;

// 0, or the platform's error number.
int32_t CriticalSectionInit(CriticalSection* lpCriticalSection);
// A lock that fails is reported and ends the process: going on would run the
// caller's guarded code without the lock.
void CriticalSectionEnter(CriticalSection* lpCriticalSection);
void CriticalSectionLeave(CriticalSection* lpCriticalSection);
int32_t CriticalSectionDestroy(CriticalSection* lpCriticalSection);

} // namespace nuvbase
