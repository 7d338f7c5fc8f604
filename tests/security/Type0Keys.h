#pragma once

#include "SecurityTestSupport.h"
#include "security/Type0Rsa.h"

#include <memory>
#include <openssl/evp.h>

namespace sectest {

struct Type0Pair {
    nuvsecurity::PublicKeyBlob publicBlob{};
    nuvsecurity::PrivateKeyBlob privateBlob{};
    const unsigned char* publicBytes() const { return reinterpret_cast<const unsigned char*>(&publicBlob); }
    const unsigned char* privateBytes() const { return reinterpret_cast<const unsigned char*>(&privateBlob); }
};

// A key pair generated once per process from a seeded stream (the same
// pair on every run).
const Type0Pair& GeneratedPair(uint32_t bits, int32_t flag, bool strong = false);

// The worked key: p = 0xD00000000013, q = 0xC80000000003, e = 3, 96 bits.
Type0Pair WorkedPair();

// The private blob's key in libcrypto.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
std::unique_ptr<EVP_PKEY, PkeyFree> OpenSslKey(const nuvsecurity::PrivateKeyBlob& blob);

// libcrypto's raw RSA (no padding) of a k-byte block: the public operation,
// or the private one.
Bytes OpenSslRawRsa(EVP_PKEY* key, bool usePrivateKey, const Bytes& block);

} // namespace sectest
