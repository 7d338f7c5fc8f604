/*
 * Multi-precision arithmetic on little-endian arrays of 32-bit digits with explicit lengths:
 * conversion from and to big-endian bytes, addition and subtraction with carry, comparison,
 * schoolbook multiplication and long division. Modular reduction, multiplication, exponentiation,
 * inverse and GCD are built on these. Division is the core: DigitsMod, and through it
 * DigitsModMult, DigitsGcd and DigitsModExp, as well as DigitsModInv directly, all run through
 * DigitsDiv. Fixed stack arrays bound operands to kMaxDigits digits and products to twice that,
 * and the routines that keep intermediates in them wipe them before returning. Small memory
 * helpers and a time-of-day adder sit beside them.
 */
#include "security/Digits.h"

#include "security/Wipe.h"

#include <algorithm>
#include <cstring>

namespace nuvsecurity {

namespace {

constexpr unsigned int kMaxProductDigits = 2 * kMaxDigits;

// a = b << bits (bits below 32) over digits; returns the bits shifted out.
Digit ShiftDigitsLeft(Digit* a, const Digit* b, unsigned int bits, unsigned int digits)
{
    if (bits == 0) {
        DigitsAssign(a, b, digits);
        return 0;
    }
    Digit carry = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        const Digit digit = b[i];
        a[i] = (digit << bits) | carry;
        carry = digit >> (32 - bits);
    }
    return carry;
}

// a = b >> bits (bits below 32) over digits.
void ShiftDigitsRight(Digit* a, const Digit* b, unsigned int bits, unsigned int digits)
{
    if (bits == 0) {
        DigitsAssign(a, b, digits);
        return;
    }
    Digit carry = 0;
    for (unsigned int i = digits; i-- > 0;) {
        const Digit digit = b[i];
        a[i] = (digit >> bits) | carry;
        carry = digit << (32 - bits);
    }
}

// a = b - c × d over digits; returns the high digit that the subtraction
// still owes.
Digit SubtractDigitMultiple(Digit* a, const Digit* b, Digit c, const Digit* d, unsigned int digits)
{
    Digit owed = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        const uint64_t product = static_cast<uint64_t>(c) * d[i];
        const Digit low = static_cast<Digit>(product);
        Digit next = static_cast<Digit>(product >> 32);
        Digit x = b[i] - owed;
        // A wrapped difference (x above b[i]) is a borrow, added to the next digit's debt along
        // with the product's high half. The same test on y catches the borrow of the low half.
        if (x > b[i])
            ++next;
        const Digit y = x - low;
        if (y > x)
            ++next;
        a[i] = y;
        owed = next;
    }
    return owed;
}

} // namespace

void DigitsDecode(Digit* a, unsigned int digits, const unsigned char* bytes, unsigned int length)
{
    // The bytes are big-endian: reading starts from the last byte, which lands in the low end of
    // digit 0. Digits past the bytes come out zero, and bytes beyond 4 × digits are ignored.
    unsigned int at = length;
    for (unsigned int i = 0; i < digits; ++i) {
        Digit digit = 0;
        for (unsigned int shift = 0; shift < 32 && at > 0; shift += 8)
            digit |= static_cast<Digit>(bytes[--at]) << shift;
        a[i] = digit;
    }
}

void DigitsEncode(unsigned char* bytes, unsigned int length, const Digit* a, unsigned int digits)
{
    unsigned int at = length;
    // Writes from the last byte backwards. Digits that do not fit are dropped, and when length
    // exceeds 4 × digits the leading bytes are zero-filled.
    for (unsigned int i = 0; i < digits && at > 0; ++i) {
        const Digit digit = a[i];
        for (unsigned int shift = 0; shift < 32 && at > 0; shift += 8)
            bytes[--at] = static_cast<unsigned char>(digit >> shift);
    }
    while (at > 0)
        bytes[--at] = 0;
}

void DigitsAssign(Digit* a, const Digit* b, unsigned int digits)
{
    // memmove allows overlapping ranges; zero digits or a == b copy nothing.
    if (digits > 0 && a != b)
        std::memmove(a, b, digits * sizeof(Digit));
}

void DigitsAssignZero(Digit* a, unsigned int digits)
{
    if (digits > 0)
        std::memset(a, 0, digits * sizeof(Digit));
}

void DigitsAssign2Exp(Digit* a, unsigned int k, unsigned int digits)
{
    DigitsAssignZero(a, digits);
    // A k past the end leaves a all zero.
    if (k < 32 * digits)
        a[k / 32] = Digit(1) << (k % 32);
}

Digit DigitsAdd(Digit* a, const Digit* b, const Digit* c, unsigned int digits)
{
    uint64_t carry = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        // The 64-bit sum of two digits and a carry of at most 1 cannot overflow, so the returned
        // carry is 0 or 1.
        carry += static_cast<uint64_t>(b[i]) + c[i];
        a[i] = static_cast<Digit>(carry);
        carry >>= 32;
    }
    return static_cast<Digit>(carry);
}

Digit DigitsSub(Digit* a, const Digit* b, const Digit* c, unsigned int digits)
{
    Digit borrow = 0;
    for (unsigned int i = 0; i < digits; ++i) {
        // With both digits below 2^32, the difference lies between -2^33 and 2^32. The top bit of
        // the wrapped 64-bit result is therefore 1 exactly when a borrow occurred.
        const uint64_t difference = static_cast<uint64_t>(b[i]) - c[i] - borrow;
        a[i] = static_cast<Digit>(difference);
        borrow = static_cast<Digit>(difference >> 63);
    }
    return borrow;
}

int DigitsCmp(const Digit* b, const Digit* c, unsigned int digits)
{
    for (unsigned int i = digits; i-- > 0;) {
        if (b[i] != c[i])
            return b[i] > c[i] ? 1 : -1;
    }
    return 0;
}

int DigitsIsZero(const Digit* a, unsigned int digits) { return DigitsSignificant(a, digits) == 0 ? 1 : 0; }

unsigned int DigitsSignificant(const Digit* a, unsigned int digits)
{
    while (digits > 0 && a[digits - 1] == 0)
        --digits;
    return digits;
}

unsigned int DigitsBits(const Digit* a, unsigned int digits)
{
    digits = DigitsSignificant(a, digits);
    if (digits == 0)
        return 0;
    // Example: digits {0, 5} give 32 + 3 = 35 bits.
    return 32 * (digits - 1) + (32 - static_cast<unsigned int>(__builtin_clz(a[digits - 1])));
}

void DigitMult(Digit a[2], Digit b, Digit c)
{
    const uint64_t product = static_cast<uint64_t>(b) * c;
    a[0] = static_cast<Digit>(product);
    a[1] = static_cast<Digit>(product >> 32);
}

void DigitDiv(Digit* a, const Digit b[2], Digit c)
{
    // A zero divisor leaves *a as it was.
    if (c == 0)
        return;
    const uint64_t dividend = (static_cast<uint64_t>(b[1]) << 32) | b[0];
    *a = static_cast<Digit>(dividend / c);
}

void DigitsDiv(Digit* quotient, Digit* remainder, const Digit* c, unsigned int cDigits, const Digit* d,
               unsigned int dDigits)
{
    // Oversized operands and a zero divisor return without writing quotient or remainder.
    if (cDigits > kMaxProductDigits || dDigits > kMaxDigits)
        return;
    const unsigned int divisorDigits = DigitsSignificant(d, dDigits);
    if (divisorDigits == 0)
        return;

    // Normalise: the divisor's top digit gets its top bit set, the dividend
    // is shifted the same and grows by a digit. Only the digits in use are
    // cleared and wiped: this runs for every modular multiplication.
    const unsigned int shift = static_cast<unsigned int>(__builtin_clz(d[divisorDigits - 1]));
    // When the divisor is longer than the dividend, the buffer must still span divisorDigits
    // digits. The loop then runs no step, and the remainder is c itself.
    const unsigned int shiftedDigits = std::max(cDigits + 1, divisorDigits);
    Digit shifted[kMaxProductDigits + 1];
    Digit divisor[kMaxDigits];
    Digit q[kMaxProductDigits];
    DigitsAssignZero(shifted, shiftedDigits);
    DigitsAssignZero(q, cDigits);
    shifted[cDigits] = ShiftDigitsLeft(shifted, c, shift, cDigits);
    ShiftDigitsLeft(divisor, d, shift, divisorDigits);
    const Digit top = divisor[divisorDigits - 1];

    // Each step divides the top divisorDigits + 1 digits of the window by the divisor and leaves
    // the window below the divisor. The next step's top digit is thus at most the divisor's top.
    for (int i = static_cast<int>(cDigits) - static_cast<int>(divisorDigits); i >= 0; --i) {
        Digit* window = shifted + i;
        // The estimate never exceeds the true digit; the loop below raises it.
        Digit estimate;
        // Here top + 1 would wrap to 0; dividing the two top digits by 2^32 just gives the higher
        // digit.
        if (top == 0xFFFFFFFF)
            estimate = window[divisorDigits];
        else
            DigitDiv(&estimate, window + divisorDigits - 1, top + 1);
        // SubtractDigitMultiple returns what is still owed above the low divisorDigits digits.
        // Taking it off the window's top digit completes window - estimate × divisor.
        window[divisorDigits] -= SubtractDigitMultiple(window, window, estimate, divisor, divisorDigits);
        // Dividing by top + 1 while ignoring lower digits can only underestimate. Each further
        // subtraction here raises the quotient digit by one until the window is below the divisor.
        while (window[divisorDigits] != 0 || DigitsCmp(window, divisor, divisorDigits) >= 0) {
            ++estimate;
            window[divisorDigits] -= DigitsSub(window, window, divisor, divisorDigits);
        }
        q[i] = estimate;
    }

    // quotient may be null, as DigitsMod passes. It receives cDigits digits; the remainder
    // receives dDigits digits with the normalising shift undone.
    if (quotient != nullptr)
        DigitsAssign(quotient, q, cDigits);
    DigitsAssignZero(remainder, dDigits);
    ShiftDigitsRight(remainder, shifted, shift, divisorDigits);
    explicit_bzero(shifted, shiftedDigits * sizeof(Digit));
    explicit_bzero(divisor, divisorDigits * sizeof(Digit));
    explicit_bzero(q, cDigits * sizeof(Digit));
}

void DigitsMod(Digit* a, const Digit* b, unsigned int bDigits, const Digit* c, unsigned int cDigits)
{
    DigitsDiv(nullptr, a, b, bDigits, c, cDigits);
}

void DigitsGcd(Digit* a, const Digit* b, const Digit* c, unsigned int digits)
{
    if (digits > kMaxDigits)
        return;
    DigitNumber g, t, u;
    DigitsAssign(g, b, digits);
    DigitsAssign(t, c, digits);
    // Euclid: (g, t) becomes (t, g mod t) until t is zero. Example: gcd(12, 18) runs (12, 18),
    // (18, 12), (12, 6), (6, 0), giving 6.
    while (!DigitsIsZero(t, digits)) {
        DigitsMod(u, g, digits, t, digits);
        DigitsAssign(g, t, digits);
        DigitsAssign(t, u, digits);
    }
    DigitsAssign(a, g, digits);
    Wipe(g, t, u);
}

void DigitsMult(Digit* a, const Digit* b, const Digit* c, unsigned int digits)
{
    if (digits > kMaxDigits)
        return;
    // a must have room for 2 × digits digits.
    Digit product[kMaxProductDigits];
    DigitsAssignZero(product, 2 * digits);
    const unsigned int bDigits = DigitsSignificant(b, digits);
    const unsigned int cDigits = DigitsSignificant(c, digits);
    // Only significant digits are multiplied, so zero top digits of b or c skip whole rows and
    // columns. The cleared product supplies zeros above them.
    for (unsigned int i = 0; i < bDigits; ++i) {
        uint64_t carry = 0;
        for (unsigned int j = 0; j < cDigits; ++j) {
            carry += static_cast<uint64_t>(b[i]) * c[j] + product[i + j];
            product[i + j] = static_cast<Digit>(carry);
            carry >>= 32;
        }
        product[i + cDigits] = static_cast<Digit>(carry);
    }
    DigitsAssign(a, product, 2 * digits);
    explicit_bzero(product, 2 * digits * sizeof(Digit));
}

void DigitsModInv(Digit* a, const Digit* b, const Digit* c, unsigned int digits)
{
    if (digits > kMaxDigits)
        return;
    // Extended Euclid, keeping only the coefficient of b and its sign.
    DigitNumber f = {1}, g = {}, x, y, q, r, h;
    Digit qg[kMaxProductDigits];
    DigitsAssign(x, b, digits);
    DigitsAssign(y, c, digits);
    bool positive = true;
    // Keeps f × b ≡ ±x and g × b ≡ ±y (mod c), with the sign flipping each step; when y reaches
    // zero, x is the GCD. When b and c are coprime, a × b ≡ 1 (mod c). Example: b = 3, c = 7 ends
    // with f = 2 and positive false, so a = 7 - 2 = 5, and 3 × 5 = 15 ≡ 1.
    while (!DigitsIsZero(y, digits)) {
        DigitsDiv(q, r, x, digits, y, digits);
        DigitsMult(qg, q, g, digits);
        DigitsAdd(h, f, qg, digits);
        DigitsAssign(f, g, digits);
        DigitsAssign(g, h, digits);
        DigitsAssign(x, y, digits);
        DigitsAssign(y, r, digits);
        positive = !positive;
    }
    if (positive)
        DigitsAssign(a, f, digits);
    else
        DigitsSub(a, c, f, digits);
    Wipe(f, g, x, y, q, r, h, qg);
}

void DigitsModMult(Digit* a, const Digit* b, const Digit* c, const Digit* d, unsigned int digits)
{
    if (digits > kMaxDigits)
        return;
    Digit product[kMaxProductDigits];
    DigitsMult(product, b, c, digits);
    // a receives digits digits of the remainder.
    DigitsMod(a, product, 2 * digits, d, digits);
    explicit_bzero(product, 2 * digits * sizeof(Digit));
}

void DigitsModExp(Digit* a, const Digit* b, const Digit* c, unsigned int cDigits, const Digit* d, unsigned int dDigits)
{
    if (cDigits > kMaxDigits || dDigits > kMaxDigits)
        return;
    // b, b^2 and b^3 mod d for the 2-bit window.
    DigitNumber powers[3], t = {1};
    DigitsAssign(powers[0], b, dDigits);
    DigitsModMult(powers[1], powers[0], b, d, dDigits);
    DigitsModMult(powers[2], powers[1], b, d, dDigits);

    // A zero exponent leaves cDigits at 0, and the result is 1.
    cDigits = DigitsSignificant(c, cDigits);
    // Scans the exponent from its top digit two bits at a time. Each pair squares t twice, then
    // multiplies by b^pair when the pair is not zero.
    for (unsigned int i = cDigits; i-- > 0;) {
        Digit bitsLeft = c[i];
        unsigned int pairs = 16;
        // Leading zero pairs of the top digit are skipped so that t = 1 is not squared for
        // nothing; the top digit is non-zero, so this loop ends. Example: exponent 6 leaves pairs
        // 01 and 10, and t becomes b, then b^4 × b^2 = b^6.
        if (i == cDigits - 1) {
            while ((bitsLeft >> 30) == 0) {
                bitsLeft <<= 2;
                --pairs;
            }
        }
        for (; pairs > 0; --pairs, bitsLeft <<= 2) {
            DigitsModMult(t, t, t, d, dDigits);
            DigitsModMult(t, t, t, d, dDigits);
            const unsigned int window = bitsLeft >> 30;
            if (window != 0)
                DigitsModMult(t, t, powers[window - 1], d, dDigits);
        }
    }
    DigitsAssign(a, t, dDigits);
    Wipe(powers, t);
}

// A zero length never reaches memcmp, memcpy or memset, which the C standard forbids to take null
// pointers even for zero lengths.
int MemCompare(const void* a, const void* b, size_t length) { return length == 0 ? 0 : std::memcmp(a, b, length); }

void MemCopy(void* to, const void* from, size_t length)
{
    if (length > 0)
        std::memcpy(to, from, length);
}

void MemFill(void* to, int value, size_t length)
{
    if (length > 0)
        std::memset(to, value, length);
}

void AddSecondsToTime(uint32_t seconds, TimeOfDay* time)
{
    // Each unit is added separately, then seconds and minutes carry once each. That suffices only
    // when the starting seconds and minutes are below 60, and hours are not wrapped at 24.
    // Example: 10:59:50 plus 15 s gives seconds 65 → 5, minutes 60 → 0, hours 11.
    time->hours += seconds / 3600;
    time->minutes += seconds % 3600 / 60;
    time->seconds += seconds % 60;
    if (time->seconds > 59) {
        time->seconds -= 60;
        ++time->minutes;
    }
    if (time->minutes >= 60) {
        time->minutes -= 60;
        ++time->hours;
    }
}

} // namespace nuvsecurity
