/*
 * Frames type-0 messages. Type0Key holds a copied key and runs one block through Type0PublicBlock
 * or Type0PrivateBlock. Type0EncipherMessage cuts a message into zero-padded k-byte blocks in a
 * scratch buffer before writing it back. Type0DecipherBlocks checks the trailer against the block
 * count before deciphering. For both kinds of key, k comes from the bit count in the public part.
 */
#include "security/Type0Framing.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace nuvsecurity {

Type0Key::~Type0Key() { Wipe(publicBlob_, privateBlob_); }

bool Type0Key::Load(Type0KeyKind kind, const unsigned char* blob, uint32_t blobLength)
{
    if (blob == nullptr || blobLength < Type0BlobBytes(kind))
        return false;
    kind_ = kind;
    // The public part is copied for both kinds, so a private blob's leading bytes are read as the
    // public blob, whose bit count gives BlockBytes.
    std::memcpy(&publicBlob_, blob, sizeof publicBlob_);
    if (kind == Type0KeyKind::Private)
        std::memcpy(&privateBlob_, blob, sizeof privateBlob_);
    return true;
}

bool Type0Key::Block(unsigned char* out, const unsigned char* in) const
{
    unsigned int written = 0;
    const unsigned int k = BlockBytes();
    const uint32_t status = kind_ == Type0KeyKind::Public ? Type0PublicBlock(out, &written, in, k, publicBlob_)
                                                          : Type0PrivateBlock(out, &written, in, k, privateBlob_);
    // A block that comes out shorter than k counts as refused, so every accepted output block
    // fills exactly k bytes.
    return status == 0 && written == k;
}

int32_t Type0MessageCipherSize(unsigned int k, int64_t n)
{
    if (k == 0 || n < 0)
        return -1;
    // Example: k = 64 and n = 100 give two blocks of 128 bytes, plus the 4-byte trailer: 132.
    const int64_t size = (n + k - 1) / k * k + 4;
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

int32_t Type0EncipherMessage(const Type0Key& key, unsigned char* buffer, int32_t length, int32_t capacity)
{
    if (buffer == nullptr || length < 1)
        return -1;
    const unsigned int k = key.BlockBytes();
    const int32_t total = Type0MessageCipherSize(k, length);
    if (total < 0 || total > capacity)
        return -1;
    const size_t padded = static_cast<size_t>(total) - 4;
    // Blocks are written to scratch and copied back only when all of them succeed, so a refused
    // block leaves the buffer as it was.
    WipedBuffer scratch(padded);
    // The last block is zero-filled past the message: bytes after it in the
    // caller's buffer never reach the ciphertext.
    WipedBuffer block(k);
    for (size_t offset = 0; offset < padded; offset += k) {
        const size_t take = std::min<size_t>(k, static_cast<size_t>(length) - offset);
        std::memset(block.data(), 0, k);
        std::memcpy(block.data(), buffer + offset, take);
        if (!key.Block(scratch.data() + offset, block.data()))
            return -1;
    }
    std::memcpy(buffer, scratch.data(), padded);
    const uint32_t trailer = static_cast<uint32_t>(length);
    std::memcpy(buffer + padded, &trailer, 4);
    return total;
}

int32_t Type0DecipherBlocks(const Type0Key& key, const unsigned char* buffer, int32_t length, int32_t capacity,
                            WipedBuffer& plain)
{
    const unsigned int k = key.BlockBytes();
    // The buffer holds capacity bytes: a length past it would have the
    // blocks read beyond the buffer, even when the message would fit.
    if (buffer == nullptr || length < 4 || k == 0 || length > capacity)
        return -1;
    const size_t blocksBytes = static_cast<size_t>(length) - 4;
    if (blocksBytes % k != 0)
        return -1;
    int32_t message;
    std::memcpy(&message, buffer + blocksBytes, 4);
    // Example: k = 64 and length 132 leave 128 block bytes, so the trailer must name 65 to 128
    // bytes; 64 or 129 are refused.
    if (message < 0 || message > capacity || message > length
        || (static_cast<size_t>(message) + k - 1) / k * k != blocksBytes)
        return -1;
    plain.Resize(blocksBytes);
    for (size_t offset = 0; offset < blocksBytes; offset += k) {
        if (!key.Block(plain.data() + offset, buffer + offset))
            return -1;
    }
    return message;
}

} // namespace nuvsecurity
