/*
 * Dispatches public-key work by key type. Type 0 is handled here through its key loader and
 * message functions, and types 1 and 2 go through their engines' function pointers. The four
 * encrypt and decrypt calls work on buffer within its capacity and turn an out-of-memory failure
 * into -1. Key-size queries map an index or a bit count to a size from a per-type table, falling
 * back to that type's default when the lookup misses. SelfTest round-trips random text in both
 * directions.
 */
#include "security/TPKI.h"

#include "base/TextCodecs.h"
#include "security/PackedBigNum.h"
#include "security/Type0Framing.h"
#include "security/Type1.h"
#include "security/Type2.h"

#include <climits>
#include <cstring>
#include <new>

namespace nuvsecurity {

namespace {

// A view of one type's key sizes: count entries at sizes, plus the bits used when a lookup misses.
struct KeySizeTable {
    const uint32_t* sizes;
    int32_t count;
    uint32_t defaultBits;
};

// Type 0 keeps its sizes here; types 1 and 2 answer through their engines'
// tables.
constexpr uint32_t kType0KeyBits[] = {128, 256, 512, 768, 1024};

KeySizeTable KeySizesOf(int32_t keyType)
{
    // Any type other than 1 and 2, negative ones included, gets the type 0 table.
    switch (keyType) {
    case 1: return {Type1KeyBits, Type1KeySizeCount, 1024};
    case 2: return {Type2CurveBits, Type2CurveCount, 224};
    default: return {kType0KeyBits, 5, 512};
    }
}

// The entry points of an engine of type 1 or 2 that TPKI's block operations use.
using EngineBlock = uint32_t (*)(unsigned char*, uint32_t*, const unsigned char*, uint32_t, const unsigned char*,
                                 uint32_t);
using EngineCipherSize = uint32_t (*)(const unsigned char*, uint32_t, uint32_t*, int32_t);

// Only called with 1 or 2; any other value gets the type 2 function.
EngineCipherSize CipherSizeOf(int32_t keyType) { return keyType == 1 ? Type1CipherSize : Type2CipherSize; }

// Types 1 and 2: the engine writes into a cleared scratch area of its
// ciphertext size; its output replaces the data when it fits the capacity.
int32_t EngineBlockOperation(int32_t keyType, EngineBlock operation, unsigned char* buffer, int32_t length,
                             int32_t capacity, const unsigned char* blob, uint32_t blobLength)
{
    if (buffer == nullptr || length < 1)
        return -1;
    uint32_t size = 0;
    // Asks the engine for the output size of a length-byte message under this key; a size of zero
    // or above INT32_MAX fails before any allocation.
    if (CipherSizeOf(keyType)(blob, blobLength, &size, length) != 0 || size < 1 || size > INT32_MAX)
        return -1;
    WipedBuffer scratch(size);
    uint32_t written = 0;
    if (operation(scratch.data(), &written, buffer, static_cast<uint32_t>(length), blob, blobLength) != 0)
        return -1;
    // A negative capacity counts as 0. For example, capacity 100 with 128 bytes written gives -1
    // and leaves buffer unchanged, because the copy has not happened yet.
    if (written > static_cast<uint32_t>(capacity < 0 ? 0 : capacity) || written > size)
        return -1;
    if (written > 0)
        std::memcpy(buffer, scratch.data(), written);
    return static_cast<int32_t>(written);
}

int32_t Type0Encipher(Type0KeyKind kind, unsigned char* buffer, int32_t length, int32_t capacity,
                      const unsigned char* blob, uint32_t blobLength)
{
    Type0Key key;
    if (!key.Load(kind, blob, blobLength))
        return -1;
    // A key that fails to load returns -1 before buffer is touched.
    return Type0EncipherMessage(key, buffer, length, capacity);
}

int32_t Type0Decipher(Type0KeyKind kind, unsigned char* buffer, int32_t length, int32_t capacity,
                      const unsigned char* blob, uint32_t blobLength)
{
    Type0Key key;
    if (!key.Load(kind, blob, blobLength))
        return -1;
    WipedBuffer plain(0);
    const int32_t message = Type0DecipherBlocks(key, buffer, length, capacity, plain);
    // Only a positive count copies the recovered message over buffer; zero or a negative result
    // copies nothing.
    if (message > 0)
        std::memcpy(buffer, plain.data(), static_cast<size_t>(message));
    return message;
}

// Runs an operation that may allocate; running out of memory gives its
// failure result instead of an exception.
template <class Result, class Operation> Result WithoutThrowing(Result failure, Operation operation) noexcept
{
    // Only std::bad_alloc is caught; any other exception leaves this noexcept function and calls
    // std::terminate.
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return failure;
    }
}

uint32_t GenerateType0(bool strong, unsigned char* publicBlob, uint32_t publicCapacity, unsigned char* privateBlob,
                       uint32_t privateCapacity, uint32_t bits, int32_t flag)
{
    // A capacity below the fixed blob sizes gives status 1 and writes nothing.
    if (publicBlob == nullptr || privateBlob == nullptr || publicCapacity < Type0BlobBytes(Type0KeyKind::Public)
        || privateCapacity < Type0BlobBytes(Type0KeyKind::Private))
        return 1;
    // Generated into local blobs, so a refusal leaves the caller's untouched.
    PublicKeyBlob publicKey{};
    PrivateKeyBlob privateKey{};
    const uint32_t status = strong ? Type0GenerateStrongKeyPair(bits, flag, &publicKey, &privateKey)
                                   : Type0GenerateKeyPair(bits, flag, &publicKey, &privateKey);
    // Both blobs are copied only on status 0, so a caller never receives half a pair.
    if (status == 0) {
        std::memcpy(publicBlob, &publicKey, sizeof publicKey);
        std::memcpy(privateBlob, &privateKey, sizeof privateKey);
    }
    // The local private blob is wiped on every path, whether generation succeeded or failed.
    Wipe(privateKey);
    return status;
}

} // namespace

uint32_t TPKI::KeyBitsByIndex(int32_t keyType, int32_t index) const
{
    const KeySizeTable table = KeySizesOf(keyType);
    // An out-of-range index gives the default; for example, type 0 with index 7 gives 512.
    if (index < 0 || index >= table.count)
        return table.defaultBits;
    return table.sizes[index];
}

uint32_t TPKI::ValidKeyBits(int32_t keyType, uint32_t bits) const
{
    const KeySizeTable table = KeySizesOf(keyType);
    int32_t index = 0;
    // A size not in the table is replaced by the default; for example, type 0 with 300 bits gives
    // 512, while 768 is kept.
    return FindWordIndex(table.sizes, table.count, bits, &index) == 0 ? bits : table.defaultBits;
}

uint32_t TPKI::KeyBytes(const unsigned char* blob, uint32_t blobLength) const
{
    if (blob == nullptr || blobLength < Type0BlobBytes(Type0KeyKind::Public))
        return 0;
    uint32_t bits;
    // The first four blob bytes are taken as the key's bit count in host byte order.
    std::memcpy(&bits, blob, sizeof bits);
    // Rounds bits up to bytes in 64-bit arithmetic, so values near 2^32 cannot wrap; for example,
    // 1023 bits gives 128.
    return static_cast<uint32_t>((uint64_t(bits) + 7) / 8);
}

int32_t TPKI::KeyBlobSize(int32_t keyType, int32_t index, int32_t publicFlag) const
{
    // Types other than 1 and 2 ignore index: the type 0 blob size is fixed for each of the public
    // and private kinds.
    if (keyType != 1 && keyType != 2)
        return static_cast<int32_t>(Type0BlobBytes(publicFlag != 0 ? Type0KeyKind::Public : Type0KeyKind::Private));
    const uint32_t bits = KeyBitsByIndex(keyType, index);
    uint32_t privateSize = 0, publicSize = 0;
    const uint32_t failed = keyType == 1 ? Type1KeyBlobSizes(bits, &privateSize, &publicSize)
                                         : Type2KeyBlobSizes(bits, &privateSize, &publicSize);
    if (failed != 0)
        return 0;
    return static_cast<int32_t>(publicFlag != 0 ? publicSize : privateSize);
}

// The unnamed fourth argument is not used; for type 0 the size follows from the key's byte length
// and n.
int32_t TPKI::CipherSize(int32_t keyType, const unsigned char* blob, uint32_t blobLength, int32_t, int32_t n) const
{
    if (keyType == 0)
        return Type0MessageCipherSize(KeyBytes(blob, blobLength), n);
    if (keyType != 1 && keyType != 2)
        return -1;
    uint32_t size = 0;
    if (CipherSizeOf(keyType)(blob, blobLength, &size, n) != 0 || size > INT32_MAX)
        return -1;
    return static_cast<int32_t>(size);
}

uint32_t TPKI::GenerateKeyPair(unsigned char* publicBlob, uint32_t publicCapacity, unsigned char* privateBlob,
                               uint32_t privateCapacity, int32_t keyType, uint32_t bits, int32_t flag)
{
    if (keyType == 1)
        return Type1GenerateKeyPair(bits, flag, publicBlob, publicCapacity, privateBlob, privateCapacity);
    if (keyType == 2)
        return Type2GenerateKeyPair(bits, flag, publicBlob, publicCapacity, privateBlob, privateCapacity);
    return GenerateType0(false, publicBlob, publicCapacity, privateBlob, privateCapacity, bits, flag);
}

uint32_t TPKI::GenerateStrongKeyPair(unsigned char* publicBlob, uint32_t publicCapacity, unsigned char* privateBlob,
                                     uint32_t privateCapacity, int32_t keyType, uint32_t bits, int32_t flag)
{
    // Types 1 and 2 generate exactly as in GenerateKeyPair; only type 0 has a separate strong
    // generator.
    if (keyType == 1)
        return Type1GenerateKeyPair(bits, flag, publicBlob, publicCapacity, privateBlob, privateCapacity);
    if (keyType == 2)
        return Type2GenerateKeyPair(bits, flag, publicBlob, publicCapacity, privateBlob, privateCapacity);
    return GenerateType0(true, publicBlob, publicCapacity, privateBlob, privateCapacity, bits, flag);
}

int32_t TPKI::PublicEncrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                            const unsigned char* blob, uint32_t blobLength)
{
    // Type 0 loads the public half for encryption here, while PrivateEncrypt uses the same
    // Type0Encipher with the private kind.
    return WithoutThrowing(-1, [&] {
        switch (keyType) {
        case 0: return Type0Encipher(Type0KeyKind::Public, buffer, length, capacity, blob, blobLength);
        case 1: return EngineBlockOperation(1, Type1PublicEncrypt, buffer, length, capacity, blob, blobLength);
        case 2: return EngineBlockOperation(2, Type2PublicEncrypt, buffer, length, capacity, blob, blobLength);
        default: return -1;
        }
    });
}

int32_t TPKI::PrivateDecrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                             const unsigned char* blob, uint32_t blobLength)
{
    return WithoutThrowing(-1, [&] {
        switch (keyType) {
        case 0: return Type0Decipher(Type0KeyKind::Private, buffer, length, capacity, blob, blobLength);
        case 1: return EngineBlockOperation(1, Type1PrivateDecrypt, buffer, length, capacity, blob, blobLength);
        case 2: return EngineBlockOperation(2, Type2PrivateDecrypt, buffer, length, capacity, blob, blobLength);
        default: return -1;
        }
    });
}

int32_t TPKI::PrivateEncrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                             const unsigned char* blob, uint32_t blobLength)
{
    return WithoutThrowing(-1, [&] {
        switch (keyType) {
        case 0: return Type0Encipher(Type0KeyKind::Private, buffer, length, capacity, blob, blobLength);
        case 1: return EngineBlockOperation(1, Type1PrivateEncrypt, buffer, length, capacity, blob, blobLength);
        case 2: return EngineBlockOperation(2, Type2PrivateEncrypt, buffer, length, capacity, blob, blobLength);
        default: return -1;
        }
    });
}

int32_t TPKI::PublicDecrypt(int32_t keyType, unsigned char* buffer, int32_t length, int32_t capacity,
                            const unsigned char* blob, uint32_t blobLength)
{
    return WithoutThrowing(-1, [&] {
        switch (keyType) {
        case 0: return Type0Decipher(Type0KeyKind::Public, buffer, length, capacity, blob, blobLength);
        case 1: return EngineBlockOperation(1, Type1PublicDecrypt, buffer, length, capacity, blob, blobLength);
        case 2: return EngineBlockOperation(2, Type2PublicDecrypt, buffer, length, capacity, blob, blobLength);
        default: return -1;
        }
    });
}

int32_t TPKI::SelfTest(int32_t keyType, const unsigned char* publicBlob, uint32_t publicLength,
                       const unsigned char* privateBlob, uint32_t privateLength)
{
    // The 1024-byte capacity leaves room for ciphertext larger than the 128-byte text.
    constexpr int32_t kTextLength = 128;
    constexpr int32_t kWorkBytes = 1024;
    char text[kTextLength + 1] = {};
    unsigned char work[kWorkBytes] = {};
    int32_t passed = 0;
    try {
        nuvbase::MakeRandomString(text, kTextLength);
        std::memcpy(work, text, kTextLength);
        const auto roundTrip = [&](bool publicFirst) {
            const int32_t enciphered = publicFirst
                ? PublicEncrypt(keyType, work, kTextLength, kWorkBytes, publicBlob, publicLength)
                : PrivateEncrypt(keyType, work, kTextLength, kWorkBytes, privateBlob, privateLength);
            const int32_t deciphered = publicFirst
                ? PrivateDecrypt(keyType, work, enciphered, kWorkBytes, privateBlob, privateLength)
                : PublicDecrypt(keyType, work, enciphered, kWorkBytes, publicBlob, publicLength);
            // Passes only when deciphering gives back exactly 128 bytes equal to the original
            // text.
            return deciphered == kTextLength && std::memcmp(work, text, kTextLength) == 0;
        };
        // The private-first trip runs only after the public-first one passed, when work again
        // holds the original text, so both trips start from the same plaintext.
        passed = roundTrip(true) && roundTrip(false) ? 1 : 0;
    } catch (...) {
        passed = 0;
    }
    // Both buffers are wiped whether the test passed, failed or threw.
    Wipe(text, work);
    return passed;
}

} // namespace nuvsecurity
