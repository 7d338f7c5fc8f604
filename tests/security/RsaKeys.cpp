/*
 * Builds RSA key pairs that hold one key twice, as the project's RsaKey over eight numbers and as
 * a libcrypto EVP_PKEY. MakeSslKey carries the numbers into libcrypto under kNames in slot order.
 * FixtureRsa4096 goes the other way: it reads a PEM key and pulls its numbers out. Each pair is
 * made on its first request, kept in a function static until exit and handed out by reference.
 */
#include "RsaKeys.h"

#include "EcTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

namespace sectest {

using namespace nuvsecurity;

// libcrypto's names of the key's numbers, in the key's order.
const char* const kNames[] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                              OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                              OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                              OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};

void RsaPair::MakeSslKey()
{
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    std::vector<BIGNUM*> values;
    for (int i = 0; i < 8; ++i) {
        values.push_back(ToBn(numbers[i]));
        // The builder keeps pointers to these BIGNUMs, so they are freed only after KeyFromParams
        // has turned it into parameters.
        OSSL_PARAM_BLD_push_BN(builder, kNames[i], values.back());
    }
    ssl = KeyFromParams("RSA", builder);
    for (BIGNUM* value : values)
        BN_free(value);
}

RsaPair& GeneratedRsa(int32_t bits)
{
    static std::map<int32_t, std::unique_ptr<RsaPair>> pairs;
    // The first request for a size inserts a null pointer, and the check below fills it.
    auto& pair = pairs[bits];
    if (!pair) {
        pair = std::make_unique<RsaPair>();
        RandPool pool{};
        EXPECT_EQ(RsaGenerateKey(&pair->key, bits, nullptr, &pool), 1);
        pair->MakeSslKey();
    }
    return *pair;
}

RsaPair& FixtureRsa4096()
{
    static std::unique_ptr<RsaPair> pair;
    if (!pair) {
        pair = std::make_unique<RsaPair>();
        BIO* file = BIO_new_file(FixturePath("rsa4096.pem").c_str(), "r");
        pair->ssl = PEM_read_bio_PrivateKey(file, nullptr, nullptr, nullptr);
        BIO_free(file);
        // Reading in kNames order puts each number in the slot MakeSslKey would read it from.
        for (int i = 0; i < 8; ++i) {
            BIGNUM* value = nullptr;
            EXPECT_EQ(EVP_PKEY_get_bn_param(pair->ssl, kNames[i], &value), 1);
            pair->numbers[i] = FromBn(value);
            BN_free(value);
        }
    }
    return *pair;
}

} // namespace sectest
