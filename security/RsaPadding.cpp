// PKCS#1 v1.5 block types 1 and 2, no padding, and the library's text
// padding.

#include "security/Rsa.h"

#include "security/ConstTimeSelect.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

namespace {

constexpr int32_t kPkcs1Overhead = 11;
constexpr int32_t kMinimumFiller = 8;
// The longest block: a modulus of 132 limbs.
constexpr int32_t kMaxPkcs1Bytes = 8 * BigNumMaxLimbs;

// Data may be empty and then absent.
void CopyData(unsigned char* to, const unsigned char* from, int32_t count)
{
    if (count > 0)
        std::memcpy(to, from, size_t(count));
}

// All ones when a is below b, for counts that are not negative.
Limb CountBelowMask(int32_t a, int32_t b) { return LimbMask(LimbBelow(Limb(a), Limb(b))); }

// The data after the filler of a PKCS#1 block read without its leading
// zero: from[0] is the block type; a filler of at least 8 bytes (each one
// accepted by fillerMask, all ones for a good byte) ends in a zero byte.
//
// Constant time: only the lengths (flen, k, tlen) steer branches and
// addresses. Every byte of the block is read, the checks are gathered in a
// mask, and the data is moved into place by shifts whose steps do not
// depend on where it starts, so that a decryption oracle learns nothing from
// where a block goes wrong, only whether it does. The byte count flen comes
// from the number (BigNumToBytes), and the caller branches on the result.
template <class FillerMask>
int32_t UnpadPkcs1(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k,
                   unsigned char type, FillerMask fillerMask)
{
    if (flen < 1 || k != flen + 1 || flen > kMaxPkcs1Bytes || tlen < 0)
        return -1;
    // zeroAt: the first zero byte after the type; good: everything so far holds.
    Limb good = LimbZeroMask(Limb(from[0] ^ type));
    Limb found = 0;
    Limb zeroAt = 0;
    for (int32_t at = 1; at < flen; ++at) {
        const Limb zero = LimbZeroMask(from[at]);
        const Limb first = zero & ~found;
        zeroAt = (Limb(at) & first) | (zeroAt & ~first);
        good &= found | zero | fillerMask(from[at]);
        found |= zero;
    }
    const int32_t index = int32_t(zeroAt);
    const int32_t length = flen - index - 1;
    good &= found & ~CountBelowMask(index - 1, kMinimumFiller) & ~CountBelowMask(tlen, length);

    // The longest data a block can hold starts right after the shortest
    // filler; the real data starts `skip` bytes later and moves to the front
    // in steps of 1, 2, 4, ... bytes, each taken or not by a bit of skip.
    constexpr int32_t kShortestHead = 1 + kMinimumFiller + 1;
    const int32_t longest = flen - kShortestHead;
    unsigned char data[kMaxPkcs1Bytes];
    if (longest > 0)
        std::memcpy(data, from + kShortestHead, size_t(longest));
    const Limb skip = Limb(index + 1 - kShortestHead) & good;
    for (int32_t step = 1; step < longest; step *= 2) {
        const Limb move = LimbZeroMask(skip & Limb(step)) ^ ~Limb(0);
        for (int32_t i = 0; i + step < longest; ++i)
            data[i] = static_cast<unsigned char>((data[i + step] & move) | (data[i] & ~move));
    }
    // The output outside the data, and all of it for a bad block, keeps its bytes.
    for (int32_t i = 0; i < tlen && i < longest; ++i) {
        const Limb keep = good & CountBelowMask(i, length);
        to[i] = static_cast<unsigned char>((data[i] & keep) | (to[i] & ~keep));
    }
    Wipe(data);
    return int32_t((Limb(uint32_t(length)) & good) | (Limb(uint32_t(-1)) & ~good));
}

} // namespace

int32_t PadPkcs1Type1(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen)
{
    if (flen < 0 || flen > tlen - kPkcs1Overhead)
        return 0;
    to[0] = 0x00;
    to[1] = 0x01;
    std::memset(to + 2, 0xFF, size_t(tlen - 3 - flen));
    to[tlen - 1 - flen] = 0x00;
    CopyData(to + tlen - flen, from, flen);
    return 1;
}

int32_t PadPkcs1Type2(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, RandPool& pool)
{
    if (flen < 0 || flen > tlen - kPkcs1Overhead)
        return 0;
    to[0] = 0x00;
    to[1] = 0x02;
    unsigned char* filler = to + 2;
    const int32_t count = tlen - 3 - flen;
    if (RandPoolBytes(filler, count, pool) < 1)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        while (filler[i] == 0) {
            if (RandPoolBytes(filler + i, 1, pool) < 1)
                return 0;
        }
    }
    to[tlen - 1 - flen] = 0x00;
    CopyData(to + tlen - flen, from, flen);
    return 1;
}

int32_t PadNone(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen)
{
    if (flen != tlen)
        return 0;
    std::memcpy(to, from, size_t(flen));
    return 1;
}

int32_t PadText(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen)
{
    if (flen < 0 || flen > tlen || (flen > 0 && std::memchr(from, 0, size_t(flen)) != nullptr))
        return 0;
    CopyData(to, from, flen);
    std::memset(to + flen, 0, size_t(tlen - flen));
    return 1;
}

int32_t UnpadPkcs1Type1(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k)
{
    return UnpadPkcs1(to, tlen, from, flen, k, 0x01, [](unsigned char b) { return LimbZeroMask(Limb(b ^ 0xFF)); });
}

int32_t UnpadPkcs1Type2(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k)
{
    return UnpadPkcs1(to, tlen, from, flen, k, 0x02, [](unsigned char) { return ~Limb(0); });
}

int32_t UnpadNone(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k)
{
    if (flen < 0 || flen > k || k > tlen)
        return -1;
    std::memset(to, 0, size_t(k - flen));
    CopyData(to + k - flen, from, flen);
    return k;
}

// Text blocks begin with a non-zero byte, so the number has all k bytes;
// anything shorter was not made by the text padding, and is refused rather
// than written after k - flen zero bytes, where the caller, which reads the
// text from the start, would find zeros in its place.
int32_t UnpadText(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k)
{
    if (flen != k || flen > tlen)
        return -1;
    const void* zero = std::memchr(from, 0, size_t(flen));
    const int32_t length = zero == nullptr ? flen : int32_t(static_cast<const unsigned char*>(zero) - from);
    CopyData(to, from, length);
    return length;
}

} // namespace nuvsecurity
