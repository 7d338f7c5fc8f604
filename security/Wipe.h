#pragma once

#include <cstddef>
#include <string.h>
#include <vector>

namespace nuvsecurity {

// Clears objects that held secrets in a way the compiler cannot drop.
template <class... Objects> void Wipe(Objects&... objects) { (explicit_bzero(&objects, sizeof objects), ...); }

// A zero-filled heap area that is wiped before it is released, for scratch
// areas that hold plaintext or key material.
class WipedBuffer {
public:
    explicit WipedBuffer(size_t size) : bytes_(size) {}
    ~WipedBuffer() { Clear(); }
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    // Wipes the old bytes, then holds size zero bytes.
    void Resize(size_t size)
    {
        Clear();
        bytes_.assign(size, 0);
    }

private:
    void Clear()
    {
        if (!bytes_.empty())
            explicit_bzero(bytes_.data(), bytes_.size());
    }

    std::vector<unsigned char> bytes_;
};

} // namespace nuvsecurity
