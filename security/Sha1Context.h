#pragma once

#include <cstddef>
#include <cstdint>

// A streaming SHA-1 (FIPS 180-4) over the library's one SHA-1 block
// function, for callers that feed a digest in parts: the random pool and
// the one-shot SHA-1 of the digest module.

namespace nuvsecurity {

struct Sha1Context {
    uint32_t h[5];           // chaining words
    uint32_t lengthLow;      // message length in bits, low half
    uint32_t lengthHigh;     // and high half
    unsigned char block[64]; // bytes waiting for a whole block
    uint32_t waiting;        // how many
};

// The standard initial values; the rest cleared.
void Sha1Init(Sha1Context& context);
void Sha1Update(Sha1Context& context, const void* data, size_t count);
// Pads, writes the 20-byte digest and clears the block buffer, its count
// and the bit count.
void Sha1Final(unsigned char digest[20], Sha1Context& context);

} // namespace nuvsecurity
