/*
 * Chooses between portable SHA-1 and SHA-256 block compression and the processor's SHA
 * instructions, and supplies the final-block padding used by the hashes. Hardware support is
 * probed once and cached. A process-wide atomic setting, changed by SetShaPath, can force the
 * portable code. Sha1Blocks and Sha256Blocks read it on every call, so a change applies from the
 * next call.
 */
#include "security/ShaBlocks.h"

#include "security/ByteOrder.h"
#include "security/Sha2Rounds.h"
#include "security/TSHA1.h"

#include <atomic>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace nuvsecurity {

const uint32_t kSha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

namespace {

struct Sha256Traits {
    using Word = uint32_t;
    static constexpr int kRounds = 64;
    static constexpr int kBig0[3] = {2, 13, 22};
    static constexpr int kBig1[3] = {6, 11, 25};
    static constexpr int kSmall0[3] = {7, 18, 3};
    static constexpr int kSmall1[3] = {17, 19, 10};
    static constexpr const uint32_t* kConstants = kSha256RoundConstants;
    static uint32_t Load(const unsigned char* bytes) { return LoadBigEndian32(bytes); }
};

bool DetectShaInstructions()
{
#if defined(__x86_64__) && defined(QELMAR_SHA_INSTRUCTIONS)
    // The instructions need SSSE3 and SSE4.1 from leaf 1 and the SHA bit from leaf 7, subleaf 0;
    // without x86-64 or the build macro the answer is false.
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool sseLevels = (c & bit_SSSE3) != 0 && (c & bit_SSE4_1) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return sseLevels && (b & bit_SHA) != 0;
#else
    return false;
#endif
}

std::atomic<ShaPath> g_shaPath{ShaPath::Automatic};

} // namespace

bool ShaInstructionsAvailable()
{
    // A function-local static, so the probe runs once, on the first call, with thread-safe
    // initialisation.
    static const bool available = DetectShaInstructions();
    return available;
}

namespace {

bool UseShaInstructions()
{
    // Automatic and Instructions both take the hardware path when it exists; only Portable turns
    // it off.
    return ShaInstructionsAvailable() && g_shaPath.load(std::memory_order_relaxed) != ShaPath::Portable;
}

} // namespace

bool SetShaPath(ShaPath path)
{
    // Portable and Automatic are always accepted. Instructions is accepted only when the processor
    // has them; otherwise the call returns false and the old setting stays.
    if (path == ShaPath::Instructions && !ShaInstructionsAvailable())
        return false;
    g_shaPath.store(path, std::memory_order_relaxed);
    return true;
}

void Sha1BlocksPortable(uint32_t state[5], const unsigned char* blocks, size_t count)
{
    for (; count > 0; --count, blocks += 64) {
        uint32_t w[80];
        for (int t = 0; t < 16; ++t)
            w[t] = LoadBigEndian32(blocks + 4 * t);
        for (int t = 16; t < 80; ++t)
            w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
#pragma GCC unroll 80
        for (unsigned int t = 0; t < 80; ++t) {
            const uint32_t next = std::rotl(a, 5) + Tsha1RoundFunction(t, b, c, d) + e + w[t] + Tsha1RoundConstant(t);
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = next;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

void Sha256BlocksPortable(uint32_t state[8], const unsigned char* blocks, size_t count)
{
    Sha2CompressBlocks<Sha256Traits>(state, blocks, count);
}

void Sha1Blocks(uint32_t state[5], const unsigned char* blocks, size_t count)
{
    if (UseShaInstructions())
        Sha1BlocksInstructions(state, blocks, count);
    else
        Sha1BlocksPortable(state, blocks, count);
}

void Sha256Blocks(uint32_t state[8], const unsigned char* blocks, size_t count)
{
    if (UseShaInstructions())
        Sha256BlocksInstructions(state, blocks, count);
    else
        Sha256BlocksPortable(state, blocks, count);
}

size_t PadFinalBlocks(unsigned char* tail, size_t rest, size_t blockSize, uint64_t bitsHigh, uint64_t bitsLow,
                      size_t lengthBytes)
{
    // One block when the 0x80 byte and the length field fit after the rest bytes, else two, so
    // tail must hold two blocks and rest must be below blockSize. With 64-byte blocks and an
    // 8-byte length, rest 55 gives 55 + 1 + 8 = 64 and one block; rest 56 gives two blocks, 128
    // bytes.
    const size_t blocks = rest + 1 + lengthBytes <= blockSize ? 1 : 2;
    const size_t end = blocks * blockSize;
    tail[rest] = 0x80;
    std::memset(tail + rest + 1, 0, end - rest - 1);
    StoreBigEndian64(tail + end - 8, bitsLow);
    // A 16-byte length field also gets bitsHigh, just before bitsLow; with 8 bytes only bitsLow is
    // stored and bitsHigh is ignored.
    if (lengthBytes == 16)
        StoreBigEndian64(tail + end - 16, bitsHigh);
    return blocks;
}

} // namespace nuvsecurity
