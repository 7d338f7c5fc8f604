#pragma once

#include <cstdint>

// The faces of the key-type 1 (RSA on the big-number core) and key-type 2
// (elliptic curves) engines that TPKI dispatches to. Results: 0 for success,
// 1 for failure; lengths come back through the out-parameters. Every blob
// comes with its length, and a blob shorter than its format needs fails.

namespace nuvsecurity {

uint32_t Type1KeyBlobSizes(uint32_t bits, uint32_t* privateSize, uint32_t* publicSize);
uint32_t Type1CipherSize(const unsigned char* blob, uint32_t blobLength, uint32_t* size, int32_t n);
uint32_t Type1GenerateKeyPair(uint32_t bits, int32_t flag, unsigned char* publicBlob, uint32_t publicCapacity,
                              unsigned char* privateBlob, uint32_t privateCapacity);
uint32_t Type1PublicEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength);
uint32_t Type1PrivateDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength);
uint32_t Type1PrivateEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength);
uint32_t Type1PublicDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength);

uint32_t Type2KeyBlobSizes(uint32_t bits, uint32_t* privateSize, uint32_t* publicSize);
uint32_t Type2CipherSize(const unsigned char* blob, uint32_t blobLength, uint32_t* size, int32_t n);
uint32_t Type2GenerateKeyPair(uint32_t bits, int32_t flag, unsigned char* publicBlob, uint32_t publicCapacity,
                              unsigned char* privateBlob, uint32_t privateCapacity);
uint32_t Type2PublicEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength);
uint32_t Type2PrivateDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength);
uint32_t Type2PrivateEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength);
uint32_t Type2PublicDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength);

} // namespace nuvsecurity
