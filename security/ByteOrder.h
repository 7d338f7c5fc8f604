#pragma once

#include <cstdint>
#include <cstring>

// Byte-order loads and stores for the digests: byte copies, so any alignment
// of the caller's data is fine and the result does not depend on the host.

namespace nuvsecurity {

inline uint32_t LoadBigEndian32(const unsigned char* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return __builtin_bswap32(word);
}

inline uint64_t LoadBigEndian64(const unsigned char* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return __builtin_bswap64(word);
}

inline uint32_t LoadLittleEndian32(const unsigned char* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

inline void StoreBigEndian32(unsigned char* bytes, uint32_t word)
{
    word = __builtin_bswap32(word);
    std::memcpy(bytes, &word, 4);
}

inline void StoreBigEndian64(unsigned char* bytes, uint64_t word)
{
    word = __builtin_bswap64(word);
    std::memcpy(bytes, &word, 8);
}

inline uint64_t LoadLittleEndian64(const unsigned char* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

inline void StoreLittleEndian32(unsigned char* bytes, uint32_t word) { std::memcpy(bytes, &word, 4); }
inline void StoreLittleEndian64(unsigned char* bytes, uint64_t word) { std::memcpy(bytes, &word, 8); }

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the loads above assume a little-endian host");

} // namespace nuvsecurity
