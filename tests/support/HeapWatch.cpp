/*
 * Under AddressSanitizer, hooks every malloc and free to track live blocks in an mmap'd table of
 * addresses, and scans each freed block for up to kMaxPatterns byte patterns. The constructor
 * copies the patterns, maps the table, installs the hooks and only then turns watching on. The
 * destructor turns watching off and unmaps the table under the spin lock. freedHits counts freed
 * blocks that held a pattern, liveHits scans the blocks still in the table, and overflowed reports
 * a full table. Without the sanitizer, available() is false and no hooks are installed.
 */
#include "tests/support/HeapWatch.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC signals the sanitizer with this macro, Clang through __has_feature.
#define QELMAR_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QELMAR_HEAP_HOOKS 1
#endif
#endif

#ifdef QELMAR_HEAP_HOOKS
// The allocator interface of the sanitizer runtimes (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace testkit {

namespace {

// Live blocks in an open-addressed table of addresses, kept outside the heap
// it watches.
constexpr size_t kSlots = size_t(1) << 21;
// An empty slot ends a probe chain; kGone marks a freed slot so probes for other addresses
// continue past it.
constexpr uintptr_t kEmpty = 0;
constexpr uintptr_t kGone = 1;

struct Pattern {
    std::array<char, HeapWatch::kMaxPatternBytes> bytes{};
    size_t size = 0;
};

// All fixed-size and static, so the hooks never allocate while they run.
struct State {
    std::atomic<bool> watching{false};
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    std::array<Pattern, HeapWatch::kMaxPatterns> patterns{};
    int patternCount = 0;
    uintptr_t* addresses = nullptr;
    size_t used = 0;   // filled and gone addresses
    bool overflowed = false;
    int freedHits = 0;
};

State& state()
{
    static State s;
    return s;
}

// Spins on the atomic flag until it is acquired, and clears it on scope exit.
class Locked {
public:
    Locked()
    {
        while (state().lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Locked() { state().lock.clear(std::memory_order_release); }
};

bool holdsPattern(const void* block, size_t size)
{
    const State& s = state();
    for (int p = 0; p < s.patternCount; ++p) {
        const Pattern& pattern = s.patterns[size_t(p)];
        // memmem looks for the pattern anywhere in the block; blocks shorter than the pattern are
        // skipped.
        if (size >= pattern.size && memmem(block, size, pattern.bytes.data(), pattern.size))
            return true;
    }
    return false;
}

#ifdef QELMAR_HEAP_HOOKS
size_t slotOf(uintptr_t address)
{
    return size_t((address >> 4) * 0x9E3779B97F4A7C15ULL) & (kSlots - 1);
}

void remember(uintptr_t address)
{
    State& s = state();
    // Insertion stops at three quarters of the 2^21 slots (1,572,864), with tombstones counted in
    // used, so a probe always reaches a free slot. Past that limit, overflowed is set and new
    // blocks go untracked.
    if (s.used >= kSlots / 4 * 3) {
        s.overflowed = true;
        return;
    }
    for (size_t i = slotOf(address);; i = (i + 1) & (kSlots - 1)) {
        if (s.addresses[i] == kEmpty || s.addresses[i] == kGone) {
            // Reusing a tombstone leaves used unchanged, because that slot was already counted.
            if (s.addresses[i] == kEmpty)
                ++s.used;
            s.addresses[i] = address;
            return;
        }
    }
}

void forget(uintptr_t address)
{
    State& s = state();
    // The probe stops at the first empty slot; an address not found, such as a block allocated
    // before watching began, is ignored.
    for (size_t i = slotOf(address); s.addresses[i] != kEmpty; i = (i + 1) & (kSlots - 1)) {
        if (s.addresses[i] == address) {
            s.addresses[i] = kGone;
            return;
        }
    }
}

size_t blockSize(const void* block)
{
    return __sanitizer_get_allocated_size(block);
}

void onMalloc(const volatile void* block, size_t)
{
    // An unlocked check comes first, so each allocation costs little while no watch is active.
    if (!state().watching.load(std::memory_order_acquire) || !block)
        return;
    Locked locked;
    if (state().addresses)
        remember(reinterpret_cast<uintptr_t>(block));
}

// The block is still allocated and readable here. Both hooks look again
// under the lock: the watch may have ended since.
void onFree(const volatile void* block)
{
    if (!state().watching.load(std::memory_order_acquire) || !block)
        return;
    const void* plain = const_cast<const void*>(block);
    Locked locked;
    if (!state().addresses)
        return;
    forget(reinterpret_cast<uintptr_t>(plain));
    // The sanitizer's allocated size bounds the scan to the block's own bytes.
    if (holdsPattern(plain, blockSize(plain)))
        ++state().freedHits;
}

void installHooks()
{
    // The static initializer installs the hooks once per process; later watches reuse them, gated
    // by the watching flag.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    Q_UNUSED(installed);
}
#else
size_t blockSize(const void*)
{
    return 0;
}

void installHooks() {}
#endif

} // namespace

bool HeapWatch::available()
{
#ifdef QELMAR_HEAP_HOOKS
    return true;
#else
    return false;
#endif
}

HeapWatch::HeapWatch(const QList<QByteArray>& patterns)
{
    State& s = state();
    // Only one watch may be active at a time, since all of them share the one static State.
    Q_ASSERT(!s.watching.load());
    Q_ASSERT(patterns.size() <= kMaxPatterns);
    s.patternCount = 0;
    for (const QByteArray& pattern : patterns) {
        Q_ASSERT(!pattern.isEmpty() && pattern.size() <= kMaxPatternBytes);
        Pattern& kept = s.patterns[size_t(s.patternCount++)];
        kept.size = size_t(pattern.size());
        std::memcpy(kept.bytes.data(), pattern.constData(), kept.size);
    }
    // The table comes from mmap, outside the hooked allocator; an anonymous mapping starts zeroed,
    // so every slot reads as kEmpty.
    void* table = mmap(nullptr, kSlots * sizeof(uintptr_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    Q_ASSERT(table != MAP_FAILED);
    s.addresses = static_cast<uintptr_t*>(table);
    s.used = 0;
    s.overflowed = false;
    s.freedHits = 0;
    installHooks();
    // Watching is switched on last, with release order, so a hook never sees a half-built table or
    // pattern list.
    s.watching.store(true, std::memory_order_release);
}

HeapWatch::~HeapWatch()
{
    State& s = state();
    // A hook already past its unlocked check waits for the lock and then finds addresses null, so
    // it does nothing.
    s.watching.store(false, std::memory_order_release);
    Locked locked;
    munmap(s.addresses, kSlots * sizeof(uintptr_t));
    s.addresses = nullptr;
    for (Pattern& pattern : s.patterns)
        pattern = Pattern{};
}

int HeapWatch::freedHits() const
{
    Locked locked;
    return state().freedHits;
}

int HeapWatch::liveHits() const
{
    Locked locked;
    const State& s = state();
    int hits = 0;
    // Walks all 2^21 slots and reads each live block's bytes, so this is slow compared with
    // freedHits.
    for (size_t i = 0; i < kSlots; ++i) {
        const uintptr_t address = s.addresses[i];
        if (address != kEmpty && address != kGone) {
            const void* block = reinterpret_cast<const void*>(address);
            hits += holdsPattern(block, blockSize(block)) ? 1 : 0;
        }
    }
    return hits;
}

bool HeapWatch::overflowed() const
{
    Locked locked;
    return state().overflowed;
}

} // namespace testkit
