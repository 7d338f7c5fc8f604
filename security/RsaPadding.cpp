// PKCS#1 v1.5 block types 1 and 2, no padding, and the library's text
// padding. The checks of the type-2 unpadding branch on the block's bytes;
// they are not constant time.

#include "security/Rsa.h"

#include <cstring>

namespace nuvsecurity {

namespace {

constexpr int32_t kPkcs1Overhead = 11;
constexpr int32_t kMinimumFiller = 8;

// Data may be empty and then absent.
void CopyData(unsigned char* to, const unsigned char* from, int32_t count)
{
    if (count > 0)
        std::memcpy(to, from, size_t(count));
}

// The data after the filler of a PKCS#1 block read without its leading
// zero: from[0] is the block type; a filler of at least 8 bytes (each one
// accepted by fillerByte) ends in a zero byte.
template <class FillerByte>
int32_t UnpadPkcs1(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k,
                   unsigned char type, FillerByte fillerByte)
{
    if (flen < 1 || k != flen + 1 || from[0] != type)
        return -1;
    int32_t at = 1;
    while (at < flen && from[at] != 0) {
        if (!fillerByte(from[at]))
            return -1;
        ++at;
    }
    if (at == flen || at - 1 < kMinimumFiller)
        return -1;
    const int32_t length = flen - at - 1;
    if (length > tlen)
        return -1;
    CopyData(to, from + at + 1, length);
    return length;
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
    return UnpadPkcs1(to, tlen, from, flen, k, 0x01, [](unsigned char b) { return b == 0xFF; });
}

int32_t UnpadPkcs1Type2(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k)
{
    return UnpadPkcs1(to, tlen, from, flen, k, 0x02, [](unsigned char) { return true; });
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
// anything shorter was not made by the text padding.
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
