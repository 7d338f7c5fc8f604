/*
 * Keeps a state buffer that SHA-1 digests are XORed into as bytes enter and leave. RandPoolAdd
 * hashes the mix digest, state, input and counters in 20-byte steps and folds each digest into the
 * state; RandPoolBytes seeds at its first call, stirs once per process, then in 10-byte steps puts
 * half of each digest back into the state and hands out the other half. Only the stir flag is
 * shared between pools.
 */
#include "security/RandPool.h"

#include "base/RandomSource.h"
#include "security/ByteOrder.h"
#include "security/Sha1Context.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

std::atomic<int32_t> RandPoolStirred{0};

namespace {

constexpr int32_t kDigestBytes = 20;
constexpr int32_t kOutputStep = 10;
constexpr int32_t kSeedGroups = 128;
constexpr int32_t kStirRounds = 52;
// Twenty bytes of text; the stir adds them without the terminating zero.
constexpr unsigned char kStirFiller[kDigestBytes + 1] = "RandPool stir filler";

// SHA-1 input of count state bytes from start, wrapping at end.
void UpdateWithState(Sha1Context& sha, const RandPool& pool, int32_t start, int32_t count, int32_t end)
{
    // Splits a run that crosses end: start 1020, count 10, end 1023 hashes bytes 1020 to 1022 and
    // then 0 to 6; a run that does not cross hashes zero bytes in the second call.
    const int32_t first = start + count > end ? end - start : count;
    Sha1Update(sha, pool.state + start, size_t(first));
    Sha1Update(sha, pool.state, size_t(count - first));
}

void UpdateWithCounters(Sha1Context& sha, int32_t c0, int32_t c1)
{
    unsigned char bytes[8];
    StoreLittleEndian32(bytes, uint32_t(c0));
    StoreLittleEndian32(bytes + 4, uint32_t(c1));
    Sha1Update(sha, bytes, sizeof bytes);
}

// Adds through unsigned arithmetic, so the counters wrap rather than overflow a signed int.
int32_t Plus(int32_t a, int64_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

} // namespace

int32_t RandPoolSeed(RandPool& pool)
{
    unsigned char seed[4 * kSeedGroups];
    nuvbase::RandomSource::Fill(seed, sizeof seed);
    for (int32_t i = 0; i < kSeedGroups; ++i)
        RandPoolAdd(seed + 4 * i, 4, 1.0, pool);
    Wipe(seed);
    return 1;
}

void RandPoolAdd(const void* bytes, int32_t count, double estimate, RandPool& pool)
{
    if (count < 0 || (bytes == nullptr && count > 0))
        return;
    const auto* input = static_cast<const unsigned char*>(bytes);
    // start, c1 and the digest are read before the pool is updated, so the steps below work from
    // the values on entry.
    int32_t start = pool.stateIndex;
    const int32_t c0 = pool.counters[0];
    int32_t c1 = pool.counters[1];
    unsigned char local[kDigestBytes];
    std::memcpy(local, pool.mixDigest, sizeof local);

    const int64_t index = int64_t(pool.stateIndex) + count;
    // Once an addition reaches the end, the whole state counts as used; before that, stateUsed
    // follows the furthest index reached.
    if (index >= RandPoolStateSize) {
        pool.stateIndex = int32_t(index % RandPoolStateSize);
        pool.stateUsed = RandPoolStateSize;
    } else {
        pool.stateIndex = int32_t(index);
        if (pool.stateUsed < RandPoolStateSize && pool.stateIndex > pool.stateUsed)
            pool.stateUsed = pool.stateIndex;
    }
    // Counts 20-byte steps, rounding up: 45 bytes take 3.
    pool.counters[1] = Plus(pool.counters[1], count / kDigestBytes + (count % kDigestBytes != 0));

    for (int32_t i = 0; i < count; i += kDigestBytes) {
        const int32_t j = count - i < kDigestBytes ? count - i : kDigestBytes;
        Sha1Context sha;
        Sha1Init(sha);
        Sha1Update(sha, local, sizeof local);
        UpdateWithState(sha, pool, start, j, RandPoolStateSize);
        Sha1Update(sha, input + i, size_t(j));
        UpdateWithCounters(sha, c0, c1);
        Sha1Final(local, sha);
        c1 = Plus(c1, 1);
        for (int32_t k = 0; k < j; ++k) {
            pool.state[start] ^= local[k];
            start = start + 1 == RandPoolStateSize ? 0 : start + 1;
        }
    }
    for (int32_t k = 0; k < kDigestBytes; ++k)
        pool.mixDigest[k] ^= local[k];
    Wipe(local);
    // The estimate rises only while below the target, so seeding's 1.0 groups stop raising it
    // after 32 of them.
    if (pool.entropy < RandPoolEntropyNeeded)
        pool.entropy += estimate;
}

int32_t RandPoolBytes(unsigned char* output, int32_t count, RandPool& pool)
{
    if (count < 1 || output == nullptr)
        return 1;
    // Seeding adds 512 bytes, which makes stateUsed non-zero before it is divided by below.
    if (pool.seeded == 0) {
        RandPoolSeed(pool);
        pool.seeded = 1;
    }
    const double e0 = pool.entropy;
    if (e0 < RandPoolEntropyNeeded) {
        // Below the target, each output byte lowers the estimate by one, down to zero.
        pool.entropy -= count;
        if (pool.entropy < 0)
            pool.entropy = 0;
    }
    if (RandPoolStirred.load() == 0) {
        for (int32_t i = 0; i < kStirRounds; ++i)
            RandPoolAdd(kStirFiller, kDigestBytes, 0.0, pool);
        // Only a pool that had the full estimate on entry sets the flag; otherwise the next output
        // call stirs again.
        if (e0 >= RandPoolEntropyNeeded)
            RandPoolStirred.store(1);
    }

    // An index that stopped exactly at the wrap point starts over at 0:
    // starting at stateUsed itself, the step would never meet the wrap point
    // and would run past the pool.
    const int32_t used = pool.stateUsed;
    int32_t start = pool.stateIndex % used;
    const int32_t c0 = pool.counters[0];
    const int32_t c1 = pool.counters[1];
    unsigned char local[kDigestBytes];
    std::memcpy(local, pool.mixDigest, sizeof local);

    // Each step consumes 10 state bytes even when it outputs fewer, so the index moves by the
    // count rounded up to 10: start 1020, count 5, used 1023 gives 1030, then 7.
    const int64_t index = int64_t(start) + (int64_t(count) + kOutputStep - 1) / kOutputStep * kOutputStep;
    pool.stateIndex = int32_t(index > used ? index % used : index);
    pool.counters[0] = Plus(pool.counters[0], 1);

    // Each step's digest: the first half goes back into the state, the
    // second half out.
    for (int32_t left = count; left > 0;) {
        const int32_t j = left < kOutputStep ? left : kOutputStep;
        left -= j;
        Sha1Context sha;
        Sha1Init(sha);
        Sha1Update(sha, local, sizeof local);
        UpdateWithCounters(sha, c0, c1);
        // Hashes the j output bytes that this step is about to overwrite.
        Sha1Update(sha, output, size_t(j));
        UpdateWithState(sha, pool, start, kOutputStep, used);
        Sha1Final(local, sha);
        for (int32_t i = 0; i < kOutputStep; ++i) {
            pool.state[start] ^= local[i];
            start = start + 1 == used ? 0 : start + 1;
            if (i < j)
                *output++ = local[kOutputStep + i];
        }
    }

    // Rehashes the mix digest with the counters and the last step's digest, so the next call
    // starts from a digest this output changed.
    Sha1Context sha;
    Sha1Init(sha);
    UpdateWithCounters(sha, c0, c1);
    Sha1Update(sha, local, sizeof local);
    Sha1Update(sha, pool.mixDigest, sizeof pool.mixDigest);
    Sha1Final(pool.mixDigest, sha);
    Wipe(local);
    return e0 >= RandPoolEntropyNeeded ? 1 : 0;
}

int32_t RandPoolPseudoBytes(unsigned char* output, int32_t count, RandPool& pool)
{
    return RandPoolBytes(output, count, pool);
}

} // namespace nuvsecurity
