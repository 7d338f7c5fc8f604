/*
 * Buffers bytes into fixed-size blocks for a subclass's compression function and keeps the message
 * length in bits as two words. Update feeds whole blocks to TransformBlock. PadLastBlock lays out
 * the final padding, and the subclass then stores the length.
 */
#include "security/TIteratedHash.h"

#include <cstring>

namespace nuvsecurity {

template <class T>
TIteratedHash<T>::TIteratedHash(unsigned int blockSize, unsigned int digestSize)
    : blockSize_(blockSize),
      blockWords_(blockSize / sizeof(T)),
      buffer_(std::make_unique<unsigned char[]>(blockSize)),
      digestWords_(digestSize / sizeof(T)),
      digest_(std::make_unique<T[]>(digestSize / sizeof(T)))
{
}

template <class T> void TIteratedHash<T>::Update(const unsigned char* data, unsigned int length)
{
    // A missing source contributes nothing rather than being read.
    if (data == nullptr)
        length = 0;
    // This must be read before the count grows, since BufferedBytes derives the fill from
    // countLow_.
    unsigned int used = BufferedBytes();

    const T before = countLow_;
    countLow_ = static_cast<T>(countLow_ + (static_cast<T>(length) << 3));
    if (countLow_ < before)
        ++countHigh_;
    // length >> 29 carries into the high word the bits that << 3 pushed out of the low word.
    countHigh_ = static_cast<T>(countHigh_ + (length >> 29));

    if ((blockSize_ & (blockSize_ - 1)) != 0)
        return;

    if (used > 0) {
        if (length < blockSize_ - used) {
            std::memcpy(buffer_.get() + used, data, length);
            return;
        }
        const unsigned int fill = blockSize_ - used;
        std::memcpy(buffer_.get() + used, data, fill);
        // With 64-byte blocks, 10 bytes buffered and 100 new bytes give fill 54: one block is
        // compressed from the buffer, no whole block follows, and 46 bytes stay buffered, matching
        // (10 + 100) % 64.
        TransformBlock(buffer_.get());
        data += fill;
        length -= fill;
    }
    // Whole blocks straight from the caller's bytes: the block functions
    // load bytes, so the alignment of data does not matter.
    for (; length >= blockSize_; data += blockSize_, length -= blockSize_)
        TransformBlock(data);
    if (length > 0)
        std::memcpy(buffer_.get(), data, length);
}

template <class T> void TIteratedHash<T>::PadLastBlock(unsigned int lastBlockSize, unsigned char pad)
{
    const unsigned int used = BufferedBytes();
    unsigned char* block = buffer_.get();
    block[used] = pad;
    if (used + 1 > lastBlockSize) {
        std::memset(block + used + 1, 0, blockSize_ - used - 1);
        TransformBlock(block);
        std::memset(block, 0, lastBlockSize);
    } else {
        std::memset(block + used + 1, 0, lastBlockSize - used - 1);
    }
}

template class TIteratedHash<unsigned int>;

} // namespace nuvsecurity
