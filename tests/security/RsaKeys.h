#pragma once

#include "BigNumTestSupport.h"
#include "security/Rsa.h"

#include <openssl/evp.h>

namespace sectest {

// A type-1 RSA key over eight numbers of its own, with libcrypto's copy of
// it.
struct RsaPair {
    Number numbers[8];
    nuvsecurity::RsaKey key{&numbers[0], &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5],
                            &numbers[6], &numbers[7], 0,           nullptr,     nullptr,     nullptr};
    EVP_PKEY* ssl = nullptr;
    int32_t k() const { return (nuvsecurity::BigNumNumBits(key.modulus) + 7) / 8; }
    ~RsaPair() { EVP_PKEY_free(ssl); }
    // libcrypto's key from the eight numbers.
    void MakeSslKey();
};

// A key generated once per size, and the 4096-bit fixture key (openssl
// genrsa), which would take too long to generate in every run.
RsaPair& GeneratedRsa(int32_t bits);
RsaPair& FixtureRsa4096();

} // namespace sectest
