/*
 * Builds type-0 RSA key pairs. Type0GenerateKeyPair draws p and q with Type0FindPrime from random
 * start points, and Type0GenerateStrongKeyPair builds them with Type0StrongPrime. Both then hand
 * the primes to Type0FinishKeyPair, which orders them, derives n, d and the CRT values, and
 * encodes both blobs. Type0StrongPrime relies on Type0MillerRabin for each primality decision,
 * while Type0FindPrime uses only trial division, a base-2 Fermat test and a gcd.
 */
#include "security/Type0Rsa.h"
#include "security/Wipe.h"

#include <utility>

namespace nuvsecurity {

namespace {

// Brace initialisation zero-fills the remaining digits, so these constants compare and subtract
// correctly at any digit count the callers pass.
constexpr DigitNumber DigitsOne = {1};
constexpr DigitNumber DigitsTwo = {2};

// Steps shared by both generators once p and q are found: p > q, n, the
// CRT values, d, and both blobs.
void Type0FinishKeyPair(uint32_t bits, const Digit* e, Digit* p, Digit* q, unsigned int pDigits,
                        PublicKeyBlob* publicBlob, PrivateKeyBlob* privateBlob)
{
    // Digit counts round up. For bits 130, n takes 5 digits while each prime gets 3.
    const unsigned int nDigits = (bits + 31) / 32;
    // The whole digit arrays are swapped so that the larger prime comes first, as prime[0] and the
    // coefficient q^-1 mod p expect.
    if (DigitsCmp(p, q, pDigits) < 0) {
        for (unsigned int i = 0; i < pDigits; ++i)
            std::swap(p[i], q[i]);
    }
    // n and phi get twice the room because DigitsMult writes a double-length product.
    Digit n[2 * kMaxDigits], phi[2 * kMaxDigits];
    DigitNumber qInv, pMinus1, qMinus1, d, dP, dQ;
    DigitsMult(n, p, q, pDigits);
    DigitsModInv(qInv, q, p, pDigits);
    DigitsSub(pMinus1, p, DigitsOne, pDigits);
    DigitsSub(qMinus1, q, DigitsOne, pDigits);
    DigitsMult(phi, pMinus1, qMinus1, pDigits);
    // The inverse exists because each prime was chosen with gcd(prime - 1, e) = 1. It runs over
    // nDigits because phi is nearly as wide as n.
    DigitsModInv(d, e, phi, nDigits);
    // dP and dQ reduce d to prime widths for the CRT private operation.
    DigitsMod(dP, d, nDigits, pMinus1, pDigits);
    DigitsMod(dQ, d, nDigits, qMinus1, pDigits);

    publicBlob->bits = bits;
    DigitsEncode(publicBlob->modulus, sizeof publicBlob->modulus, n, nDigits);
    DigitsEncode(publicBlob->exponent, sizeof publicBlob->exponent, e, 1);
    privateBlob->bits = bits;
    // The private blob repeats n and e by copying the already encoded public fields.
    MemCopy(privateBlob->modulus, publicBlob->modulus, sizeof privateBlob->modulus);
    MemCopy(privateBlob->publicExponent, publicBlob->exponent, sizeof privateBlob->publicExponent);
    DigitsEncode(privateBlob->exponent, sizeof privateBlob->exponent, d, nDigits);
    DigitsEncode(privateBlob->prime[0], sizeof privateBlob->prime[0], p, pDigits);
    DigitsEncode(privateBlob->prime[1], sizeof privateBlob->prime[1], q, pDigits);
    DigitsEncode(privateBlob->primeExponent[0], sizeof privateBlob->primeExponent[0], dP, pDigits);
    DigitsEncode(privateBlob->primeExponent[1], sizeof privateBlob->primeExponent[1], dQ, pDigits);
    DigitsEncode(privateBlob->coefficient, sizeof privateBlob->coefficient, qInv, pDigits);
    Wipe(n, phi, qInv, pMinus1, qMinus1, d, dP, dQ);
}

// The lower bound of 128 bits keeps each prime at 64 bits or more, which Type0StrongPrime
// requires: bits / 2 is 64 at 128.
bool Type0KeySizeAccepted(uint32_t bits, const PublicKeyBlob* publicBlob, const PrivateKeyBlob* privateBlob)
{
    return bits >= kType0MinGeneratedBits && bits <= kType0MaxBits && publicBlob != nullptr && privateBlob != nullptr;
}

// a = a + b over digits, for a one-digit addend.
void AddSmall(Digit* a, Digit b, unsigned int digits)
{
    DigitNumber addend = {b};
    DigitsAdd(a, a, addend, digits);
}

} // namespace

uint32_t Type0GenerateKeyPair(uint32_t bits, int32_t flag, PublicKeyBlob* publicBlob, PrivateKeyBlob* privateBlob)
{
    if (!Type0KeySizeAccepted(bits, publicBlob, privateBlob))
        return Type0StatusKeySize;
    // For example, 1024 bits gives 32 and 16 digits, and 130 bits gives 5 and 3.
    const unsigned int nDigits = (bits + 31) / 32;
    const unsigned int pDigits = (nDigits + 1) / 2;
    // Flag 0 gives e = 3 and any other value gives 65537; e is always one digit.
    DigitNumber e = {flag == 0 ? Digit(3) : Digit(65537)};
    DigitNumber start = {}, p = {}, q = {};

    Type0RandomDigits(start, pDigits);
    // p gets (bits + 1) / 2 bits and q gets bits / 2, so 1023 gives 512 and 511. Each prime is at
    // least 3 × 2^(b-2), so their product is at least 9/16 × 2^bits and n has exactly bits bits.
    Type0FindPrime(p, (bits + 1) / 2, start, pDigits, e, 1);
    // q is drawn again should it come out equal to p: q^-1 mod p must exist.
    do {
        Type0RandomDigits(start, pDigits);
        Type0FindPrime(q, bits / 2, start, pDigits, e, 1);
    } while (DigitsCmp(p, q, pDigits) == 0);

    Type0FinishKeyPair(bits, e, p, q, pDigits, publicBlob, privateBlob);
    Wipe(start, p, q);
    return 0;
}

uint32_t Type0GenerateStrongKeyPair(uint32_t bits, int32_t flag, PublicKeyBlob* publicBlob, PrivateKeyBlob* privateBlob)
{
    if (!Type0KeySizeAccepted(bits, publicBlob, privateBlob))
        return Type0StatusKeySize;
    const unsigned int nDigits = (bits + 31) / 32;
    const unsigned int pDigits = (nDigits + 1) / 2;
    DigitNumber e = {flag == 0 ? Digit(3) : Digit(65537)};
    DigitNumber p = {}, q = {};

    // Type0StrongPrime writes bits / 32 + 1 digits, more than pDigits. Type0FinishKeyPair reads
    // only the lower pDigits, where the prime fits.
    Type0StrongPrime(p, (bits + 1) / 2, e, 1);
    do
        Type0StrongPrime(q, bits / 2, e, 1);
    while (DigitsCmp(p, q, kMaxDigits) == 0);

    Type0FinishKeyPair(bits, e, p, q, pDigits, publicBlob, privateBlob);
    Wipe(p, q);
    return 0;
}

void Type0FindPrime(Digit* result, unsigned int bits, const Digit* start, unsigned int digits, const Digit* e,
                    unsigned int eDigits)
{
    // Below 16 bits the range may hold no admissible prime and the search
    // would never end.
    if (digits > kMaxDigits || bits < 16 || bits > 32 * digits || eDigits > digits)
        return;
    DigitNumber span = {}, a = {}, limit = {}, aMinus1 = {}, remainder = {}, power = {}, divisor = {}, eWide = {},
                gcd = {};
    // e is widened to the candidate's digit count for the gcd. eWide starts zeroed, so the digits
    // above eDigits are zero.
    DigitsAssign(eWide, e, eDigits);
    DigitsAssign2Exp(span, bits - 2, digits);
    // a starts at 3 × 2^(bits-2), plus start mod span, so it lies in [3 × 2^(bits-2), 2^bits). For
    // bits 16 that is 49152 plus a value below 16384.
    DigitsAssign2Exp(a, bits - 1, digits);
    DigitsAdd(a, a, span, digits);
    DigitsMod(remainder, start, digits, span, digits);
    DigitsAdd(a, a, remainder, digits);
    // Making a odd lets the steps of 2 visit odd numbers only.
    if ((a[0] & 1) == 0)
        AddSmall(a, 1, digits);
    // 2^bits - 2; when 2^bits needs one more digit, the wrap-around of the
    // subtraction gives the same value.
    DigitsAssign2Exp(limit, bits, digits);
    DigitsSub(limit, limit, DigitsTwo, digits);

    static constexpr Digit kSmallPrimes[] = {3, 5, 7, 11};
    for (;;) {
        DigitsSub(aMinus1, a, DigitsOne, digits);
        bool admissible = true;
        // Each divisor is tried, and admissible stays false once any remainder is zero. With bits
        // of 16 or more, a can never equal one of these primes.
        for (Digit small : kSmallPrimes) {
            divisor[0] = small;
            DigitsMod(remainder, a, digits, divisor, 1);
            admissible = admissible && remainder[0] != 0;
        }
        if (admissible) {
            // Base-2 Fermat test: every odd prime a has 2^a mod a = 2.
            DigitsModExp(power, DigitsTwo, a, digits, a, digits);
            admissible = DigitsCmp(power, DigitsTwo, digits) == 0;
        }
        if (admissible) {
            // gcd(a - 1, e) = 1 makes e invertible modulo p - 1, so d can be formed.
            DigitsGcd(gcd, aMinus1, eWide, digits);
            admissible = DigitsCmp(gcd, DigitsOne, digits) == 0;
        }
        if (admissible)
            break;
        // The only odd value above limit is 2^bits - 1. Subtracting span and adding 2 wraps it to
        // 3 × 2^(bits-2) + 1, so for bits 16, 65535 becomes 49153.
        if (DigitsCmp(a, limit, digits) > 0)
            DigitsSub(a, a, span, digits);
        AddSmall(a, 2, digits);
    }
    DigitsAssign(result, a, digits);
    Wipe(a, aMinus1, remainder, power);
}

void Type0StrongPrime(Digit* result, unsigned int bits, const Digit* e, unsigned int eDigits)
{
    // One digit above the prime, so that a candidate past 2^bits shows.
    const unsigned int digits = bits / 32 + 1;
    if (bits < 64 || digits > kMaxDigits || eDigits > digits)
        return;
    const auto bitLength = [](unsigned int value) { return value == 0 ? 0u : 32u - __builtin_clz(value); };
    const unsigned int lengthBits = bitLength(bits);
    // For bits 512: lengthBits 10, half 250, sBits 242. For bits 64: 7, 27 and 22.
    const unsigned int half = (bits - 2 - lengthBits) / 2;
    const unsigned int sBits = half - bitLength(half);

    DigitNumber s = {}, twoS, r, t = {}, rt, rMinus1, tMinus1, u, v, a, step, low, top, gap, count, aMinus1, gcd;
    DigitNumber eWide = {};
    Digit wide[2 * kMaxDigits];
    DigitsAssign(eWide, e, eDigits);

    // Type0RandomBits makes s odd with exactly sBits bits, so the steps of 2 test odd values only.
    Type0RandomBits(s, sBits);
    while (Type0MillerRabin(s, digits) != 0)
        AddSmall(s, 2, digits);
    // r = 2ks + 1 for the first k that gives a probable prime, so r - 1 has the prime factor s.
    DigitsAdd(twoS, s, s, digits);
    DigitsAdd(r, twoS, DigitsOne, digits);
    while (Type0MillerRabin(r, digits) != 0)
        DigitsAdd(r, r, twoS, digits);
    // This keeps r × t near bits - lengthBits - 2 bits. Then step = 2rt leaves roughly
    // 2^(lengthBits-1) candidates in the range, some 64 for bits 64.
    const unsigned int tBits = bits - lengthBits - DigitsBits(r, digits) - 2;
    DigitsSub(rMinus1, r, DigitsOne, digits);

    // The search runs over [3 × 2^(bits-2), 2^bits), so the top two bits
    // are set and n = p × q has exactly the key's bits.
    DigitsAssign2Exp(low, bits - 2, digits);
    DigitsAdd(top, low, low, digits);
    DigitsAdd(low, low, top, digits);
    DigitsAssign2Exp(top, bits, digits);

    for (;;) {
        // t is zeroed first because Type0RandomBits writes only (tBits + 31) / 32 digits, and a
        // previous t may have carried higher.
        DigitsAssignZero(t, digits);
        Type0RandomBits(t, tBits);
        while (Type0MillerRabin(t, digits) != 0)
            AddSmall(t, 2, digits);

        // p0 = (t^(r-1) - r^(t-1)) mod rt, made odd: p0 = 1 mod r, -1 mod t.
        DigitsMult(wide, r, t, digits);
        DigitsAssign(rt, wide, digits);
        DigitsSub(tMinus1, t, DigitsOne, digits);
        DigitsModExp(u, t, rMinus1, digits, rt, digits);
        DigitsModExp(v, r, tMinus1, digits, rt, digits);
        // A borrow from u - v wraps, and adding rt brings the result back into [0, rt).
        if (DigitsSub(a, u, v, digits) != 0)
            DigitsAdd(a, a, rt, digits);
        // rt is odd, so adding it flips parity while keeping the residues mod r and t.
        if ((a[0] & 1) == 0)
            DigitsAdd(a, a, rt, digits);
        DigitsAdd(step, rt, rt, digits);

        if (DigitsCmp(a, low, digits) < 0) {
            // The first candidate not below low: a + ceil((low - a) / step) × step.
            DigitsSub(gap, low, a, digits);
            // DigitsDiv puts the quotient in count and the remainder in u, which is reused here.
            // For a gap of 10 and a step of 4: count 2, remainder 2, so a moves up by 3 steps, or
            // 12.
            DigitsDiv(count, u, gap, digits, step, digits);
            if (!DigitsIsZero(u, digits))
                AddSmall(count, 1, digits);
            DigitsMult(wide, count, step, digits);
            DigitsAdd(a, a, wide, digits);
        }
        // When no candidate below top passes, the outer loop draws a fresh t.
        for (; DigitsCmp(a, top, digits) < 0; DigitsAdd(a, a, step, digits)) {
            DigitsSub(aMinus1, a, DigitsOne, digits);
            DigitsGcd(gcd, aMinus1, eWide, digits);
            // The cheap gcd runs before Miller-Rabin, and both must pass.
            if (DigitsCmp(gcd, DigitsOne, digits) == 0 && Type0MillerRabin(a, digits) == 0) {
                DigitsAssign(result, a, digits);
                Wipe(s, twoS, r, t, rt, rMinus1, tMinus1, u, v, a, step, gap, count, aMinus1, gcd, wide);
                return;
            }
        }
    }
}

unsigned int Type0MillerRabin(const Digit* n, unsigned int digits)
{
    constexpr unsigned int kTrials = 15;
    // An oversized count is reported as a failure in the first trial.
    if (digits > kMaxDigits)
        return kTrials;
    const unsigned int nBits = DigitsBits(n, digits);
    // Too small for witnesses of 2 or more bits below n.
    if (nBits <= 2)
        return DigitsCmp(n, DigitsTwo, digits) >= 0 ? 0 : kTrials;

    DigitNumber nMinus1, d, remainder, w, y;
    DigitsSub(nMinus1, n, DigitsOne, digits);
    DigitsAssign(d, nMinus1, digits);
    unsigned int s = 0;
    // Writes n - 1 = 2^s × d with d odd. For n = 13: 12 = 2^2 × 3, so s = 2 and d = 3.
    while ((d[0] & 1) == 0) {
        DigitsDiv(d, remainder, d, digits, DigitsTwo, 1);
        ++s;
    }

    for (unsigned int trial = 0; trial < kTrials; ++trial) {
        // witnessBits lies in [2, nBits - 1], so each witness is at least 2 and below n.
        const unsigned int witnessBits = 2 + Type0RandomUpTo(nBits - 3);
        DigitsAssignZero(w, digits);
        Type0RandomBits(w, witnessBits);
        DigitsModExp(y, w, d, digits, n, digits);
        // The trial passes when w^d is 1 or n - 1, or when up to s - 1 squarings reach n - 1.
        bool passed = DigitsCmp(y, DigitsOne, digits) == 0 || DigitsCmp(y, nMinus1, digits) == 0;
        for (unsigned int j = 1; !passed && j < s; ++j) {
            DigitsModMult(y, y, y, n, digits);
            passed = DigitsCmp(y, nMinus1, digits) == 0;
        }
        if (!passed) {
            Wipe(d, w, y);
            // Any failure returns a nonzero count, which callers treat as composite.
            return kTrials - trial;
        }
    }
    Wipe(d, w, y);
    return 0;
}

} // namespace nuvsecurity
