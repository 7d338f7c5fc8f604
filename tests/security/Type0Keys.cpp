/*
 * Builds the type-0 keys the tests share and connects them to libcrypto. GeneratedPair generates
 * each combination of bits, flag and strong once under a seeded random source and caches it.
 * WorkedPair fills both blobs by hand from fixed big-endian numbers. OpenSslKey turns a private
 * blob into an EVP_PKEY, and OpenSslRawRsa runs unpadded RSA with that key, so the engine's
 * results can be compared with libcrypto's. The private blob begins with a copy of the public
 * blob's bytes.
 */
#include "Type0Keys.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <tuple>

namespace sectest {

using namespace nuvsecurity;

const Type0Pair& GeneratedPair(uint32_t bits, int32_t flag, bool strong)
{
    // Entries in a std::map never move once inserted, so the references returned stay valid for
    // the rest of the process.
    static std::map<std::tuple<uint32_t, int32_t, bool>, Type0Pair> pairs;
    const auto key = std::make_tuple(bits, flag, strong);
    auto found = pairs.find(key);
    if (found == pairs.end()) {
        // The seed keeps flag and strong in its two low bits and bits above them, so each
        // combination gets its own stream: 1024 bits, flag 1, strong gives 4099.
        SeededRandom random(bits * 4 + static_cast<uint64_t>(flag != 0) * 2 + strong);
        Type0Pair pair;
        const uint32_t status = strong ? Type0GenerateStrongKeyPair(bits, flag, &pair.publicBlob, &pair.privateBlob)
                                       : Type0GenerateKeyPair(bits, flag, &pair.publicBlob, &pair.privateBlob);
        EXPECT_EQ(status, 0u);
        found = pairs.emplace(key, pair).first;
    }
    return found->second;
}

Type0Pair WorkedPair()
{
    const auto place = [](unsigned char* field, size_t size, const char* hex) {
        const Bytes bytes = FromHex(hex);
        std::memset(field, 0, size);
        // place zeroes the whole field and right-aligns the number in it, so "03" lands in the
        // last of 128 bytes.
        std::memcpy(field + size - bytes.size(), bytes.data(), bytes.size());
    };
    Type0Pair pair;
    pair.publicBlob.bits = 96;
    place(pair.publicBlob.modulus, 128, "A28000000011480000000039");
    place(pair.publicBlob.exponent, 128, "03");
    // Copying the public blob over the start of the private one gives it the same bit count,
    // modulus and public exponent.
    std::memcpy(&pair.privateBlob, &pair.publicBlob, sizeof pair.publicBlob);
    place(pair.privateBlob.exponent, 128, "6C555555555FCAAAAAAAAAC3");
    place(pair.privateBlob.prime[0], 64, "D00000000013");
    place(pair.privateBlob.prime[1], 64, "C80000000003");
    place(pair.privateBlob.primeExponent[0], 64, "8AAAAAAAAAB7");
    place(pair.privateBlob.primeExponent[1], 64, "855555555557");
    place(pair.privateBlob.coefficient, 64, "C36CFA324C29");
    return pair;
}

std::unique_ptr<EVP_PKEY, PkeyFree> OpenSslKey(const PrivateKeyBlob& blob)
{
    struct Field {
        const char* name;
        const unsigned char* bytes;
        int size;
    };
    const Field fields[] = {
        {OSSL_PKEY_PARAM_RSA_N, blob.modulus, 128},
        {OSSL_PKEY_PARAM_RSA_E, blob.publicExponent, 128},
        {OSSL_PKEY_PARAM_RSA_D, blob.exponent, 128},
        {OSSL_PKEY_PARAM_RSA_FACTOR1, blob.prime[0], 64},
        {OSSL_PKEY_PARAM_RSA_FACTOR2, blob.prime[1], 64},
        {OSSL_PKEY_PARAM_RSA_EXPONENT1, blob.primeExponent[0], 64},
        {OSSL_PKEY_PARAM_RSA_EXPONENT2, blob.primeExponent[1], 64},
        {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, blob.coefficient, 64},
    };
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    std::vector<BIGNUM*> numbers;
    for (const Field& field : fields) {
        numbers.push_back(BN_bin2bn(field.bytes, field.size, nullptr));
        OSSL_PARAM_BLD_push_BN(builder, field.name, numbers.back());
    }
    EVP_PKEY* key = KeyFromParams("RSA", builder);
    // The numbers are freed only after KeyFromParams has run, since the builder holds pointers to
    // them until the parameters are built.
    for (BIGNUM* number : numbers)
        BN_free(number);
    return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

Bytes OpenSslRawRsa(EVP_PKEY* key, bool usePrivateKey, const Bytes& block)
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    // With RSA_NO_PADDING, decrypt is the bare private exponentiation and encrypt is the bare
    // public one.
    EXPECT_EQ(usePrivateKey ? EVP_PKEY_decrypt_init(context) : EVP_PKEY_encrypt_init(context), 1);
    EXPECT_EQ(EVP_PKEY_CTX_set_rsa_padding(context, RSA_NO_PADDING), 1);
    Bytes out(block.size());
    size_t length = out.size();
    const int done = usePrivateKey ? EVP_PKEY_decrypt(context, out.data(), &length, block.data(), block.size())
                                   : EVP_PKEY_encrypt(context, out.data(), &length, block.data(), block.size());
    EXPECT_EQ(done, 1);
    EVP_PKEY_CTX_free(context);
    out.resize(length);
    return out;
}

} // namespace sectest
