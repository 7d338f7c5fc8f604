// Runs the constant-time code with its secret marked undefined for
// valgrind's memcheck, which then reports any conditional jump or address
// that depends on it: the two selections (the power index, the mask), the
// division of numbers marked secret (their limbs) and the PKCS#1 unpadding
// (the block). Checks the results too; exits non-zero on a wrong value, and
// memcheck's error exit code covers the rest.

#include "security/ConstTimeSelect.h"
#include "security/Rsa.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <valgrind/memcheck.h>

namespace {

using namespace nuvsecurity;

// The most limbs a table of 2 powers holds.
constexpr int32_t kMaxLimbs = PowerTableBytes / (8 * 2);

// A value that memcheck treats as unknown from here on.
template <class T> T Secret(T value)
{
    VALGRIND_MAKE_MEM_UNDEFINED(&value, sizeof value);
    return value;
}

template <class T> void Reveal(T* values, int32_t count) { VALGRIND_MAKE_MEM_DEFINED(values, sizeof(T) * count); }

Limb Pattern(int32_t power, int32_t limb)
{
    return (Limb(power) << 56) ^ (Limb(limb) * 0x9E3779B97F4A7C15ull) ^ (Limb(power) * 0x0101010101010101ull);
}

int CheckFetch()
{
    static PowerTable table;
    int failures = 0;
    for (const int32_t window : {1, 3, 4, 5, 6}) {
        const int32_t powers = 1 << window;
        const int32_t limbs = PowerTableBytes / (8 * powers);
        for (int32_t power = 0; power < powers; ++power) {
            Limb value[kMaxLimbs] = {};
            for (int32_t limb = 0; limb < limbs; ++limb)
                value[limb] = Pattern(power, limb);
            PowerTableStore(table, powers, value, limbs, power);
        }
        for (int32_t power = 0; power < powers; ++power) {
            Limb fetched[kMaxLimbs];
            PowerTableFetch(fetched, table, powers, limbs, Secret(power));
            Reveal(fetched, limbs);
            for (int32_t limb = 0; limb < limbs; ++limb) {
                if (fetched[limb] != Pattern(power, limb)) {
                    std::fprintf(stderr, "power %d of %d, limb %d: wrong value\n", power, powers, limb);
                    ++failures;
                    break;
                }
            }
        }
    }
    return failures;
}

int CheckSelect()
{
    int failures = 0;
    Limb a[9], b[9];
    for (int32_t i = 0; i < 9; ++i) {
        a[i] = Pattern(1, i);
        b[i] = Pattern(2, i);
    }
    for (const Limb condition : {Limb(0), Limb(1)}) {
        Limb r[9];
        LimbsSelectByMask(r, a, b, 9, LimbMask(Secret(condition)));
        Reveal(r, 9);
        for (int32_t i = 0; i < 9; ++i) {
            if (r[i] != (condition != 0 ? a[i] : b[i])) {
                std::fprintf(stderr, "selection %d, limb %d: wrong value\n", int(condition), i);
                ++failures;
                break;
            }
        }
    }
    return failures;
}

// Limb i of a number of the given shape; corner limbs (zero, one, all ones,
// the top bit alone) now and then steer the digit estimates into their
// corrections.
Limb NumberLimb(int32_t shape, int32_t i)
{
    const Limb corners[] = {0, 1, ~Limb(0), Limb(1) << 63, ~Limb(0) - 1};
    const Limb mixed = Pattern(shape, i) * 0xD6E8FEB86659FD93ull;
    return (mixed & 3) == 0 ? corners[(mixed >> 8) % 5] : mixed;
}

void MakeNumber(BigNum* number, int32_t shape, int32_t limbs, Limb top, bool negative)
{
    BigNumInit(number);
    for (int32_t i = 0; i + 1 < limbs; ++i)
        number->limbs[i] = NumberLimb(shape, i);
    number->limbs[limbs - 1] = top;
    number->used = limbs;
    number->negative = negative ? 1 : 0;
}

// The limbs become unknown, all but the lowest byte of the top limb, which
// is left odd: that it is not zero is public, as every normalised number's
// top limb is.
void MarkSecret(BigNum* number)
{
    number->flags |= BigNumFlagConstTime;
    VALGRIND_MAKE_MEM_UNDEFINED(number->limbs, sizeof(Limb) * size_t(number->used));
    VALGRIND_MAKE_MEM_DEFINED(&number->limbs[number->used - 1], 1);
}

bool SameNumber(const BigNum& a, const BigNum& b)
{
    return a.used == b.used && a.negative == b.negative
        && std::memcmp(a.limbs, b.limbs, sizeof(Limb) * size_t(a.used)) == 0;
}

// The marked division against the unmarked one on the same values.
int CheckDivision()
{
    const struct {
        int32_t numLimbs, divLimbs;
    } shapes[] = {{1, 1}, {2, 1}, {3, 2}, {4, 4}, {8, 4}, {9, 8}, {16, 8}, {32, 16}, {33, 17}, {3, 5}, {66, 33}};
    // Divisor top limbs: the top bit set (no shift), one (a shift of 63),
    // all ones, and an ordinary value; the dividend's top limb sometimes
    // equals the divisor's, so that the estimate saturates.
    const Limb divisorTops[] = {Limb(1) << 63 | 0x1235, 1, ~Limb(0), 0x00F0F0F0F0F0F0F1ull};
    int failures = 0;
    int32_t shape = 0;
    for (const auto& lengths : shapes) {
        for (const Limb divisorTop : divisorTops) {
            for (const bool sameTop : {false, true}) {
                ++shape;
                BigNum num, div, expectedQuotient, expectedRemainder, quotient, remainder;
                const Limb numTop = sameTop ? divisorTop : NumberLimb(shape, 99) | 1;
                MakeNumber(&num, shape, lengths.numLimbs, numTop, shape % 3 == 0);
                MakeNumber(&div, shape + 1000, lengths.divLimbs, divisorTop, shape % 5 == 0);
                BigNumInit(&expectedQuotient);
                BigNumInit(&expectedRemainder);
                BigNumInit(&quotient);
                BigNumInit(&remainder);
                if (BigNumDiv(&expectedQuotient, &expectedRemainder, &num, &div) != 1) {
                    std::fprintf(stderr, "division %d: unmarked division failed\n", shape);
                    ++failures;
                    continue;
                }
                MarkSecret(&num);
                MarkSecret(&div);
                const int32_t status = BigNumDiv(&quotient, &remainder, &num, &div);
                for (BigNum* result : {&quotient, &remainder})
                    VALGRIND_MAKE_MEM_DEFINED(result, sizeof *result);
                if (status != 1 || !SameNumber(quotient, expectedQuotient)
                    || !SameNumber(remainder, expectedRemainder)) {
                    std::fprintf(stderr, "division %d (%d by %d limbs): wrong result\n", shape, lengths.numLimbs,
                                 lengths.divLimbs);
                    ++failures;
                }
            }
        }
    }
    return failures;
}

// The unpadding of a k-byte PKCS#1 block with the block's bytes unknown,
// against the result and data that the block was built with.
int CheckUnpadding()
{
    constexpr int32_t k = 64;
    const unsigned char data[] = "twenty-one data bytes plus more, up to fifty-three bytes!";
    const struct {
        unsigned char type;
        int32_t zeroAt;    // index of the zero byte after the filler; 0: none
        int32_t tlen;      // room for the data
        bool badFiller;    // a type-1 filler byte that is not 0xFF
        unsigned char mark; // the block type written
        int32_t expected;
    } cases[] = {
        {2, 9, k, false, 2, 53},  {2, 10, k, false, 2, 52},  {2, 40, k, false, 2, 22},   {2, 62, k, false, 2, 0},
        {2, 8, k, false, 2, -1},  {2, 0, k, false, 2, -1},   {2, 40, k, false, 1, -1},   {2, 40, 21, false, 2, -1},
        {2, 40, 22, false, 2, 22}, {1, 9, k, false, 1, 53},  {1, 30, k, false, 1, 32},   {1, 30, k, true, 1, -1},
        {1, 30, k, false, 2, -1}, {1, 0, k, false, 1, -1},
    };
    int failures = 0;
    int32_t index = 0;
    for (const auto& c : cases) {
        ++index;
        // The block read without its leading zero: k - 1 bytes.
        unsigned char block[k - 1];
        block[0] = c.mark;
        for (int32_t i = 1; i < k - 1; ++i)
            block[i] = c.type == 1 ? 0xFF : static_cast<unsigned char>(0x5A + i);
        if (c.badFiller)
            block[5] = 0x7F;
        const int32_t length = c.zeroAt > 0 ? k - 2 - c.zeroAt : 0;
        if (c.zeroAt > 0) {
            block[c.zeroAt] = 0;
            std::memcpy(block + c.zeroAt + 1, data, size_t(length));
        }
        unsigned char out[k];
        std::memset(out, 0xEE, sizeof out);
        VALGRIND_MAKE_MEM_UNDEFINED(block, sizeof block);
        const int32_t result = c.type == 1 ? UnpadPkcs1Type1(out, c.tlen, block, k - 1, k)
                                           : UnpadPkcs1Type2(out, c.tlen, block, k - 1, k);
        VALGRIND_MAKE_MEM_DEFINED(&result, sizeof result);
        VALGRIND_MAKE_MEM_DEFINED(out, sizeof out);
        bool right = result == c.expected;
        for (int32_t i = 0; right && i < k; ++i)
            right = out[i] == (i < result ? data[i] : 0xEE);
        if (!right) {
            std::fprintf(stderr, "unpadding case %d: result %d, expected %d\n", index, result, c.expected);
            ++failures;
        }
    }
    return failures;
}

} // namespace

// The unpadding's file also pads with the random pool, which this check does
// not call: the pool would bring in the digests and the base library.
int32_t nuvsecurity::RandPoolBytes(unsigned char*, int32_t, RandPool&) { return 0; }

int main() { return CheckFetch() + CheckSelect() + CheckDivision() + CheckUnpadding() == 0 ? 0 : 1; }
