#pragma once

#include "security/THashModule.h"

namespace nuvsecurity {

// MD2 (RFC 1319); accumulates until Final, which starts the object afresh.
class TMD2 : public THashModule {
public:
    void Update(const unsigned char* data, unsigned int length) override;
    void Final(unsigned char* out) override;
    unsigned int DigestSize() const override { return 16; }

private:
    void ProcessBlock();

    // Work area: 0-15 the state X, 16-31 the block being collected, 32-47
    // the scratch third of the transform buffer, 48-63 the running checksum.
    static constexpr unsigned int kWorkSize = 64;
    unsigned char work_[kWorkSize] = {};
    unsigned int count_ = 0;
};

} // namespace nuvsecurity
