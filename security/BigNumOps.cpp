// Construction, byte conversion, comparison, bit access, shifts and
// single-limb arithmetic.

#include "security/BigNumInternal.h"

#include <bit>
#include <string.h>

namespace nuvsecurity {

namespace {

// The constant one: a single limb of value 1, not negative, held in the inline buffer.
// BigNumValueOne hands out its address.
constexpr BigNum kOne = {1, BigNumMaxLimbs, 0, BigNumFlagInline, {1}};

// |a| + w for a not negative and not zero.
int32_t AddWordToMagnitude(BigNum* a, Limb w)
{
    // A carry can leave the top limb only when that limb is all ones.
    if (a->limbs[a->used - 1] == ~Limb(0) && !BigNumReserve(a, a->used + 1))
        return 0;
    // The loop stops as soon as no carry remains. A carry past the top limb becomes a new limb,
    // which the reservation above made room for. Example: limbs {~0} with w = 1 wrap limb 0 to 0
    // with carry 1, then i == used appends 1, giving used 2.
    for (int32_t i = 0; w != 0; ++i) {
        if (i == a->used) {
            a->limbs[a->used++] = w;
            break;
        }
        a->limbs[i] += w;
        w = a->limbs[i] < w;
    }
    return 1;
}

} // namespace

const BigNum* BigNumValueOne() { return &kOne; }

void BigNumInit(BigNum* a)
{
    // Zeroing every field leaves the value 0 with used 0, before the inline buffer is recorded as
    // the limbs.
    std::memset(a, 0, sizeof *a);
    a->capacity = BigNumMaxLimbs;
    a->flags = BigNumFlagInline;
}

void BigNumClear(BigNum* a)
{
    // Wipes the whole capacity, not only the used limbs, so limbs left above used by an earlier
    // shrinking value are erased too.
    explicit_bzero(a->limbs, sizeof(Limb) * a->capacity);
    BigNumSetZero(a);
}

int32_t BigNumSetWord(BigNum* a, Limb w)
{
    if (!BigNumReserve(a, 1))
        return 0;
    a->limbs[0] = w;
    // Zero is stored as used 0, with no significant limb.
    a->used = w != 0;
    a->negative = 0;
    return 1;
}

BigNum* BigNumCopy(BigNum* a, const BigNum* b)
{
    if (!BigNumReserve(a, b->used))
        return nullptr;
    BigNumCopyValue(a, b);
    return a;
}

BigNum* BigNumFromBytes(const unsigned char* bytes, int32_t length, BigNum* ret)
{
    // At most 8 bytes per limb of capacity are accepted; a zero length gives the value 0.
    if (ret == nullptr || length < 0 || length > 8 * int64_t(ret->capacity))
        return nullptr;
    // Whole limbs are cleared first because the loop below only ORs bytes in; the normalise then
    // trims leading zero bytes. Example: bytes 01 02 03 give limb 0 = 0x010203.
    const int32_t count = (length + 7) / 8;
    for (int32_t i = 0; i < count; ++i)
        ret->limbs[i] = 0;
    // The last byte is the least significant.
    for (int32_t k = 0; k < length; ++k)
        ret->limbs[k / 8] |= Limb(bytes[length - 1 - k]) << (8 * (k % 8));
    ret->used = count;
    ret->negative = 0;
    BigNumNormalise(ret);
    return ret;
}

int32_t BigNumToBytes(const BigNum* a, unsigned char* out)
{
    // Writes the minimal big-endian form, with no leading zero bytes. Zero writes nothing and
    // returns 0; out needs room for count bytes.
    const int32_t count = (BigNumNumBits(a) + 7) / 8;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = count - 1 - i;
        out[i] = static_cast<unsigned char>(a->limbs[k / 8] >> (8 * (k % 8)));
    }
    return count;
}

BigNum* BigNumReserveBits(BigNum* a, int32_t bits) { return BigNumReserve(a, int32_t((int64_t(bits) + 63) / 64)); }

int32_t WordNumBits(Limb w) { return int32_t(std::bit_width(w)); }

int32_t BigNumNumBits(const BigNum* a)
{
    // Example: used 2 with a top limb of 5 gives 64 + 3 = 67 bits. Relies on the top limb being
    // non-zero.
    return a->used == 0 ? 0 : 64 * (a->used - 1) + WordNumBits(a->limbs[a->used - 1]);
}

int32_t BigNumIsBitSet(const BigNum* a, int32_t n)
{
    // Negative positions and bits beyond the used limbs read as 0.
    if (n < 0 || n / 64 >= a->used)
        return 0;
    return int32_t((a->limbs[n / 64] >> (n % 64)) & 1);
}

int32_t BigNumSetBit(BigNum* a, int32_t n)
{
    if (n < 0 || !BigNumReserve(a, n / 64 + 1))
        return 0;
    const int32_t limb = n / 64;
    // Limbs between the old top and the new bit are zeroed before used grows over them.
    for (; a->used <= limb; ++a->used)
        a->limbs[a->used] = 0;
    a->limbs[limb] |= Limb(1) << (n % 64);
    return 1;
}

// Zero is never left marked negative.
void BigNumSetNegative(BigNum* a, int32_t b) { a->negative = b != 0 && a->used != 0; }

int32_t LimbsCompare(const Limb* limbs, int32_t n, const BigNum* b)
{
    // The limb counts decide first, which orders values correctly only when neither has a zero top
    // limb. The difference itself is returned, not just its sign.
    if (n != b->used)
        return n - b->used;
    for (int32_t i = n - 1; i >= 0; --i) {
        if (limbs[i] != b->limbs[i])
            return limbs[i] > b->limbs[i] ? 1 : -1;
    }
    return 0;
}

int32_t BigNumCompare(const BigNum* a, const BigNum* b)
{
    // A null pointer sorts after every number; two nulls compare equal.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? 1 : -1);
    if (a->negative != b->negative)
        return a->negative ? -1 : 1;
    const int32_t magnitude = BigNumUCompare(a, b);
    const int32_t order = magnitude > 0 ? 1 : (magnitude < 0 ? -1 : 0);
    return a->negative ? -order : order;
}

int32_t BigNumLShift(BigNum* r, const BigNum* a, int32_t n)
{
    // The n / 64 + 1 extra limbs hold the whole limbs of the shift plus one for bits pushed out of
    // the top.
    if (n < 0 || !BigNumReserve(r, a->used + n / 64 + 1))
        return 0;
    const int32_t words = n / 64;
    const int32_t bits = n % 64;
    const int32_t used = a->used;
    const int32_t negative = a->negative;
    // From the top down, so that r may be a.
    if (bits == 0) {
        r->limbs[used + words] = 0;
        for (int32_t j = used - 1; j >= 0; --j)
            r->limbs[j + words] = a->limbs[j];
    } else {
        Limb carried = 0;
        // Each output limb joins this limb's high bits with the low bits carried up from the limb
        // below. Example: the single limb 0xF000000000000001 shifted by 4 gives r[1] = 0xF and
        // r[0] = 0x10.
        for (int32_t j = used - 1; j >= 0; --j) {
            const Limb limb = a->limbs[j];
            r->limbs[j + words + 1] = carried | (limb >> (64 - bits));
            carried = limb << bits;
        }
        r->limbs[words] = carried;
    }
    for (int32_t j = 0; j < words; ++j)
        r->limbs[j] = 0;
    // used counts the extra top limb even when it is zero; the normalise drops it.
    r->used = used == 0 ? 0 : used + words + 1;
    r->negative = negative;
    BigNumNormalise(r);
    return 1;
}

int32_t BigNumRShift(BigNum* r, const BigNum* a, int32_t n)
{
    if (n < 0)
        return 0;
    const int32_t words = n / 64;
    const int32_t bits = n % 64;
    // Shifting out every limb gives 0, negative values included.
    if (words >= a->used) {
        BigNumSetZero(r);
        return 1;
    }
    const int32_t used = a->used - words;
    // From the bottom up, so that r may be a.
    for (int32_t j = 0; j < used; ++j) {
        Limb limb = a->limbs[j + words] >> bits;
        // The top source limb has nothing above it to take bits from.
        if (bits != 0 && j + 1 < used)
            limb |= a->limbs[j + words + 1] << (64 - bits);
        r->limbs[j] = limb;
    }
    r->used = used;
    // The sign is kept and only the magnitude shifts, so -5 shifted by 1 gives -2.
    r->negative = a->negative;
    BigNumNormalise(r);
    return 1;
}

int32_t BigNumLShift1(BigNum* r, const BigNum* a) { return BigNumLShift(r, a, 1); }

int32_t BigNumRShift1(BigNum* r, const BigNum* a) { return BigNumRShift(r, a, 1); }

int32_t BigNumAddWord(BigNum* a, Limb w)
{
    if (w == 0)
        return 1;
    if (a->used == 0)
        return BigNumSetWord(a, w);
    if (a->negative) {
        // -(|a| - w): the sign flips unless the result is zero.
        a->negative = 0;
        // Example: a = -3, w = 5 subtracts to 3 - 5 = -2, which the flip turns into +2. a = -5, w
        // = 3 gives 2, flipped to -2.
        BigNumSubWord(a, w);
        a->negative = a->used != 0 && !a->negative;
        return 1;
    }
    return AddWordToMagnitude(a, w);
}

int32_t BigNumSubWord(BigNum* a, Limb w)
{
    if (w == 0)
        return 1;
    if (a->used == 0) {
        BigNumSetWord(a, w);
        a->negative = 1;
        return 1;
    }
    if (a->negative) {
        // -(|a| + w); a refused addition leaves a as it was.
        a->negative = 0;
        const int32_t status = AddWordToMagnitude(a, w);
        a->negative = 1;
        return status;
    }
    // A single limb below w would underflow, so the result is w - limb with the sign set.
    // Otherwise |a| is at least w, and the borrow loop below stops within the limbs.
    if (a->used == 1 && a->limbs[0] < w) {
        a->limbs[0] = w - a->limbs[0];
        a->negative = 1;
        return 1;
    }
    for (int32_t i = 0; w != 0; ++i) {
        const Limb limb = a->limbs[i];
        a->limbs[i] = limb - w;
        w = limb < w;
    }
    BigNumNormalise(a);
    return 1;
}

Limb BigNumModWord(const BigNum* a, Limb w)
{
    // A zero divisor returns all ones instead of dividing.
    if (w == 0)
        return ~Limb(0);
    Limb remainder = 0;
    // Long division limb by limb from the top. The sign of a is ignored, so this is the remainder
    // of the magnitude.
    for (int32_t i = a->used - 1; i >= 0; --i)
        remainder = Limb(((WideLimb(remainder) << 64) | a->limbs[i]) % w);
    return remainder;
}

} // namespace nuvsecurity
