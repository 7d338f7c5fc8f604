/*
 * SHA-224 or SHA-256 of one Update's bytes. Update restarts, compresses every whole 64-byte block
 * at once and keeps the leftover tail; Final pads a copy of that tail and chain into one or two
 * closing blocks.
 */
#include "security/TSHA2.h"

#include "security/ByteOrder.h"
#include "security/ShaBlocks.h"

#include <cstring>

namespace nuvsecurity {

TSHA2::TSHA2(unsigned int sha224Flag) : flag_(sha224Flag) { Restart(); }

void TSHA2::Restart()
{
    static constexpr uint32_t kSha224Initial[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                                   0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
    static constexpr uint32_t kSha256Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    state_ = State{};
    std::memcpy(state_.chain, flag_ == 1 ? kSha224Initial : kSha256Initial, sizeof state_.chain);
    state_.sha224 = flag_;
}

void TSHA2::Update(const unsigned char* data, unsigned int length)
{
    Restart();
    if (data == nullptr || static_cast<int>(length) <= 0)
        return;
    // Only countLow is set: a single Update's length fits in 32 bits, and countHigh stays 0 from
    // Restart.
    state_.countLow = length;
    const size_t whole = length / 64;
    Sha256Blocks(state_.chain, data, whole);
    std::memcpy(state_.block, data + whole * 64, length % 64);
}

void TSHA2::Final(unsigned char* out)
{
    if (out == nullptr)
        return;
    // Works on a copy, so that Final can be repeated.
    uint32_t chain[8];
    std::memcpy(chain, state_.chain, sizeof chain);
    // There is room for two blocks because a tail of 56 to 63 bytes leaves no space for the 0x80
    // marker and the 8-byte length, so the padding runs into a second block.
    unsigned char tail[128];
    const size_t rest = state_.countLow % 64;
    std::memcpy(tail, state_.block, rest);
    const uint64_t bytes = (static_cast<uint64_t>(state_.countHigh) << 32) | state_.countLow;
    Sha256Blocks(chain, tail, PadFinalBlocks(tail, rest, 64, 0, bytes * 8, 8));
    // This writes 7 words for SHA-224 and 8 for SHA-256.
    for (unsigned int i = 0; i < DigestSize() / 4; ++i)
        StoreBigEndian32(out + 4 * i, chain[i]);
}

} // namespace nuvsecurity
