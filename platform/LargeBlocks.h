#pragma once

#include <cstddef>

namespace platform {

// Blocks of this size or more are mapped on their own.
inline constexpr size_t kLargeBlock = 1024 * 1024;

// Makes every block of kLargeBlock bytes or more a mapping of its own, which
// goes back to the system as soon as it is freed. glibc would otherwise raise
// that threshold each time such a block is freed, up to 32 MiB, and serve the
// later ones from the heap of the thread that asks: a hostile trade answer's
// tens of MiB of text would then stay resident in the parsing worker's heap,
// whose top malloc_trim() does not give back, for as long as the process
// runs. Smaller blocks (a socket read of 256 KiB among them) stay in the
// heaps. Call once at the start, before any other thread.
void mapLargeBlocksApart();

} // namespace platform
