/*
 * Raw type-0 RSA on one block: the public operation is a single modular exponentiation, while the
 * private one works modulo each prime and recombines. Both decode the input and key fields into
 * fixed-size digit arrays and refuse a key whose modulus does not suit its bit count, or an input
 * not below the modulus. They then encode the result into the block length the bit count gives and
 * wipe their working numbers before returning.
 */
#include "security/Type0Rsa.h"
#include "security/Wipe.h"

namespace nuvsecurity {

namespace {

// A modulus the blob's bit count can hold, and a bit count in range: blobs
// come from outside (the server's key reaches the public operation), and a
// malformed one would give silently wrong blocks.
bool Type0ModulusFits(uint32_t bits, const Digit* n)
{
    if (bits < 1 || bits > kType0MaxBits)
        return false;
    // Example: with bits 1024, a modulus of 1000 significant bits passes, while a zero modulus or
    // one of 1025 bits is refused.
    const unsigned int nBits = DigitsBits(n, kMaxDigits);
    return nBits > 0 && nBits <= bits;
}

} // namespace

uint32_t Type0PublicBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in, unsigned int inLength,
                          const PublicKeyBlob& key)
{
    DigitNumber m, n, e, y;
    DigitsDecode(m, kMaxDigits, in, inLength);
    DigitsDecode(n, kMaxDigits, key.modulus, sizeof key.modulus);
    DigitsDecode(e, kMaxDigits, key.exponent, sizeof key.exponent);

    uint32_t status = 0;
    if (!Type0ModulusFits(key.bits, n)) {
        status = Type0StatusKeySize;
    } else if (DigitsCmp(m, n, kMaxDigits) >= 0) {
        // Compared over every digit, so an input longer than the modulus is
        // refused too.
        status = Type0StatusData;
    } else {
        const unsigned int nDigits = DigitsSignificant(n, kMaxDigits);
        const unsigned int eDigits = DigitsSignificant(e, kMaxDigits);
        // y = m^e mod n, with the exponent and modulus lengths trimmed to their significant
        // digits.
        DigitsModExp(y, m, e, eDigits, n, nDigits);
        *outLength = Type0BlockBytes(key.bits);
        DigitsEncode(out, *outLength, y, nDigits);
    }
    // The message and result are wiped; the modulus and exponent are public.
    Wipe(m, y);
    return status;
}

uint32_t Type0PrivateBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in, unsigned int inLength,
                           const PrivateKeyBlob& key)
{
    DigitNumber x, n, p, q, dP, dQ, qInv, xP, xQ, mP, mQ = {}, m = {};
    // t holds twice the digits of one number, which leaves room for the product of two prime-sized
    // numbers later.
    Digit t[2 * kMaxDigits] = {};
    DigitsDecode(x, kMaxDigits, in, inLength);
    DigitsDecode(n, kMaxDigits, key.modulus, sizeof key.modulus);
    DigitsDecode(p, kMaxDigits, key.prime[0], sizeof key.prime[0]);
    DigitsDecode(q, kMaxDigits, key.prime[1], sizeof key.prime[1]);
    DigitsDecode(dP, kMaxDigits, key.primeExponent[0], sizeof key.primeExponent[0]);
    DigitsDecode(dQ, kMaxDigits, key.primeExponent[1], sizeof key.primeExponent[1]);
    DigitsDecode(qInv, kMaxDigits, key.coefficient, sizeof key.coefficient);

    const unsigned int xDigits = DigitsSignificant(x, kMaxDigits);
    const unsigned int nDigits = DigitsSignificant(n, kMaxDigits);
    const unsigned int pDigits = DigitsSignificant(p, kMaxDigits);
    const unsigned int qDigits = DigitsSignificant(q, kMaxDigits);

    uint32_t status = 0;
    // Both primes are handled over pDigits digits, so q must be no longer than p.
    if (!Type0ModulusFits(key.bits, n) || pDigits == 0 || qDigits == 0 || qDigits > pDigits) {
        status = Type0StatusKeySize;
    } else if (DigitsCmp(x, n, kMaxDigits) >= 0) {
        status = Type0StatusData;
    } else {
        // Reducing x by each prime first keeps the exponentiations at prime size rather than
        // modulus size.
        DigitsMod(xP, x, xDigits, p, pDigits);
        DigitsMod(xQ, x, xDigits, q, pDigits);
        DigitsModExp(mP, xP, dP, pDigits, p, pDigits);
        DigitsAssignZero(mQ, nDigits);
        DigitsModExp(mQ, xQ, dQ, pDigits, q, pDigits);
        // t = (mP - mQ) mod p, without going negative.
        if (DigitsCmp(mP, mQ, pDigits) >= 0) {
            DigitsSub(t, mP, mQ, pDigits);
        } else {
            DigitsSub(t, mQ, mP, pDigits);
            DigitsSub(t, p, t, pDigits);
        }
        // The value t = qInv × (mP − mQ) mod p, times q, plus mQ gives m modulo n. Example: p = 5,
        // q = 3, qInv = 2, mP = 4, mQ = 2 gives t = 2, then 4, then 12, so m = 14, which is 4 mod
        // 5 and 2 mod 3.
        DigitsModMult(t, t, qInv, p, pDigits);
        DigitsMult(t, t, q, pDigits);
        DigitsAdd(m, t, mQ, nDigits);
        *outLength = Type0BlockBytes(key.bits);
        DigitsEncode(out, *outLength, m, nDigits);
    }
    // Every intermediate is wiped because they carry the primes and private exponents.
    Wipe(x, n, p, q, dP, dQ, qInv, xP, xQ, mP, mQ, m, t);
    return status;
}

} // namespace nuvsecurity
