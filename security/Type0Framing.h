#pragma once

#include "security/Type0Rsa.h"
#include "security/Wipe.h"

#include <cstdint>

// The type-0 message form of TPKI: the message in k-byte blocks, each through
// the raw block operation, followed by the message length as a 32-bit
// little-endian trailer.

namespace nuvsecurity {

enum class Type0KeyKind { Public, Private };

// The blob bytes a kind needs.
inline constexpr uint32_t Type0BlobBytes(Type0KeyKind kind) { return kind == Type0KeyKind::Public ? 260 : 708; }

// One type-0 key copied out of the caller's bytes (which need no alignment),
// with its block operation. The copy is wiped when it goes.
class Type0Key {
public:
    ~Type0Key();
    // false for a missing blob or one shorter than the kind needs.
    bool Load(Type0KeyKind kind, const unsigned char* blob, uint32_t blobLength);
    unsigned int BlockBytes() const { return Type0BlockBytes(publicBlob_.bits); }
    // out = the block operation of the k bytes at in; false when refused.
    bool Block(unsigned char* out, const unsigned char* in) const;

private:
    Type0KeyKind kind_ = Type0KeyKind::Public;
    PublicKeyBlob publicBlob_{};
    PrivateKeyBlob privateBlob_{};
};

// k × ceil(n / k) + 4, or -1 for k = 0, n < 0 or a size past int32.
int32_t Type0MessageCipherSize(unsigned int k, int64_t n);

// Enciphers the length bytes at the start of buffer in place; the ciphertext
// length, or -1 with the buffer unchanged.
int32_t Type0EncipherMessage(const Type0Key& key, unsigned char* buffer, int32_t length, int32_t capacity);

// Deciphers every block of the ciphertext into plain (its length less the
// trailer); the message length from the trailer, or -1. The buffer is only
// read.
int32_t Type0DecipherBlocks(const Type0Key& key, const unsigned char* buffer, int32_t length, int32_t capacity,
                            WipedBuffer& plain);

} // namespace nuvsecurity
