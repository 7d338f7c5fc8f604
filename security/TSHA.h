#pragma once

#include "security/TIteratedHash.h"

namespace nuvsecurity {

// SHA-1 (FIPS 180-1) that accumulates until Final, which starts the object
// afresh.
class TSHA : public TIteratedHash<unsigned int> {
public:
    TSHA();
    void Final(unsigned char* out) override;
    unsigned int DigestSize() const override { return 20; }
    void Reset() override;
    void TransformBlock(const unsigned char* block) override;
};

} // namespace nuvsecurity
