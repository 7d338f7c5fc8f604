#pragma once

#include "security/PublicKeyEngines.h"
#include "security/Rsa.h"

// Key type 1: RSA key pairs as byte blobs and messages of any length as
// text-padded blocks. A blob's byte 0 indexes Type1KeyBits; the numbers
// follow as packed numbers (public: n, e; private: n, d, e, p, q, the two
// CRT exponents and the coefficient), none longer than the key size.
// Statuses are 0 for success and 1 for failure.

namespace nuvsecurity {

inline constexpr uint32_t Type1KeyBits[] = {128, 256, 512, 768, 1024, 2048, 4096};
inline constexpr int32_t Type1KeySizeCount = 7;

// Write a blob of at most capacity bytes; length receives its size.
uint32_t Type1EncodePublicKey(const RsaKey* key, int32_t index, unsigned char* blob, uint32_t capacity,
                              uint32_t* length);
uint32_t Type1EncodePrivateKey(const RsaKey* key, int32_t index, unsigned char* blob, uint32_t capacity,
                               uint32_t* length);
// Read a blob of blobLength bytes into the key's numbers and give its key
// size. A blob that ends early, holds a number longer than its key size or
// of the other kind's form fails.
uint32_t Type1DecodePublicKey(RsaKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength);
uint32_t Type1DecodePrivateKey(RsaKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength);
// 0 when the private key passes RsaCheckKey and the public blob carries the
// same n and e.
uint32_t Type1CheckKeyPair(const unsigned char* privateBlob, uint32_t privateLength, const unsigned char* publicBlob,
                           uint32_t publicLength);

} // namespace nuvsecurity
