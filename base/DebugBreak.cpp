#include "base/DebugBreak.h"

#include "base/Atomic.h"
#include "base/Print.h"
#include "base/ProcessInfo.h"

namespace nuvbase {

namespace {

int32_t debugBreakFlag = 0;

} // namespace

void SetDebugBreak(int32_t value)
{
    if (AtomicExchange(&debugBreakFlag, value) == 0)
        TraceOutput("-----------------SetDebugBreak------------------\r\n");
}

int32_t CatchDebugBreak()
{
    if (AtomicExchange(&debugBreakFlag, 0) != 0) {
        TraceOutput("-----------------CatchDebugBreak------------------\r\n");
        ExitProcessNow();
    }
    return 0;
}

} // namespace nuvbase
