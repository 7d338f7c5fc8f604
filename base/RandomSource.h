#pragma once

#include <cstddef>

namespace nuvbase {

// The process's one reader of the system random source. Callers draw with
// RandomSource::Fill; tests install a deterministic stream with
// ScopedRandomSource.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Fills count bytes from the active source. The system source reads
    // getrandom(2); when that fails for good it ends the process rather than
    // hand out weaker bytes.
    static void Fill(void* bytes, std::size_t count);

    // What a source does for Fill.
    virtual void FillBytes(void* bytes, std::size_t count) = 0;
};

// Makes a source the active one for its lifetime, then restores the one before.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(RandomSource& source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    RandomSource* m_previous;
};

} // namespace nuvbase
