#pragma once

#include <cstddef>

namespace platform {

// Blocks of this size or more are mapped on their own: larger than any
// answer's packet (16 MiB and its head), so that every block a normal path
// asks for, again and again, comes from the heap.
inline constexpr size_t kMappedBlock = 32 * 1024 * 1024;
// Free memory at the top of a heap beyond this goes back to the system.
inline constexpr size_t kTrimAbove = 32 * 1024 * 1024;

// Fixes the allocator's thresholds at the start where glibc's own dynamic
// ones end up once large blocks have come and gone: blocks up to 32 MiB come
// from the heaps, which keep up to 32 MiB free for the next ones. A redraw,
// an indicator run or an answer of thousands of rows then reuses memory the
// last one freed rather than faulting fresh pages in each time, and the
// thresholds no longer depend on what the process happened to free before.
// What a long answer leaves behind goes back once it has been read (see
// TradeAnswerParser). Call once at the start, before any other thread: the
// client's main and every benchmark of a client path.
void setUpAllocator();

} // namespace platform
