#include "platform/AllocatorSettings.h"

#include "platform/Logging.h"

#include <malloc.h>

namespace platform {

void setUpAllocator()
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator takes no such settings.
    return;
#else
    if (mallopt(M_MMAP_THRESHOLD, int(kMappedBlock)) != 1 || mallopt(M_TRIM_THRESHOLD, int(kTrimAbove)) != 1)
        qCWarning(lcPlatform) << "the allocator refused its thresholds; it keeps its own";
#endif
}

} // namespace platform
