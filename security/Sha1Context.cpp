/*
 * Sha1Init loads the chaining words, Sha1Update sends each whole 64-byte block to Sha1Blocks and
 * holds at most 63 bytes between calls, and Sha1Final pads the held bytes with the bit length and
 * writes the digest.
 */
#include "security/Sha1Context.h"

#include "security/ByteOrder.h"
#include "security/ShaBlocks.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

void Sha1Init(Sha1Context& context)
{
    std::memset(&context, 0, sizeof context);
    context.h[0] = 0x67452301;
    context.h[1] = 0xEFCDAB89;
    context.h[2] = 0x98BADCFE;
    context.h[3] = 0x10325476;
    context.h[4] = 0xC3D2E1F0;
}

void Sha1Update(Sha1Context& context, const void* data, size_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bit length is kept modulo 2^64 across the two 32-bit halves, and the whole count is
    // added before any data is consumed.
    const uint64_t bits = ((uint64_t(context.lengthHigh) << 32) | context.lengthLow) + uint64_t(count) * 8;
    context.lengthLow = uint32_t(bits);
    context.lengthHigh = uint32_t(bits >> 32);
    // A partly filled block is topped up first; input too short to fill it is only stored, and
    // nothing is compressed.
    if (context.waiting > 0) {
        const size_t take = count < 64 - context.waiting ? count : 64 - context.waiting;
        std::memcpy(context.block + context.waiting, bytes, take);
        context.waiting += uint32_t(take);
        bytes += take;
        count -= take;
        if (context.waiting < 64)
            return;
        Sha1Blocks(context.h, context.block, 1);
        context.waiting = 0;
    }
    // Whole blocks go straight to the compression function.
    const size_t whole = count / 64;
    Sha1Blocks(context.h, bytes, whole);
    std::memcpy(context.block, bytes + whole * 64, count % 64);
    context.waiting = uint32_t(count % 64);
}

void Sha1Final(unsigned char digest[20], Sha1Context& context)
{
    // Two blocks, because the 0x80 marker and the 8-byte length fit after the held bytes only when
    // there are at most 55 of them.
    unsigned char tail[128];
    std::memcpy(tail, context.block, context.waiting);
    const uint64_t bits = (uint64_t(context.lengthHigh) << 32) | context.lengthLow;
    Sha1Blocks(context.h, tail, PadFinalBlocks(tail, context.waiting, 64, 0, bits, 8));
    for (int i = 0; i < 5; ++i)
        StoreBigEndian32(digest + 4 * i, context.h[i]);
    Wipe(tail, context.block);
    context.waiting = 0;
    context.lengthLow = 0;
    context.lengthHigh = 0;
}

} // namespace nuvsecurity
