#pragma once

#include "security/TIteratedHash.h"

namespace nuvsecurity {

// MD5 (RFC 1321); accumulates until Final, which starts the object afresh.
class TMD5 : public TIteratedHash<unsigned int> {
public:
    TMD5();
    void Final(unsigned char* out) override;
    unsigned int DigestSize() const override { return 16; }
    void Reset() override;
    void TransformBlock(const unsigned char* block) override;
};

} // namespace nuvsecurity
