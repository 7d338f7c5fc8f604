#pragma once

#include "security/THashModule.h"

#include <memory>

namespace nuvsecurity {

// Block buffering for digests built on a compression function of whole
// blocks (MD5 and SHA-1). Subclasses provide Final, DigestSize, Reset and
// TransformBlock; T is the word type of the bit count and chaining state.
template <class T> class TIteratedHash : public THashModule {
public:
    TIteratedHash(unsigned int blockSize, unsigned int digestSize);

    // Accumulates: the bytes of every call until Final.
    void Update(const unsigned char* data, unsigned int length) override;

    // Bit count zero and the initial chaining values.
    virtual void Reset() = 0;
    // One block of blockSize bytes into the chaining state.
    virtual void TransformBlock(const unsigned char* block) = 0;

protected:
    // Appends pad and zeros up to lastBlockSize, compressing a full block on
    // the way when the pad does not fit; the caller then stores the length.
    void PadLastBlock(unsigned int lastBlockSize, unsigned char pad);

    unsigned int BufferedBytes() const { return (countLow_ / 8) % blockSize_; }

    unsigned int blockSize_;
    T countLow_ = 0;
    T countHigh_ = 0;
    unsigned int blockWords_;
    std::unique_ptr<unsigned char[]> buffer_;
    unsigned int digestWords_;
    std::unique_ptr<T[]> digest_;
};

extern template class TIteratedHash<unsigned int>;

} // namespace nuvsecurity
