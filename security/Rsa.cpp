// The raw RSA operations, the CRT private operation, key generation and the
// key check.

#include "security/Rsa.h"

#include "security/BigNumInternal.h"
#include "security/ModExp.h"
#include "security/Primes.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

namespace {

// Moduli above 16384 bits are refused; above 3072 bits the public exponent may have at most 64
// bits.
constexpr int32_t kMaxModulusBits = 16384;
constexpr int32_t kSmallExponentLimitBits = 3072;
constexpr int32_t kMaxLargeModulusExponentBits = 64;
// The block buffers below hold one number of the largest size, so KeyBytes must not exceed this.
constexpr int32_t kMaxBlockBytes = 8 * BigNumMaxLimbs;
// The public exponent of every key RsaGenerateKey makes.
constexpr Limb kPublicExponent = 65537;

// Working numbers of an operation, wiped when it returns: they hold secret
// values and intermediate results.
template <int N> struct WipedNumbers {
    BigNum n[N];
    WipedNumbers()
    {
        for (BigNum& each : n)
            BigNumInitLocal(&each);
    }
    ~WipedNumbers() { Wipe(n); }
    WipedNumbers(const WipedNumbers&) = delete;
    WipedNumbers& operator=(const WipedNumbers&) = delete;
};

// value, or a copy in copy marked for the constant-time paths.
const BigNum* Secret(BigNum* copy, const BigNum* value, const RsaKey* key)
{
    // With the flag set, the key's own number is used as it is; otherwise a copy carries the
    // constant-time flag, leaving the key's number unmarked, and the copy is wiped with the
    // caller's WipedNumbers.
    if ((key->flags & RsaFlagNoConstTime) != 0)
        return value;
    BigNumCopyValue(copy, value);
    copy->flags |= BigNumFlagConstTime;
    return copy;
}

// A 2048-bit modulus gives 256 bytes, a 2047-bit one also 256, a 2049-bit one 257.
int32_t KeyBytes(const RsaKey* key) { return (BigNumNumBits(key->modulus) + 7) / 8; }

// The public operations' limits on n and e; cached contexts are refused.
bool PublicKeyUsable(const RsaKey* key)
{
    if (key == nullptr || key->modulus == nullptr || key->publicExponent == nullptr
        || (key->flags & RsaFlagCachePublic) != 0)
        return false;
    const int32_t bits = BigNumNumBits(key->modulus);
    // The modulus must exceed the exponent, and a modulus above 3072 bits may carry an exponent of
    // at most 64 bits, which bounds the cost of the public operation.
    if (bits > kMaxModulusBits || KeyBytes(key) > kMaxBlockBytes
        || BigNumUCompare(key->modulus, key->publicExponent) <= 0)
        return false;
    return bits <= kSmallExponentLimitBits || BigNumNumBits(key->publicExponent) <= kMaxLargeModulusExponentBits;
}

bool PrivateKeyUsable(const RsaKey* key)
{
    return key != nullptr && key->modulus != nullptr && BigNumNumBits(key->modulus) <= kMaxModulusBits
        && KeyBytes(key) <= kMaxBlockBytes;
}

// m = f^d mod n, directly or by CRT.
int32_t PrivateOperation(BigNum* m, const BigNum* f, const RsaKey* key)
{
    // CRT is taken when all five CRT numbers are present; the external-key flag also sends the
    // call to RsaCrtModExp, which fails unless those numbers are present.
    const bool crt = key->prime1 != nullptr && key->prime2 != nullptr && key->exponent1 != nullptr
        && key->exponent2 != nullptr && key->coefficient != nullptr;
    if (crt || (key->flags & RsaFlagExternalKey) != 0)
        return RsaCrtModExp(m, f, key);
    if (key->privateExponent == nullptr || (key->flags & RsaFlagCachePublic) != 0)
        return 0;
    WipedNumbers<1> copy;
    return BigNumModExp(m, f, Secret(&copy.n[0], key->privateExponent, key), key->modulus, nullptr);
}

// y big-endian, left-filled with zero bytes to k bytes.
void WriteBlock(unsigned char* to, int32_t k, const BigNum* y)
{
    // y must fit in k bytes, which holds because every result is reduced mod n: k = 256 and a
    // 250-byte y give 6 zero bytes, then y.
    const int32_t length = (BigNumNumBits(y) + 7) / 8;
    std::memset(to, 0, size_t(k - length));
    BigNumToBytes(y, to + k - length);
}

// Pads flen bytes into a k-byte block, runs the exponentiation and writes
// k bytes.
template <class Exponentiate>
int32_t EncryptBlock(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, int32_t padding,
                     RandPool* pool, Exponentiate exponentiate)
{
    if (flen < 0 || (from == nullptr && flen > 0) || to == nullptr)
        return -1;
    const int32_t k = KeyBytes(key);
    unsigned char block[kMaxBlockBytes];
    int32_t padded = 0;
    switch (padding) {
    case RsaPkcs1Padding:
        // A pool marks a public encryption, which takes the random type-2 padding; without one,
        // the private operation takes type-1 padding. Success is padded == 1, and an unknown
        // padding leaves it at 0.
        padded = pool != nullptr ? PadPkcs1Type2(block, k, from, flen, *pool) : PadPkcs1Type1(block, k, from, flen);
        break;
    case RsaNoPadding: padded = PadNone(block, k, from, flen); break;
    case RsaTextPadding: padded = PadText(block, k, from, flen); break;
    default: break;
    }
    WipedNumbers<2> numbers;
    BigNum& f = numbers.n[0];
    BigNum& y = numbers.n[1];
    // The padded block must lie below n: with no padding the caller's bytes can exceed it, and
    // they are refused rather than reduced.
    const bool done = padded == 1 && BigNumFromBytes(block, k, &f) != nullptr && BigNumUCompare(&f, key->modulus) < 0
        && exponentiate(&y, &f);
    // The padded plaintext is wiped on every path, success or not.
    Wipe(block);
    if (!done)
        return -1;
    WriteBlock(to, k, &y);
    return k;
}

// Reads flen bytes as a number below n, runs the exponentiation and removes
// the padding from the result's bytes.
template <class Exponentiate>
int32_t DecryptBlock(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, int32_t padding,
                     bool fromPrivate, Exponentiate exponentiate)
{
    const int32_t k = KeyBytes(key);
    if (flen < 0 || flen > k || (from == nullptr && flen > 0) || to == nullptr)
        return -1;
    WipedNumbers<2> numbers;
    BigNum& f = numbers.n[0];
    BigNum& m = numbers.n[1];
    // A ciphertext at or above n is refused rather than reduced.
    if (BigNumFromBytes(from, flen, &f) == nullptr || BigNumUCompare(&f, key->modulus) >= 0 || !exponentiate(&m, &f))
        return -1;
    unsigned char bytes[kMaxBlockBytes];
    // bytes carries no leading zeros, so j can be below k; the unpad functions receive both
    // lengths.
    const int32_t j = BigNumToBytes(&m, bytes);
    int32_t result = -1;
    switch (padding) {
    case RsaPkcs1Padding:
        // Private decryption removes the random type-2 padding; public decryption, which recovers
        // signed data, removes type-1.
        result = fromPrivate ? UnpadPkcs1Type2(to, k, bytes, j, k) : UnpadPkcs1Type1(to, k, bytes, j, k);
        break;
    case RsaNoPadding: result = UnpadNone(to, k, bytes, j, k); break;
    case RsaTextPadding: result = UnpadText(to, k, bytes, j, k); break;
    default: break;
    }
    Wipe(bytes);
    return result;
}

int32_t PublicExponentiation(BigNum* y, const BigNum* f, const RsaKey* key)
{
    return BigNumModExp(y, f, key->publicExponent, key->modulus, nullptr);
}

} // namespace

int32_t RsaPublicEncrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, int32_t padding,
                         RandPool& pool)
{
    if (!PublicKeyUsable(key))
        return -1;
    return EncryptBlock(flen, from, to, key, padding, &pool,
                        [key](BigNum* y, const BigNum* f) { return PublicExponentiation(y, f, key); });
}

int32_t RsaPublicDecrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, int32_t padding)
{
    if (!PublicKeyUsable(key))
        return -1;
    return DecryptBlock(flen, from, to, key, padding, false,
                        [key](BigNum* m, const BigNum* f) { return PublicExponentiation(m, f, key); });
}

int32_t RsaPrivateEncrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key,
                          int32_t padding)
{
    if (!PrivateKeyUsable(key))
        return -1;
    return EncryptBlock(flen, from, to, key, padding, nullptr,
                        [key](BigNum* y, const BigNum* f) { return PrivateOperation(y, f, key); });
}

int32_t RsaPrivateDecrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key,
                          int32_t padding)
{
    if (!PrivateKeyUsable(key))
        return -1;
    return DecryptBlock(flen, from, to, key, padding, true,
                        [key](BigNum* m, const BigNum* f) { return PrivateOperation(m, f, key); });
}

int32_t RsaCrtModExp(BigNum* result, const BigNum* input, const RsaKey* key)
{
    // Cached contexts are refused, as are keys missing any CRT number.
    if (result == nullptr || input == nullptr || key == nullptr
        || (key->flags & (RsaFlagCachePrivate | RsaFlagCachePublic)) != 0 || key->prime1 == nullptr
        || key->prime2 == nullptr || key->exponent1 == nullptr || key->exponent2 == nullptr
        || key->coefficient == nullptr)
        return 0;
    WipedNumbers<8> w;
    const BigNum* p = Secret(&w.n[0], key->prime1, key);
    const BigNum* q = Secret(&w.n[1], key->prime2, key);
    const BigNum* dp = Secret(&w.n[2], key->exponent1, key);
    const BigNum* dq = Secret(&w.n[3], key->exponent2, key);
    BigNum& m1 = w.n[4];
    BigNum& h = w.n[5];
    BigNum& t = w.n[6];
    BigNum& m = w.n[7];
    // m1 = input^dq mod q and h = input^dp mod p, with input first reduced into each prime.
    if (!BigNumNonNegMod(&t, input, q) || !BigNumModExp(&m1, &t, dq, q, nullptr))
        return 0;
    if (!BigNumNonNegMod(&t, input, p) || !BigNumModExp(&h, &t, dp, p, nullptr))
        return 0;
    // h = (h - m1) × q^-1 mod p, then m = h × q + m1.
    if (!BigNumSub(&h, &h, &m1) || (h.negative && !BigNumAdd(&h, &h, p)))
        return 0;
    // The coefficient is q^-1 mod p, as RsaGenerateKey stores it. The single addition of p above
    // suffices because h - m1 > -q and q < p in generated keys.
    if (!BigNumMul(&t, &h, key->coefficient) || !BigNumNonNegMod(&h, &t, p))
        return 0;
    // With p = 11, q = 7, coefficient 8 and halves 8 mod 11 and 2 mod 7: h = (8 - 2) × 8 mod 11 =
    // 4 and m = 4 × 7 + 2 = 30.
    if (!BigNumMul(&t, &h, q) || !BigNumAdd(&m, &t, &m1))
        return 0;
    // A fault in either half would give a result that reveals a prime:
    // re-encrypt and fall back to the plain exponentiation on a mismatch.
    if (key->publicExponent != nullptr && key->modulus != nullptr) {
        // Compares m^e mod n with the input reduced mod n; the check is skipped when e or n is
        // absent.
        if (!BigNumModExp(&t, &m, key->publicExponent, key->modulus, nullptr)
            || !BigNumNonNegMod(&h, input, key->modulus))
            return 0;
        if (BigNumCompare(&t, &h) != 0) {
            if (key->privateExponent == nullptr)
                return 0;
            // w.n[0] held the copy of p, which is no longer needed.
            const BigNum* d = Secret(&w.n[0], key->privateExponent, key);
            if (!BigNumModExp(&m, input, d, key->modulus, nullptr))
                return 0;
        }
    }
    BigNumCopy(result, &m);
    return 1;
}

namespace {

// A prime of bits bits with gcd(prime - 1, e) = 1; other is the prime
// drawn before, which three equal draws in a row fail on.
int32_t DrawPrime(BigNum* prime, int32_t bits, const BigNum* other, const BigNum* e, RandPool& pool)
{
    WipedNumbers<2> w;
    for (;;) {
        // equal counts draws that repeat other, and it restarts at zero each time a prime fails
        // the gcd test.
        int32_t equal = 0;
        do {
            if (!BigNumGeneratePrime(prime, bits, 0, nullptr, nullptr, pool))
                return 0;
        } while (other != nullptr && BigNumCompare(prime, other) == 0 && ++equal < 3);
        if (equal == 3)
            return 0;
        // With e = 65537, a prime, the gcd is 1 unless 65537 divides prime - 1; such a prime is
        // dropped and another is drawn.
        if (!BigNumCopy(&w.n[0], prime) || !BigNumSubWord(&w.n[0], 1) || !BigNumGcd(&w.n[1], &w.n[0], e))
            return 0;
        if (BigNumCompare(&w.n[1], BigNumValueOne()) == 0)
            return 1;
    }
}

bool AllPresent(const RsaKey* key)
{
    return key->modulus != nullptr && key->publicExponent != nullptr && key->privateExponent != nullptr
        && key->prime1 != nullptr && key->prime2 != nullptr && key->exponent1 != nullptr && key->exponent2 != nullptr
        && key->coefficient != nullptr;
}

} // namespace

int32_t RsaGenerateKey(RsaKey* key, int32_t bits, void*, RandPool* pool)
{
    // The caller must allocate every number of the key; the primes and exponents are written into
    // them in place.
    if (key == nullptr || pool == nullptr || !AllPresent(key) || bits < 2)
        return 0;
    BigNum* p = key->prime1;
    BigNum* q = key->prime2;
    if (!BigNumSetWord(key->publicExponent, kPublicExponent))
        return 0;
    // p takes the larger half: 2048 bits give 1024 and 1024, and 1025 give 513 and 512. Primes
    // below 16 bits are never generated, so lengths below 32 fail.
    const int32_t pBits = (bits + 1) / 2;
    if (!DrawPrime(p, pBits, nullptr, key->publicExponent, *pool)
        || !DrawPrime(q, bits - pBits, p, key->publicExponent, *pool))
        return 0;
    // The swap leaves p > q, which the CRT step needs when it adds p once; DrawPrime has already
    // refused a q equal to p.
    if (BigNumCompare(p, q) < 0) {
        WipedNumbers<1> swap;
        BigNumCopy(&swap.n[0], p);
        BigNumCopy(p, q);
        BigNumCopy(q, &swap.n[0]);
    }
    WipedNumbers<5> w;
    BigNum& p1 = w.n[0];
    BigNum& q1 = w.n[1];
    BigNum& phi = w.n[2];
    // Both primes have their two top bits set, so each is at least 3/4 of its power of two, and
    // the product has exactly bits bits.
    if (!BigNumMul(key->modulus, p, q) || !BigNumCopy(&p1, p) || !BigNumSubWord(&p1, 1) || !BigNumCopy(&q1, q)
        || !BigNumSubWord(&q1, 1) || !BigNumMul(&phi, &p1, &q1))
        return 0;
    // d is the inverse of e mod (p - 1)(q - 1), computed with phi marked constant time.
    const BigNum* secretPhi = Secret(&w.n[3], &phi, key);
    if (BigNumModInverse(key->privateExponent, key->publicExponent, secretPhi) == nullptr)
        return 0;
    const BigNum* d = Secret(&w.n[4], key->privateExponent, key);
    // dp = d mod (p - 1) and dq = d mod (q - 1), the exponents that RsaCrtModExp uses.
    if (!BigNumNonNegMod(key->exponent1, d, &p1) || !BigNumNonNegMod(key->exponent2, d, &q1))
        return 0;
    // w.n[3] is reused for p; the coefficient is q^-1 mod p, the form the CRT step multiplies by.
    const BigNum* secretP = Secret(&w.n[3], p, key);
    return BigNumModInverse(key->coefficient, q, secretP) != nullptr ? 1 : 0;
}

int32_t RsaCheckKey(const RsaKey* key)
{
    // Returns -1 for a missing number or a failing step, 0 when any check fails and 1 when all
    // pass; the CRT numbers are checked only when all three are present.
    if (key == nullptr || key->modulus == nullptr || key->publicExponent == nullptr || key->privateExponent == nullptr
        || key->prime1 == nullptr || key->prime2 == nullptr)
        return -1;
    // A zero-filled local pool for the random bases of the primality tests, wiped on both paths
    // out of the loop.
    RandPool pool{};
    int32_t status = 1;
    for (const BigNum* prime : {key->prime1, key->prime2}) {
        const int32_t verdict = BigNumIsPrime(prime, 0, pool);
        // A -1 from the test is passed on; a prime that fails only clears status, so the other
        // checks still run.
        if (verdict != 0 && verdict != 1) {
            Wipe(pool);
            return verdict;
        }
        if (verdict == 0)
            status = 0;
    }
    Wipe(pool);
    WipedNumbers<7> w;
    BigNum& t = w.n[0];
    BigNum& p1 = w.n[1];
    BigNum& q1 = w.n[2];
    BigNum& g = w.n[3];
    BigNum& lcm = w.n[4];
    BigNum& u = w.n[5];
    if (!BigNumMul(&t, key->prime1, key->prime2))
        return -1;
    if (BigNumCompare(&t, key->modulus) != 0)
        status = 0;
    // d × e = 1 mod lcm(p - 1, q - 1).
    if (!BigNumCopy(&p1, key->prime1) || !BigNumSubWord(&p1, 1) || !BigNumCopy(&q1, key->prime2)
        || !BigNumSubWord(&q1, 1) || !BigNumMul(&t, &p1, &q1) || !BigNumGcd(&g, &p1, &q1)
        || !BigNumDiv(&lcm, nullptr, &t, &g) || !BigNumMul(&t, key->privateExponent, key->publicExponent)
        || !BigNumNonNegMod(&u, &t, &lcm))
        return -1;
    // lcm = (p - 1)(q - 1) / gcd: with p = 11 and q = 7 this is 60 / 2 = 30, so d × e must be 1
    // mod 30.
    if (BigNumCompare(&u, BigNumValueOne()) != 0)
        status = 0;
    if (key->exponent1 != nullptr && key->exponent2 != nullptr && key->coefficient != nullptr) {
        // Each CRT exponent must equal d reduced mod its prime less one.
        if (!BigNumNonNegMod(&t, key->privateExponent, &p1) || !BigNumNonNegMod(&u, key->privateExponent, &q1))
            return -1;
        if (BigNumCompare(&t, key->exponent1) != 0 || BigNumCompare(&u, key->exponent2) != 0)
            status = 0;
        // No inverse exists when p is not a prime to q.
        if (BigNumModInverse(&t, key->prime2, key->prime1) == nullptr || BigNumCompare(&t, key->coefficient) != 0)
            status = 0;
    }
    return status;
}

} // namespace nuvsecurity
