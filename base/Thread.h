#pragma once

#include <cstdint>
#include <pthread.h>

// Threads with the platform's handles; a handle of 0 means none.
namespace nuvbase {

using ThreadHandle = pthread_t;
using ThreadRoutine = void* (*)(void*);

// Starts the routine on a new thread; stores and returns its handle, or
// returns 0 and stores nothing.
ThreadHandle ThreadCreate(ThreadRoutine routine, void* argument, ThreadHandle* handle);
// Waits for the thread and stores its exit value: 1, or 0 when waiting fails.
int32_t ThreadJoin(ThreadHandle thread, void** exitValue);
[[noreturn]] void ThreadExit(void* exitValue);
ThreadHandle GetCurrentThreadHandle();

} // namespace nuvbase
