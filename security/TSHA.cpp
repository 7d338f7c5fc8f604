/*
 * SHA-1 on the iterated-hash base: Reset loads the standard starting words and TransformBlock
 * compresses one 64-byte block. Final pads, appends the count, writes the 20-byte digest and then
 * starts afresh.
 */
#include "security/TSHA.h"

#include "security/ByteOrder.h"
#include "security/ShaBlocks.h"

namespace nuvsecurity {

TSHA::TSHA() : TIteratedHash<unsigned int>(64, 20) { Reset(); }

void TSHA::Reset()
{
    countLow_ = countHigh_ = 0;
    digest_[0] = 0x67452301;
    digest_[1] = 0xEFCDAB89;
    digest_[2] = 0x98BADCFE;
    digest_[3] = 0x10325476;
    digest_[4] = 0xC3D2E1F0;
}

void TSHA::TransformBlock(const unsigned char* block) { Sha1Blocks(digest_.get(), block, 1); }

void TSHA::Final(unsigned char* out)
{
    // PadLastBlock leaves bytes 56 to 63 for the 64-bit count, which is stored big-endian with the
    // high word first.
    PadLastBlock(56, 0x80);
    StoreBigEndian32(buffer_.get() + 56, countHigh_);
    StoreBigEndian32(buffer_.get() + 60, countLow_);
    TransformBlock(buffer_.get());
    if (out != nullptr) {
        for (unsigned int i = 0; i < 5; ++i)
            StoreBigEndian32(out + 4 * i, digest_[i]);
    }
    Reset();
}

} // namespace nuvsecurity
