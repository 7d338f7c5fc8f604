#pragma once

#include "security/THashModule.h"

#include <cstdint>

namespace nuvsecurity {

// SHA-224 (flag 1) or SHA-256 (flag 0) of the bytes of the most recent
// Update only. Before the first Update, Final gives the digest of the empty
// message; Final may be repeated.
class TSHA2 : public THashModule {
public:
    explicit TSHA2(unsigned int sha224Flag);
    // Starts afresh; a length of 0 or less (read as signed) or missing data
    // digests the empty message.
    void Update(const unsigned char* data, unsigned int length) override;
    void Final(unsigned char* out) override;
    unsigned int DigestSize() const override { return flag_ == 1 ? 28 : 32; }

private:
    struct State {
        uint32_t countLow = 0;
        uint32_t countHigh = 0;
        uint32_t chain[8] = {};
        unsigned char block[64] = {};
        uint32_t sha224 = 0;
    };
    void Restart();

    unsigned int flag_;
    State state_;
};

} // namespace nuvsecurity
