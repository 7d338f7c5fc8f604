// The type-1 face: blobs, sizes, and the four block operations over
// messages of any length, always with the text padding.

#include "security/Type1.h"

#include "security/BigNumInternal.h"
#include "security/PackedBigNum.h"
#include "security/Wipe.h"

#include <cstring>

namespace nuvsecurity {

namespace {

// A private blob holds eight numbers and a public blob holds two.
constexpr int32_t kPrivateNumbers = 8;
constexpr int32_t kPublicNumbers = 2;
// These are the largest sizes Type1KeyBlobSizes gives, at 4096 bits: 8 × 64 + 13 = 525 public and
// 1024 + 3 + 256 + 1024 + 22 = 2329 private.
constexpr uint32_t kMaxPublicBlob = 525;
constexpr uint32_t kMaxPrivateBlob = 2329;

// A key record over eight numbers of its own, wiped with it.
struct Type1Key {
    // The storage that key's pointers refer to.
    BigNum numbers[kPrivateNumbers];
    RsaKey key;
    Type1Key()
    {
        // Every number is initialised before key points at it.
        for (BigNum& each : numbers)
            BigNumInitLocal(&each);
        key = {&numbers[0], &numbers[2], &numbers[1], &numbers[3], &numbers[4], &numbers[5],
               &numbers[6], &numbers[7], 0,           nullptr,     nullptr,     nullptr};
    }
    // The destructor wipes all eight numbers, on every return path of the functions that hold a
    // Type1Key.
    ~Type1Key() { Wipe(numbers); }
    // Copying is deleted because a copy's key would still point into the original's numbers.
    Type1Key(const Type1Key&) = delete;
    Type1Key& operator=(const Type1Key&) = delete;
};

// The key's numbers in blob order: the public blob holds the first two of
// {n, e}, the private one all eight.
void BlobOrder(const RsaKey* key, bool privateBlob, BigNum* order[kPrivateNumbers])
{
    // A public order fills only order[0] and order[1], and callers read no further for that kind.
    if (privateBlob) {
        BigNum* numbers[] = {key->modulus, key->privateExponent, key->publicExponent, key->prime1,
                             key->prime2,  key->exponent1,       key->exponent2,      key->coefficient};
        std::memcpy(order, numbers, sizeof numbers);
    } else {
        order[0] = key->modulus;
        order[1] = key->publicExponent;
    }
}

// Byte 0 takes the index and the numbers are packed back to back, each with capacity - at bytes of
// room. Bytes may already be written when a later number fails, and length is set only on success.
uint32_t Encode(const RsaKey* key, bool privateBlob, int32_t index, unsigned char* blob, uint32_t capacity,
                uint32_t* length)
{
    if (key == nullptr || blob == nullptr || index < 0 || index >= Type1KeySizeCount || capacity < 1)
        return 1;
    BigNum* order[kPrivateNumbers];
    BlobOrder(key, privateBlob, order);
    blob[0] = static_cast<unsigned char>(index);
    uint32_t at = 1;
    for (int32_t i = 0; i < (privateBlob ? kPrivateNumbers : kPublicNumbers); ++i) {
        int32_t written = 0;
        if (order[i] == nullptr || PackBigNum(blob + at, &written, int32_t(capacity - at), order[i]) != 0)
            return 1;
        at += uint32_t(written);
    }
    if (length != nullptr)
        *length = at;
    return 0;
}

uint32_t Decode(RsaKey* key, bool privateBlob, uint32_t* bits, const unsigned char* blob, uint32_t blobLength)
{
    if (key == nullptr || blob == nullptr || blobLength < 1 || blob[0] >= Type1KeySizeCount)
        return 1;
    // The key size also caps each number at keyBits / 64 limbs: index 4 gives 1024 bits and 16
    // limbs.
    const uint32_t keyBits = Type1KeyBits[blob[0]];
    BigNum* order[kPrivateNumbers];
    BlobOrder(key, privateBlob, order);
    uint32_t at = 1;
    for (int32_t i = 0; i < (privateBlob ? kPrivateNumbers : kPublicNumbers); ++i) {
        int32_t consumed = 0;
        if (order[i] == nullptr
            || UnpackBigNum(order[i], &consumed, blob + at, int32_t(blobLength - at), int32_t(keyBits / 64)) != 0)
            return 1;
        // On a failure, earlier numbers stay filled in, and bits is left unset.
        at += uint32_t(consumed);
    }
    if (bits != nullptr)
        *bits = keyBits;
    return 0;
}

// The block length of a key size: 8 × (bits / 64).
int32_t BlockBytes(uint32_t bits) { return int32_t(8 * (bits / 64)); }

using Type1Raw = int32_t (*)(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key,
                             RandPool& pool);

// The four wrappers share the Type1Raw signature so Type1Blocks can take any of them. Only public
// encryption passes the pool on.
int32_t RawPublicEncrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, RandPool& pool)
{
    return RsaPublicEncrypt(flen, from, to, key, RsaTextPadding, pool);
}
int32_t RawPrivateEncrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, RandPool&)
{
    return RsaPrivateEncrypt(flen, from, to, key, RsaTextPadding);
}
int32_t RawPublicDecrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, RandPool&)
{
    return RsaPublicDecrypt(flen, from, to, key, RsaTextPadding);
}
int32_t RawPrivateDecrypt(int32_t flen, const unsigned char* from, unsigned char* to, const RsaKey* key, RandPool&)
{
    return RsaPrivateDecrypt(flen, from, to, key, RsaTextPadding);
}

// Runs the raw operation over every k-byte chunk of the input. Encryption
// takes a last chunk that is shorter and must give k bytes per chunk;
// decryption takes whole blocks only and gives what each block held.
uint32_t Type1Blocks(bool privateBlob, bool encrypt, Type1Raw raw, unsigned char* out, uint32_t* outLength,
                     const unsigned char* in, uint32_t n, const unsigned char* blob, uint32_t blobLength)
{
    // Encryption rejects empty input. Decrypting zero bytes succeeds with outLength 0.
    if (out == nullptr || outLength == nullptr || (in == nullptr && n > 0) || (encrypt && n == 0))
        return 1;
    Type1Key key;
    uint32_t bits = 0;
    if (Decode(&key.key, privateBlob, &bits, blob, blobLength) != 0)
        return 1;
    const uint32_t k = uint32_t(BlockBytes(bits));
    // Decryption takes whole blocks only. With a 1024-bit key, k is 128, so 300 bytes are
    // rejected.
    if (!encrypt && n % k != 0)
        return 1;
    RandPool pool{};
    uint32_t written = 0;
    uint32_t status = 0;
    // Encrypting 300 bytes with k 128 runs chunks of 128, 128 and 44 and gives 384 bytes, matching
    // Type1CipherSize. The loop stops at the first failing chunk; earlier output stays in out, but
    // outLength is not set.
    for (uint32_t offset = 0; offset < n && status == 0; offset += k) {
        const uint32_t chunk = n - offset < k ? n - offset : k;
        const int32_t result = raw(int32_t(chunk), in + offset, out + written, &key.key, pool);
        if (encrypt ? result != int32_t(k) : result < 1)
            status = 1;
        else
            written += uint32_t(result);
    }
    Wipe(pool);
    if (status == 0)
        *outLength = written;
    return status;
}

} // namespace

uint32_t Type1EncodePublicKey(const RsaKey* key, int32_t index, unsigned char* blob, uint32_t capacity,
                              uint32_t* length)
{
    return Encode(key, false, index, blob, capacity, length);
}

uint32_t Type1EncodePrivateKey(const RsaKey* key, int32_t index, unsigned char* blob, uint32_t capacity,
                               uint32_t* length)
{
    return Encode(key, true, index, blob, capacity, length);
}

uint32_t Type1DecodePublicKey(RsaKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength)
{
    return Decode(key, false, bits, blob, blobLength);
}

uint32_t Type1DecodePrivateKey(RsaKey* key, uint32_t* bits, const unsigned char* blob, uint32_t blobLength)
{
    return Decode(key, true, bits, blob, blobLength);
}

uint32_t Type1KeyBlobSizes(uint32_t bits, uint32_t* privateSize, uint32_t* publicSize)
{
    if (privateSize == nullptr && publicSize == nullptr)
        return 1;
    // For bits 1024, w is 16, giving a public size of 141 and a private size of 256 + 3 + 64 + 256
    // + 22 = 601. bits is not checked against Type1KeyBits here.
    const uint32_t w = bits / 64;
    if (publicSize != nullptr)
        *publicSize = 8 * w + 13;
    if (privateSize != nullptr)
        *privateSize = 16 * w + 3 + 8 * ((bits + 1) / 128) + 32 * ((bits - (bits + 1) / 2) / 64) + 22;
    return 0;
}

uint32_t Type1CipherSize(const unsigned char* blob, uint32_t blobLength, uint32_t* size, int32_t n)
{
    if (blob == nullptr || blobLength < 1 || size == nullptr || n < 1 || blob[0] >= Type1KeySizeCount)
        return 1;
    // n is rounded up to whole blocks: 300 bytes with k 128 gives 384.
    const uint32_t k = uint32_t(BlockBytes(Type1KeyBits[blob[0]]));
    *size = (uint32_t(n) + k - 1) / k * k;
    return 0;
}

// The flag is ignored. Both capacities are checked against the computed sizes before any key is
// generated.
uint32_t Type1GenerateKeyPair(uint32_t bits, int32_t, unsigned char* publicBlob, uint32_t publicCapacity,
                              unsigned char* privateBlob, uint32_t privateCapacity)
{
    int32_t index = 0;
    uint32_t privateSize = 0, publicSize = 0;
    if (publicBlob == nullptr || privateBlob == nullptr
        || FindWordIndex(Type1KeyBits, Type1KeySizeCount, bits, &index) != 0
        || Type1KeyBlobSizes(bits, &privateSize, &publicSize) != 0 || publicCapacity < publicSize
        || privateCapacity < privateSize)
        return 1;
    Type1Key key;
    RandPool pool{};
    // RsaGenerateKey reports success as 1.
    const int32_t generated = RsaGenerateKey(&key.key, int32_t(bits), nullptr, &pool);
    Wipe(pool);
    // Written into local blobs, so a failure leaves the caller's untouched.
    unsigned char publicBytes[kMaxPublicBlob], privateBytes[kMaxPrivateBlob];
    uint32_t publicLength = 0, privateLength = 0;
    // Each encoding is capped at its computed size, and the caller's blobs are written only when
    // both encodings succeed.
    const uint32_t status = generated == 1
            && Type1EncodePublicKey(&key.key, index, publicBytes, publicSize, &publicLength) == 0
            && Type1EncodePrivateKey(&key.key, index, privateBytes, privateSize, &privateLength) == 0
        ? 0
        : 1;
    if (status == 0) {
        std::memcpy(publicBlob, publicBytes, publicLength);
        std::memcpy(privateBlob, privateBytes, privateLength);
    }
    // The private bytes are wiped whether or not they were copied out.
    Wipe(privateBytes);
    return status;
}

uint32_t Type1PublicEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength)
{
    return Type1Blocks(false, true, RawPublicEncrypt, out, outLength, in, n, blob, blobLength);
}

uint32_t Type1PrivateEncrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength)
{
    return Type1Blocks(true, true, RawPrivateEncrypt, out, outLength, in, n, blob, blobLength);
}

uint32_t Type1PublicDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                            const unsigned char* blob, uint32_t blobLength)
{
    return Type1Blocks(false, false, RawPublicDecrypt, out, outLength, in, n, blob, blobLength);
}

uint32_t Type1PrivateDecrypt(unsigned char* out, uint32_t* outLength, const unsigned char* in, uint32_t n,
                             const unsigned char* blob, uint32_t blobLength)
{
    return Type1Blocks(true, false, RawPrivateDecrypt, out, outLength, in, n, blob, blobLength);
}

uint32_t Type1CheckKeyPair(const unsigned char* privateBlob, uint32_t privateLength, const unsigned char* publicBlob,
                           uint32_t publicLength)
{
    Type1Key publicKey, privateKey;
    if (Type1DecodePublicKey(&publicKey.key, nullptr, publicBlob, publicLength) != 0
        || Type1DecodePrivateKey(&privateKey.key, nullptr, privateBlob, privateLength) != 0)
        return 1;
    // Both decoded blobs must carry the same n and e before the private key itself is checked.
    if (BigNumCompare(publicKey.key.modulus, privateKey.key.modulus) != 0
        || BigNumCompare(publicKey.key.publicExponent, privateKey.key.publicExponent) != 0)
        return 1;
    return RsaCheckKey(&privateKey.key) == 1 ? 0 : 1;
}

} // namespace nuvsecurity
