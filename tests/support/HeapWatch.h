#pragma once

#include <QByteArray>
#include <QList>

namespace testkit {

// Looks for byte patterns (a password in UTF-8 and UTF-16, say) in the heap
// while it lives: every block freed meanwhile is searched just before the
// allocator takes it back, and the blocks allocated meanwhile that are still
// live are searched on demand. It rides on the AddressSanitizer allocator's
// malloc and free hooks, so it works in the sanitizer build only; elsewhere
// available() is false and it finds nothing. One at a time.
class HeapWatch {
public:
    static constexpr int kMaxPatterns = 4;
    static constexpr qsizetype kMaxPatternBytes = 256;

    static bool available();

    // The patterns are copied before watching starts; the caller's arrays
    // must outlive the watch (freed meanwhile, they would count as hits).
    explicit HeapWatch(const QList<QByteArray>& patterns);
    ~HeapWatch();
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    // Blocks freed since the start that held a pattern.
    int freedHits() const;
    // Blocks allocated since the start, still live, that hold a pattern.
    int liveHits() const;
    // More live blocks than the watch can follow: liveHits() is incomplete.
    bool overflowed() const;
};

} // namespace testkit
