/*
 * Wraps POSIX threads so that creating or joining reports failure as 0 instead of an error code,
 * and the out-parameters are written only on success; exiting and self-lookup pass straight
 * through.
 */
#include "base/Thread.h"

namespace nuvbase {

ThreadHandle ThreadCreate(ThreadRoutine routine, void* argument, ThreadHandle* handle)
{
    pthread_t thread{};
    if (!routine || pthread_create(&thread, nullptr, routine, argument) != 0)
        return 0;
    if (handle)
        *handle = thread;
    return thread;
}

int32_t ThreadJoin(ThreadHandle thread, void** exitValue)
{
    void* value = nullptr;
    if (pthread_join(thread, &value) != 0)
        return 0;
    if (exitValue)
        *exitValue = value;
    return 1;
}

void ThreadExit(void* exitValue) { pthread_exit(exitValue); }

ThreadHandle GetCurrentThreadHandle() { return pthread_self(); }

} // namespace nuvbase
