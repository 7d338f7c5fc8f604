/*
 * Each block is loaded as 16 big-endian words and expanded to kRounds schedule words. The rounds
 * then run on copies of the eight state words, and the results are added back into state. The
 * count blocks are read one after another, kBlockBytes apart.
 */
#pragma once

#include <bit>
#include <cstddef>

// The portable SHA-2 compression, shared by SHA-256 (32-bit words, 64
// rounds) and SHA-512 (64-bit words, 80 rounds). Traits give the word type,
// the rotation counts, the round constants and the big-endian word load.

namespace nuvsecurity {

template <class Traits>
void Sha2CompressBlocks(typename Traits::Word state[8], const unsigned char* blocks, size_t count)
{
    using Word = typename Traits::Word;
    constexpr int kRounds = Traits::kRounds;
    // Sixteen words per block: 64 bytes for 32-bit words and 128 for 64-bit ones.
    constexpr size_t kBlockBytes = 16 * sizeof(Word);

    const auto bigSigma0 = [](Word x) {
        return std::rotr(x, Traits::kBig0[0]) ^ std::rotr(x, Traits::kBig0[1]) ^ std::rotr(x, Traits::kBig0[2]);
    };
    const auto bigSigma1 = [](Word x) {
        return std::rotr(x, Traits::kBig1[0]) ^ std::rotr(x, Traits::kBig1[1]) ^ std::rotr(x, Traits::kBig1[2]);
    };
    const auto smallSigma0 = [](Word x) {
        return std::rotr(x, Traits::kSmall0[0]) ^ std::rotr(x, Traits::kSmall0[1]) ^ (x >> Traits::kSmall0[2]);
    };
    const auto smallSigma1 = [](Word x) {
        return std::rotr(x, Traits::kSmall1[0]) ^ std::rotr(x, Traits::kSmall1[1]) ^ (x >> Traits::kSmall1[2]);
    };
    // One round, with the eight working words named by their role in it.
    const auto round = [&](Word a, Word b, Word c, Word& d, Word e, Word f, Word g, Word& h, Word wk) {
        // g ^ (e & (f ^ g)) takes f's bit where e has a one and g's bit elsewhere; the term added
        // in t2 likewise keeps each bit set in at least two of a, b and c.
        const Word t1 = h + bigSigma1(e) + (g ^ (e & (f ^ g))) + wk;
        const Word t2 = bigSigma0(a) + ((a & b) | (c & (a | b)));
        d += t1;
        h = t1 + t2;
    };

    for (; count > 0; --count, blocks += kBlockBytes) {
        Word w[kRounds];
        for (int t = 0; t < 16; ++t)
            w[t] = Traits::Load(blocks + t * sizeof(Word));
        for (int t = 16; t < kRounds; ++t)
            w[t] = smallSigma1(w[t - 2]) + w[t - 7] + smallSigma0(w[t - 15]) + w[t - 16];

        Word a = state[0], b = state[1], c = state[2], d = state[3];
        Word e = state[4], f = state[5], g = state[6], h = state[7];
        // The words are never shifted; instead each call passes them rotated by one place. The
        // word that just got t1 + t2 becomes the next a, and the one given d += t1 becomes the
        // next e. After eight calls every name is back in its role, so kRounds must be a multiple
        // of eight, as 64 and 80 are.
        for (int t = 0; t < kRounds; t += 8) {
            const Word* k = Traits::kConstants + t;
            round(a, b, c, d, e, f, g, h, k[0] + w[t]);
            round(h, a, b, c, d, e, f, g, k[1] + w[t + 1]);
            round(g, h, a, b, c, d, e, f, k[2] + w[t + 2]);
            round(f, g, h, a, b, c, d, e, k[3] + w[t + 3]);
            round(e, f, g, h, a, b, c, d, k[4] + w[t + 4]);
            round(d, e, f, g, h, a, b, c, k[5] + w[t + 5]);
            round(c, d, e, f, g, h, a, b, k[6] + w[t + 6]);
            round(b, c, d, e, f, g, h, a, k[7] + w[t + 7]);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

} // namespace nuvsecurity
