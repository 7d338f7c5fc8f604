#pragma once

#include "security/Digits.h"

#include <cstdint>

// Key type 0: raw RSA (no padding) with moduli up to 1024 bits on the digit
// arithmetic, its two key blobs, and two key-pair generators. Every draw
// comes from the base library's RandomSource. Variable time (square and
// multiply with a 2-bit window, no blinding).

namespace nuvsecurity {

// The public key as it is exchanged (260 bytes). Numbers are big-endian,
// right-aligned and zero-filled on the left; bits is little-endian.
struct PublicKeyBlob {
    uint32_t bits;
    unsigned char modulus[128];
    unsigned char exponent[128];
};

// The private key (708 bytes); never leaves the process. prime[0] is the
// larger prime p, coefficient is q^-1 mod p.
struct PrivateKeyBlob {
    uint32_t bits;
    unsigned char modulus[128];
    unsigned char publicExponent[128];
    unsigned char exponent[128];
    unsigned char prime[2][64];
    unsigned char primeExponent[2][64];
    unsigned char coefficient[64];
};

static_assert(sizeof(PublicKeyBlob) == 260 && sizeof(PrivateKeyBlob) == 708, "the blobs are byte formats");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bits is stored little-endian as the host holds it");

inline constexpr uint32_t Type0StatusData = 0x401;    // input not below the modulus
inline constexpr uint32_t Type0StatusKeySize = 0x407; // key size out of range, or a malformed blob

inline constexpr uint32_t kType0MinGeneratedBits = 128;
inline constexpr uint32_t kType0MaxBits = 1024;

// The block length k of a key of bits bits.
inline constexpr unsigned int Type0BlockBytes(uint32_t bits) { return (bits + 7) / 8; }

// One raw RSA block: out (k bytes) = in^e mod n, respectively in^d mod n by
// the Chinese remainder theorem. A malformed blob gives Type0StatusKeySize
// and an input not below n Type0StatusData; either way nothing is written.
uint32_t Type0PublicBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in, unsigned int inLength,
                          const PublicKeyBlob& key);
uint32_t Type0PrivateBlock(unsigned char* out, unsigned int* outLength, const unsigned char* in, unsigned int inLength,
                           const PrivateKeyBlob& key);

// A key pair of bits bits (128 to 1024, else Type0StatusKeySize with both
// blobs untouched), exponent 3 for flag 0 and 65537 otherwise.
uint32_t Type0GenerateKeyPair(uint32_t bits, int32_t flag, PublicKeyBlob* publicBlob, PrivateKeyBlob* privateBlob);
// The same from strong primes.
uint32_t Type0GenerateStrongKeyPair(uint32_t bits, int32_t flag, PublicKeyBlob* publicBlob,
                                    PrivateKeyBlob* privateBlob);

// A probable prime of exactly bits bits (at least 5) with gcd(prime - 1, e)
// = 1, searched upwards from a point in [3 × 2^(bits-2), 2^bits) set by
// start; passes trial division by 3, 5, 7 and 11 and a base-2 Fermat test.
void Type0FindPrime(Digit* result, unsigned int bits, const Digit* start, unsigned int digits, const Digit* e,
                    unsigned int eDigits);
// A strong probable prime of exactly bits bits (at least 64) with the top
// two bits set and gcd(prime - 1, e) = 1; result gets bits / 32 + 1 digits.
void Type0StrongPrime(Digit* result, unsigned int bits, const Digit* e, unsigned int eDigits);
// 0 when n passes 15 Miller-Rabin trials, else the number of trials still
// to run when one failed (15 for a failure in the first).
unsigned int Type0MillerRabin(const Digit* n, unsigned int digits);

// A random number of exactly bits bits: bit bits-1 set, bit bits-2 clear,
// the lowest byte odd; written over (bits + 31) / 32 digits.
void Type0RandomBits(Digit* result, unsigned int bits);
// count digits (0 to 32) from random bytes of 1 to 255; returns 0, or 1 and
// writes nothing for another count.
int Type0RandomDigits(Digit* result, unsigned int count);
// Uniform on [0, limit].
uint32_t Type0RandomUpTo(uint32_t limit);

} // namespace nuvsecurity
