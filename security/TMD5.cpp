/*
 * Computes MD5 on top of TIteratedHash's block buffering. Reset loads the four standard initial
 * chaining words. TransformBlock mixes one 64-byte block through 64 steps and adds the result into
 * digest_. Final pads with 0x80, appends the 64-bit bit count little-endian, compresses the last
 * block, writes the digest little-endian and then resets for the next message.
 */
#include "security/TMD5.h"

#include "security/ByteOrder.h"

#include <bit>

namespace nuvsecurity {

namespace {

// One MD5 step: a = b + ((a + f(b, c, d) + word + constant) <<< shift).
template <class Mix>
inline void Md5Step(Mix mix, uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant,
                    int shift)
{
    // std::rotl rotates the 32-bit sum left; unsigned overflow in the sum wraps modulo 2^32.
    a = b + std::rotl(a + mix(b, c, d) + word + constant, shift);
}

// Bitwise select: where a bit of x is 1 the result takes y's bit, otherwise z's.
constexpr auto kMd5F = [](uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); };
// Select on z: a 1 bit of z takes x's bit, a 0 bit takes y's.
constexpr auto kMd5G = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); };
constexpr auto kMd5H = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };
constexpr auto kMd5I = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); };

} // namespace

TMD5::TMD5() : TIteratedHash<unsigned int>(64, 16) { Reset(); }

void TMD5::Reset()
{
    countLow_ = countHigh_ = 0;
    digest_[0] = 0x67452301;
    digest_[1] = 0xefcdab89;
    digest_[2] = 0x98badcfe;
    digest_[3] = 0x10325476;
}

void TMD5::Final(unsigned char* out)
{
    // Places 0x80 after the buffered bytes and zeros through byte 55. For example, 55 buffered
    // bytes leave 0x80 at byte 55 and no zeros, while 56 or more first compress an extra block.
    PadLastBlock(56, 0x80);
    // The low word goes at 56 and the high word at 60, which together make the 64-bit bit count in
    // little-endian order.
    StoreLittleEndian32(buffer_.get() + 56, countLow_);
    StoreLittleEndian32(buffer_.get() + 60, countHigh_);
    TransformBlock(buffer_.get());
    for (unsigned int i = 0; i < 4; ++i)
        StoreLittleEndian32(out + 4 * i, digest_[i]);
    // Without this, a later Update would continue from the finished digest's state.
    Reset();
}

void TMD5::TransformBlock(const unsigned char* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLittleEndian32(block + 4 * i);
    uint32_t a = digest_[0], b = digest_[1], c = digest_[2], d = digest_[3];

    // Each step writes one variable, and the argument order rotates a, d, c, b, so every variable
    // is rewritten four times per round.
    Md5Step(kMd5F, a, b, c, d, x[0], 0xd76aa478, 7);
    Md5Step(kMd5F, d, a, b, c, x[1], 0xe8c7b756, 12);
    Md5Step(kMd5F, c, d, a, b, x[2], 0x242070db, 17);
    Md5Step(kMd5F, b, c, d, a, x[3], 0xc1bdceee, 22);
    Md5Step(kMd5F, a, b, c, d, x[4], 0xf57c0faf, 7);
    Md5Step(kMd5F, d, a, b, c, x[5], 0x4787c62a, 12);
    Md5Step(kMd5F, c, d, a, b, x[6], 0xa8304613, 17);
    Md5Step(kMd5F, b, c, d, a, x[7], 0xfd469501, 22);
    Md5Step(kMd5F, a, b, c, d, x[8], 0x698098d8, 7);
    Md5Step(kMd5F, d, a, b, c, x[9], 0x8b44f7af, 12);
    Md5Step(kMd5F, c, d, a, b, x[10], 0xffff5bb1, 17);
    Md5Step(kMd5F, b, c, d, a, x[11], 0x895cd7be, 22);
    Md5Step(kMd5F, a, b, c, d, x[12], 0x6b901122, 7);
    Md5Step(kMd5F, d, a, b, c, x[13], 0xfd987193, 12);
    Md5Step(kMd5F, c, d, a, b, x[14], 0xa679438e, 17);
    Md5Step(kMd5F, b, c, d, a, x[15], 0x49b40821, 22);

    // Round two reads words (1 + 5i) mod 16: 1, 6, 11, 0 and so on.
    Md5Step(kMd5G, a, b, c, d, x[1], 0xf61e2562, 5);
    Md5Step(kMd5G, d, a, b, c, x[6], 0xc040b340, 9);
    Md5Step(kMd5G, c, d, a, b, x[11], 0x265e5a51, 14);
    Md5Step(kMd5G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    Md5Step(kMd5G, a, b, c, d, x[5], 0xd62f105d, 5);
    Md5Step(kMd5G, d, a, b, c, x[10], 0x02441453, 9);
    Md5Step(kMd5G, c, d, a, b, x[15], 0xd8a1e681, 14);
    Md5Step(kMd5G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    Md5Step(kMd5G, a, b, c, d, x[9], 0x21e1cde6, 5);
    Md5Step(kMd5G, d, a, b, c, x[14], 0xc33707d6, 9);
    Md5Step(kMd5G, c, d, a, b, x[3], 0xf4d50d87, 14);
    Md5Step(kMd5G, b, c, d, a, x[8], 0x455a14ed, 20);
    Md5Step(kMd5G, a, b, c, d, x[13], 0xa9e3e905, 5);
    Md5Step(kMd5G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    Md5Step(kMd5G, c, d, a, b, x[7], 0x676f02d9, 14);
    Md5Step(kMd5G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // Round three reads words (5 + 3i) mod 16, starting 5, 8, 11, 14.
    Md5Step(kMd5H, a, b, c, d, x[5], 0xfffa3942, 4);
    Md5Step(kMd5H, d, a, b, c, x[8], 0x8771f681, 11);
    Md5Step(kMd5H, c, d, a, b, x[11], 0x6d9d6122, 16);
    Md5Step(kMd5H, b, c, d, a, x[14], 0xfde5380c, 23);
    Md5Step(kMd5H, a, b, c, d, x[1], 0xa4beea44, 4);
    Md5Step(kMd5H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    Md5Step(kMd5H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    Md5Step(kMd5H, b, c, d, a, x[10], 0xbebfbc70, 23);
    Md5Step(kMd5H, a, b, c, d, x[13], 0x289b7ec6, 4);
    Md5Step(kMd5H, d, a, b, c, x[0], 0xeaa127fa, 11);
    Md5Step(kMd5H, c, d, a, b, x[3], 0xd4ef3085, 16);
    Md5Step(kMd5H, b, c, d, a, x[6], 0x04881d05, 23);
    Md5Step(kMd5H, a, b, c, d, x[9], 0xd9d4d039, 4);
    Md5Step(kMd5H, d, a, b, c, x[12], 0xe6db99e5, 11);
    Md5Step(kMd5H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    Md5Step(kMd5H, b, c, d, a, x[2], 0xc4ac5665, 23);

    // Round four reads words 7i mod 16, starting 0, 7, 14, 5.
    Md5Step(kMd5I, a, b, c, d, x[0], 0xf4292244, 6);
    Md5Step(kMd5I, d, a, b, c, x[7], 0x432aff97, 10);
    Md5Step(kMd5I, c, d, a, b, x[14], 0xab9423a7, 15);
    Md5Step(kMd5I, b, c, d, a, x[5], 0xfc93a039, 21);
    Md5Step(kMd5I, a, b, c, d, x[12], 0x655b59c3, 6);
    Md5Step(kMd5I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    Md5Step(kMd5I, c, d, a, b, x[10], 0xffeff47d, 15);
    Md5Step(kMd5I, b, c, d, a, x[1], 0x85845dd1, 21);
    Md5Step(kMd5I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    Md5Step(kMd5I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    Md5Step(kMd5I, c, d, a, b, x[6], 0xa3014314, 15);
    Md5Step(kMd5I, b, c, d, a, x[13], 0x4e0811a1, 21);
    Md5Step(kMd5I, a, b, c, d, x[4], 0xf7537e82, 6);
    Md5Step(kMd5I, d, a, b, c, x[11], 0xbd3af235, 10);
    Md5Step(kMd5I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    Md5Step(kMd5I, b, c, d, a, x[9], 0xeb86d391, 21);

    // Feed-forward: the block's result is added into the chaining words, wrapping modulo 2^32.
    digest_[0] += a;
    digest_[1] += b;
    digest_[2] += c;
    digest_[3] += d;
}

} // namespace nuvsecurity
