#pragma once

#include "security/BigNum.h"
#include "security/MontContext.h"
#include "security/RandPool.h"

// RSA on the big-number core (key type 1): the key record, the four raw
// operations with their paddings, the private operation by the Chinese
// remainder theorem, key generation and the key check. The key refers to
// numbers that its user provides; any may be absent. Raw operations write
// exactly k = (bits of n + 7) / 8 bytes or the unpadded data, and return
// that count or -1.
//
// The private operations use d, p, q and the CRT values through copies
// marked BigNumFlagConstTime (the constant-time division, the fixed-window
// exponentiation; see BigNum.h for what neither hides) unless
// RsaFlagNoConstTime is set. Key generation inverts through the marked
// Euclid, which is not constant time. There is no blinding. The PKCS#1
// unpaddings are constant time in the block's bytes.

namespace nuvsecurity {

inline constexpr int32_t RsaFlagCachePublic = 0x2;   // refused: no context cache
inline constexpr int32_t RsaFlagCachePrivate = 0x4;  // refused: no context cache
inline constexpr int32_t RsaFlagExternalKey = 0x20;  // private operations always by CRT
inline constexpr int32_t RsaFlagNoConstTime = 0x100; // secret values used as they are

inline constexpr int32_t RsaPkcs1Padding = 1;
inline constexpr int32_t RsaNoPadding = 3;
// The data, then zero bytes to k; the way back gives the text up to its
// first zero byte. Data holding a zero byte is refused, so that every block
// decrypts to the whole chunk.
inline constexpr int32_t RsaTextPadding = 0x6532;

struct RsaKey {
    BigNum* modulus;
    BigNum* publicExponent;
    BigNum* privateExponent;
    BigNum* prime1;      // p, the larger prime of a generated key
    BigNum* prime2;      // q
    BigNum* exponent1;   // d mod (p - 1)
    BigNum* exponent2;   // d mod (q - 1)
    BigNum* coefficient; // q^-1 mod p
    int32_t flags;
    const MontContext* montN; // always absent
    const MontContext* montP;
    const MontContext* montQ;
};

int32_t RsaPublicEncrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, int32_t padding,
                         RandPool& pool);
int32_t RsaPublicDecrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key,
                         int32_t padding);
int32_t RsaPrivateEncrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key,
                          int32_t padding);
int32_t RsaPrivateDecrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key,
                          int32_t padding);
// result = input^d mod n by CRT, checked by re-encryption when e and n are
// present (a wrong result is recomputed as input^d mod n). 1 or 0.
int32_t RsaCrtModExp(BigNum* result, const BigNum* input, const RsaKey* key);
// A key of bits bits with e = 65537 into the key's eight numbers, prime1 >
// prime2. 1 or 0.
int32_t RsaGenerateKey(RsaKey* key, int32_t bits, void* unused, RandPool* pool);
// 1 valid, 0 invalid, -1 when a step fails.
int32_t RsaCheckKey(const RsaKey* key);

// Paddings into a block of tlen = k bytes: 1 or 0.
int32_t PadPkcs1Type1(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen);
int32_t PadPkcs1Type2(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, RandPool& pool);
int32_t PadNone(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen);
int32_t PadText(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen);
// Unpaddings of the flen bytes of a number (no leading zeros) for block
// length k: the data length written, or -1.
int32_t UnpadPkcs1Type1(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k);
int32_t UnpadPkcs1Type2(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k);
int32_t UnpadNone(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k);
int32_t UnpadText(unsigned char* to, int32_t tlen, const unsigned char* from, int32_t flen, int32_t k);

} // namespace nuvsecurity
