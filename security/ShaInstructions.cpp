// SHA-1 and SHA-256 on the processor's SHA instructions. This file alone is
// compiled for them; ShaBlocks only calls in after the run-time check.

#include "security/ShaBlocks.h"

#if defined(QELMAR_SHA_INSTRUCTIONS)

#include <immintrin.h>

namespace nuvsecurity {

namespace {

// Reverses the bytes of each 32-bit word (big-endian message words).
inline __m128i LoadSha256Words(const unsigned char* bytes)
{
    const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), swap);
}

// Reverses all 16 bytes: SHA-1 wants the first word in the top lane.
inline __m128i LoadSha1Words(const unsigned char* bytes)
{
    const __m128i reverse = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
}

// Four SHA-1 rounds of group g (0-19); the round function is an immediate.
inline __m128i Sha1FourRounds(__m128i abcd, __m128i e, int group)
{
    // The round-function immediate must be a compile-time constant, so the switch picks one of
    // four calls. Every five groups share a function; for example, group 7 gives 7 / 5 = 1, the
    // function for rounds 20-39.
    switch (group / 5) {
    case 0: return _mm_sha1rnds4_epu32(abcd, e, 0);
    case 1: return _mm_sha1rnds4_epu32(abcd, e, 1);
    case 2: return _mm_sha1rnds4_epu32(abcd, e, 2);
    default: return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}

} // namespace

void Sha1BlocksInstructions(uint32_t state[5], const unsigned char* blocks, size_t count)
{
    // Shuffle 0x1B reverses the four lanes so that state[0] lands in the top lane, where the
    // instructions expect A; E likewise sits in the top lane of e0.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    __m128i e1 = _mm_setzero_si128();

    // e0 and e1 take turns: each group computes its E operand in one and stores the current abcd
    // in the other, whose top lane the next group's sha1nexte turns into E.
    for (; count > 0; --count, blocks += 64) {
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e0;
        __m128i w[4];
        __m128i* e[2] = {&e0, &e1};
#pragma GCC unroll 20
        for (int g = 0; g < 20; ++g) {
            if (g < 4)
                w[g] = LoadSha1Words(blocks + 16 * g);
            __m128i& eNow = *e[g % 2];
            // Group 0 has no earlier ABCD to derive E from, so it adds the first message vector
            // directly to the block's starting E.
            eNow = g == 0 ? _mm_add_epi32(e0, w[0]) : _mm_sha1nexte_epu32(eNow, w[g % 4]);
            *e[(g + 1) % 2] = abcd;
            // msg1, xor and msg2 run in staggered windows (groups 1-16, 2-17 and 3-18), so each
            // ring slot holds its next four words before group g+1 reads it.
            if (g >= 3 && g <= 18)
                w[(g + 1) % 4] = _mm_sha1msg2_epu32(w[(g + 1) % 4], w[g % 4]);
            abcd = Sha1FourRounds(abcd, eNow, g);
            if (g >= 1 && g <= 16)
                w[(g + 3) % 4] = _mm_sha1msg1_epu32(w[(g + 3) % 4], w[g % 4]);
            if (g >= 2 && g <= 17)
                w[(g + 2) % 4] = _mm_xor_si128(w[(g + 2) % 4], w[g % 4]);
        }
        // After group 19, e0 holds the ABCD from before the last four rounds. sha1nexte rotates
        // its A and adds the block's starting E, which gives the feed-forward for E.
        e0 = _mm_sha1nexte_epu32(e0, eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }
    // Reversing the lanes back and taking E from lane 3 returns the state array to A..E order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

void Sha256BlocksInstructions(uint32_t state[8], const unsigned char* blocks, size_t count)
{
    // The instructions keep the state as ABEF and CDGH.
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // alignr and the 0xF0 blend recombine the two shuffled halves into the ABEF and CDGH layout
    // that the instructions need.
    __m128i abef = _mm_alignr_epi8(dcba, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, dcba, 0xF0);
    // Each vector holds four round constants; g indexes the 16 vectors that cover all 64 rounds.
    const __m128i* constants = reinterpret_cast<const __m128i*>(kSha256RoundConstants);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i w[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            if (g < 4)
                w[g] = LoadSha256Words(blocks + 16 * g);
            __m128i wk = _mm_add_epi32(w[g % 4], _mm_loadu_si128(constants + g));
            // sha256rnds2 runs two rounds from the low two lanes of wk and returns the new ABEF.
            // For that moment cdgh holds ABEF, and the next call, with its operands swapped,
            // restores both names.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            if (g >= 3 && g <= 14) {
                // The alignr picks the four words seven positions back, which must be added before
                // msg2 finishes the next vector.
                const __m128i shifted = _mm_alignr_epi8(w[g % 4], w[(g + 3) % 4], 4);
                w[(g + 1) % 4] = _mm_sha256msg2_epu32(_mm_add_epi32(w[(g + 1) % 4], shifted), w[g % 4]);
            }
            // 0x0E moves lanes 2 and 3 of wk down, so the second pair of rounds uses the other two
            // words.
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
            if (g >= 1 && g <= 12)
                w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], w[g % 4]);
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }
    // These shuffles, blends and aligns undo the ABEF/CDGH layout and restore the A..H order of
    // state.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

} // namespace nuvsecurity

#else

namespace nuvsecurity {

// Never selected without the instructions; these keep the link whole.
void Sha1BlocksInstructions(uint32_t state[5], const unsigned char* blocks, size_t count)
{
    Sha1BlocksPortable(state, blocks, count);
}

void Sha256BlocksInstructions(uint32_t state[8], const unsigned char* blocks, size_t count)
{
    Sha256BlocksPortable(state, blocks, count);
}

} // namespace nuvsecurity

#endif
