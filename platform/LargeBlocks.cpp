/*
 * Sets the allocator's mmap threshold to kLargeBlock; mallopt returns 1 on success, and a refusal
 * is only logged.
 */
#include "platform/LargeBlocks.h"

#include "platform/Logging.h"

#include <malloc.h>

namespace platform {

void mapLargeBlocksApart()
{
    if (mallopt(M_MMAP_THRESHOLD, int(kLargeBlock)) != 1)
        qCWarning(lcPlatform) << "the allocator refused to map blocks of" << kLargeBlock << "bytes apart";
}

} // namespace platform
