// Type-0 RSA at 1024 bits beside OpenSSL's raw RSA on the same key, and the
// time of a 1024-bit key generation (median of 50).

#include "openssl_keys.h"
#include "security/Type0Rsa.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <vector>

namespace {

using namespace nuvsecurity;

// The two blobs that one Type0GenerateKeyPair call fills, both value-initialized.
struct KeyPair {
    PublicKeyBlob publicBlob{};
    PrivateKeyBlob privateBlob{};
};

const KeyPair& Key1024()
{
    // Generated once, on the first call, and then shared, so the Type-0 and OpenSSL runs use the
    // same 1024-bit key.
    static const KeyPair pair = [] {
        KeyPair p;
        Type0GenerateKeyPair(1024, 0, &p.publicBlob, &p.privateBlob);
        return p;
    }();
    return pair;
}

EVP_PKEY* OpenSslKey(const PrivateKeyBlob& blob)
{
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    // Fixed widths for a 1024-bit key: 128 bytes for the modulus and both exponents, 64 for each
    // prime and CRT value. BN_bin2bn reads each field as big-endian, so leading zero bytes do no
    // harm.
    const std::pair<const char*, std::pair<const unsigned char*, int>> fields[] = {
        {OSSL_PKEY_PARAM_RSA_N, {blob.modulus, 128}},
        {OSSL_PKEY_PARAM_RSA_E, {blob.publicExponent, 128}},
        {OSSL_PKEY_PARAM_RSA_D, {blob.exponent, 128}},
        {OSSL_PKEY_PARAM_RSA_FACTOR1, {blob.prime[0], 64}},
        {OSSL_PKEY_PARAM_RSA_FACTOR2, {blob.prime[1], 64}},
        {OSSL_PKEY_PARAM_RSA_EXPONENT1, {blob.primeExponent[0], 64}},
        {OSSL_PKEY_PARAM_RSA_EXPONENT2, {blob.primeExponent[1], 64}},
        {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, {blob.coefficient, 64}},
    };
    std::vector<BIGNUM*> numbers;
    for (const auto& [name, field] : fields) {
        numbers.push_back(BN_bin2bn(field.first, field.second, nullptr));
        OSSL_PARAM_BLD_push_BN(builder, name, numbers.back());
    }
    EVP_PKEY* key = OpenSslKeyFromParams("RSA", builder);
    // Freed only after the key is built, since the builder refers to them until then.
    for (BIGNUM* number : numbers)
        BN_free(number);
    return key;
}

std::vector<unsigned char> Block()
{
    std::vector<unsigned char> block(128);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 37 + 1);
    // A top byte of 0x3F keeps the 128-byte block below 2^1022, under a modulus whose top bit is
    // set at 1024 bits; the other bytes are i*37+1 modulo 256.
    block[0] = 0x3F;
    return block;
}

void Type0Raw(benchmark::State& state)
{
    const bool usePrivateKey = state.range(0) != 0;
    const auto block = Block();
    unsigned char out[128];
    unsigned int length = 0;
    for (auto _ : state) {
        // The private run uses the private blob and the public run the public one; both write into
        // out and set length.
        benchmark::DoNotOptimize(usePrivateKey
                                     ? Type0PrivateBlock(out, &length, block.data(), 128, Key1024().privateBlob)
                                     : Type0PublicBlock(out, &length, block.data(), 128, Key1024().publicBlob));
    }
}

void OpenSslRaw(benchmark::State& state)
{
    const bool usePrivateKey = state.range(0) != 0;
    EVP_PKEY* key = OpenSslKey(Key1024().privateBlob);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    // With RSA_NO_PADDING, decrypt is OpenSSL's raw private operation and encrypt its raw public
    // one, the counterparts of Type0PrivateBlock and Type0PublicBlock.
    usePrivateKey ? EVP_PKEY_decrypt_init(context) : EVP_PKEY_encrypt_init(context);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_NO_PADDING);
    const auto block = Block();
    unsigned char out[128];
    for (auto _ : state) {
        // Reset each iteration because the call writes the output length back.
        size_t length = sizeof out;
        benchmark::DoNotOptimize(usePrivateKey ? EVP_PKEY_decrypt(context, out, &length, block.data(), 128)
                                               : EVP_PKEY_encrypt(context, out, &length, block.data(), 128));
    }
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
}

void GenerateKeyPair1024(benchmark::State& state)
{
    // Each generation overwrites the same two blobs.
    KeyPair pair;
    for (auto _ : state)
        benchmark::DoNotOptimize(Type0GenerateKeyPair(1024, 0, &pair.publicBlob, &pair.privateBlob));
}

BENCHMARK(Type0Raw)->ArgName("private")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSslRaw)->ArgName("private")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
// Fifty single generations reported only as aggregates, the median among them.
BENCHMARK(GenerateKeyPair1024)
    ->Iterations(1)
    ->Repetitions(50)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
