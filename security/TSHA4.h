#pragma once

#include "security/THashModule.h"

#include <cstddef>
#include <cstdint>

namespace nuvsecurity {

// SHA-384 (flag 1) or SHA-512 (flag 0) of the bytes of the most recent
// Update only. Before the first Update, Final gives the digest of the empty
// message; Final may be repeated.
class TSHA4 : public THashModule {
public:
    explicit TSHA4(unsigned int sha384Flag);
    // Starts afresh; a length of 0 or less (read as signed) or missing data
    // digests the empty message.
    void Update(const unsigned char* data, unsigned int length) override;
    void Final(unsigned char* out) override;
    unsigned int DigestSize() const override { return flag_ == 1 ? 48 : 64; }

private:
    struct State {
        uint64_t count[2] = {};
        uint64_t chain[8] = {};
        unsigned char block[128] = {};
        uint32_t sha384 = 0;
    };
    void Restart();

    unsigned int flag_;
    State state_;
};

// count blocks of 128 bytes into a SHA-512 state (portable code).
void Sha512Blocks(uint64_t state[8], const unsigned char* blocks, size_t count);

} // namespace nuvsecurity
