#pragma once

#include <cstdint>

// The one entry point for public-key work: size tables, key-pair generation,
// the four block operations over messages of any length, hash-then-encrypt
// signing and its check, and a self-test, for key types 0 (RSA on 32-bit
// digits), 1 (RSA on the big-number core) and 2 (elliptic curves). TPKI
// keeps no state; keys live in the caller's blobs, each passed with its
// length, and results in the caller's buffers. Nothing throws.

namespace nuvsecurity {

class TPKI {
public:
    TPKI() = default;
    virtual ~TPKI() = default;

    // Size tables; a key type other than 1 and 2 reads as type 0.
    // The entry of the type's table, or the type's default for an index
    // outside it.
    uint32_t KeyBitsByIndex(int32_t keyType, int32_t index) const;
    // bits when the type's table holds it, else the default.
    uint32_t ValidKeyBits(int32_t keyType, uint32_t bits) const;
    // The block length k of a type-0 blob; 0 for a blob too short.
    uint32_t KeyBytes(const unsigned char* blob, uint32_t blobLength) const;
    // The public (publicFlag non-zero) or private blob size for the index's
    // key size; 0 when the engine cannot tell.
    int32_t KeyBlobSize(int32_t keyType, int32_t index, int32_t publicFlag) const;
    // The ciphertext size for n message bytes under the blob (type 0:
    // k × ceil(n / k) + 4), or -1. unused is kept for the callers' sake.
    int32_t CipherSize(int32_t keyType, const unsigned char* blob, uint32_t blobLength, int32_t unused,
                       int32_t n) const;

    // The engine's status, 0 for success; blobs that are missing or shorter
    // than the type needs give 1 and stay untouched.
    uint32_t GenerateKeyPair(unsigned char* publicBlob, uint32_t publicCapacity, unsigned char* privateBlob,
                             uint32_t privateCapacity, int32_t keyType, uint32_t bits, int32_t flag);
    uint32_t GenerateStrongKeyPair(unsigned char* publicBlob, uint32_t publicCapacity, unsigned char* privateBlob,
                                   uint32_t privateCapacity, int32_t keyType, uint32_t bits, int32_t flag);

    // In place: the result replaces the length bytes at the start of buffer.
    // Encryption returns the ciphertext length, decryption the message
    // length; -1 leaves the buffer byte for byte as it was.
    int32_t PublicEncrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                          const unsigned char* blob, uint32_t blobLength);
    int32_t PrivateDecrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                           const unsigned char* blob, uint32_t blobLength);
    int32_t PrivateEncrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                           const unsigned char* blob, uint32_t blobLength);
    int32_t PublicDecrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                          const unsigned char* blob, uint32_t blobLength);

    // Signs the text of the data: with hash id -1 the data itself (or its
    // upper-case hex with hexFlag), else the upper-case hex of its digest
    // (THashRender ids). Returns the signature length, -1 when the text
    // cannot be enciphered, or 0 for a missing key, output or room.
    static int32_t SignData(const unsigned char* data, uint32_t length, unsigned char* out, uint32_t capacity,
                            int32_t keyType, const unsigned char* privateBlob, uint32_t blobLength, int32_t hashId,
                            int32_t hexFlag);
    static int32_t PublicSignData(const unsigned char* data, uint32_t length, unsigned char* out, uint32_t capacity,
                                  int32_t keyType, const unsigned char* publicBlob, uint32_t blobLength, int32_t hashId,
                                  int32_t hexFlag);
    // 1 when the signature deciphers to the text of the data, else 0.
    static int32_t VerifyData(const unsigned char* data, uint32_t length, const unsigned char* signature,
                              uint32_t signatureLength, int32_t keyType, const unsigned char* publicBlob,
                              uint32_t blobLength, int32_t hashId, int32_t hexFlag);
    static int32_t PrivateVerifyData(const unsigned char* data, uint32_t length, const unsigned char* signature,
                                     uint32_t signatureLength, int32_t keyType, const unsigned char* privateBlob,
                                     uint32_t blobLength, int32_t hashId, int32_t hexFlag);

    // 1 when 128 random characters survive encryption and decryption in
    // both directions under the pair, else 0.
    int32_t SelfTest(int32_t keyType, const unsigned char* publicBlob, uint32_t publicLength,
                     const unsigned char* privateBlob, uint32_t privateLength);
};

} // namespace nuvsecurity
