// Type-1 RSA and the P-256 / P-521 curve operations beside OpenSSL on the
// same keys and operands. Goals: the RSA-1024 private operation at least a
// quarter of OpenSSL's rate, the P-256 point multiplication at least a tenth
// (a quarter aimed for). The rest is reported: the public operations, the
// larger keys, generator multiplication, ECDSA, the median of a 2048-bit key
// generation and the wall time of the P-521 self-test.

#include "openssl_keys.h"
#include "security/BigNumRandom.h"
#include "security/Ecdsa.h"
#include "security/Rsa.h"
#include "security/Type2.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <vector>

namespace {

using namespace nuvsecurity;

// Copies a number into a new OpenSSL BIGNUM through its byte form; BigNumToBytes returns the
// length it wrote, and the caller must BN_free the result. The buffer holds eight bytes for each
// of BigNumMaxLimbs limbs.
BIGNUM* ToBn(const BigNum& value)
{
    unsigned char bytes[8 * BigNumMaxLimbs];
    return BN_bin2bn(bytes, BigNumToBytes(&value, bytes), nullptr);
}

// A key pair from the parameters that push gives a builder.
template <class Push> EVP_PKEY* OpenSslKey(const char* type, Push push)
{
    // push fills the builder and records each BIGNUM it allocated in numbers; they are freed only
    // after the key is built, because the builder refers to them until then. Callers check the
    // returned key for nullptr before using it.
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    std::vector<BIGNUM*> numbers;
    push(builder, numbers);
    EVP_PKEY* key = OpenSslKeyFromParams(type, builder);
    for (BIGNUM* number : numbers)
        BN_free(number);
    return key;
}

// A generated RSA key over numbers of its own, with OpenSSL's copy.
struct RsaPair {
    BigNum numbers[8];
    RsaKey key{&numbers[0], &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5],
               &numbers[6], &numbers[7], 0,           nullptr,     nullptr,     nullptr};
    EVP_PKEY* ssl = nullptr;

    explicit RsaPair(int32_t bits)
    {
        for (BigNum& number : numbers)
            BigNumInit(&number);
        RandPool pool{};
        // A fresh RandPool; the generated numbers land in the array through the key's eight
        // pointers.
        RsaGenerateKey(&key, bits, nullptr, &pool);
        // names[i] labels numbers[i] below, so this order has to follow the order in which key
        // points at its eight numbers.
        static const char* const names[] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                                            OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                                            OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                                            OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
        ssl = OpenSslKey("RSA", [&](OSSL_PARAM_BLD* builder, std::vector<BIGNUM*>& held) {
            for (int i = 0; i < 8; ++i) {
                held.push_back(ToBn(numbers[i]));
                OSSL_PARAM_BLD_push_BN(builder, names[i], held.back());
            }
        });
    }
    ~RsaPair() { EVP_PKEY_free(ssl); }
    // Copying is deleted because key points into this object's own array; a copy would still point
    // at the original's numbers.
    RsaPair(const RsaPair&) = delete;
    RsaPair& operator=(const RsaPair&) = delete;
    // The modulus length in bytes, rounded up: 1024 bits gives 128, and 1025 bits would give 129.
    int32_t k() const { return (BigNumNumBits(key.modulus) + 7) / 8; }
};

const RsaPair& RsaKeyOf(int32_t bits)
{
    // One pair per key size, made on the first request and kept for the process, so RsaRaw and
    // OpenSslRsaRaw at one size time the same key and generation stays outside their loops.
    // operator[] inserts an empty pointer for a new size, which the check below fills.
    static std::map<int32_t, std::unique_ptr<RsaPair>> pairs;
    auto& pair = pairs[bits];
    if (!pair)
        pair = std::make_unique<RsaPair>(bits);
    return *pair;
}

// A k-byte block below n.
std::vector<unsigned char> Block(int32_t k)
{
    std::vector<unsigned char> block(static_cast<size_t>(k));
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 37 + 1);
    // A top byte of 0x3F keeps the block below 2^(8k-2), while a modulus of 8k bits, as at the
    // sizes registered here, is at least 2^(8k-1). The other bytes are i*37+1 modulo 256: i = 7
    // gives 260, stored as 4.
    block[0] = 0x3F;
    return block;
}

// Arguments: key bits, then 1 for the private operation, 0 for the public.
void RsaRaw(benchmark::State& state)
{
    const RsaPair& pair = RsaKeyOf(int32_t(state.range(0)));
    const bool usePrivateKey = state.range(1) != 0;
    const auto block = Block(pair.k());
    std::vector<unsigned char> out(block.size());
    for (auto _ : state) {
        // No padding, so both calls take exactly k bytes in and write k bytes out.
        benchmark::DoNotOptimize(usePrivateKey
                                     ? RsaPrivateEncrypt(pair.k(), block.data(), out.data(), &pair.key, RsaNoPadding)
                                     : RsaPublicDecrypt(pair.k(), block.data(), out.data(), &pair.key, RsaNoPadding));
    }
}

void OpenSslRsaRaw(benchmark::State& state)
{
    const RsaPair& pair = RsaKeyOf(int32_t(state.range(0)));
    const bool usePrivateKey = state.range(1) != 0;
    if (pair.ssl == nullptr) {
        state.SkipWithError("OpenSSL did not take the key");
        return;
    }
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(pair.ssl, nullptr);
    // With RSA_NO_PADDING, sign is OpenSSL's raw private operation and verify_recover its raw
    // public one, the counterparts of RsaPrivateEncrypt and RsaPublicDecrypt.
    usePrivateKey ? EVP_PKEY_sign_init(context) : EVP_PKEY_verify_recover_init(context);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_NO_PADDING);
    const auto block = Block(pair.k());
    std::vector<unsigned char> out(block.size());
    for (auto _ : state) {
        // length is read and written by the call, so it is reset to the buffer size each time and
        // an earlier result never limits the next.
        size_t length = out.size();
        benchmark::DoNotOptimize(
            usePrivateKey ? EVP_PKEY_sign(context, out.data(), &length, block.data(), block.size())
                          : EVP_PKEY_verify_recover(context, out.data(), &length, block.data(), block.size()));
    }
    EVP_PKEY_CTX_free(context);
}

void RsaGenerate2048(benchmark::State& state)
{
    BigNum numbers[8];
    for (BigNum& number : numbers)
        BigNumInit(&number);
    RsaKey key{&numbers[0], &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5],
               &numbers[6], &numbers[7], 0,           nullptr,     nullptr,     nullptr};
    for (auto _ : state) {
        // A new pool each iteration; every generation overwrites the same eight numbers.
        RandPool pool{};
        benchmark::DoNotOptimize(RsaGenerateKey(&key, 2048, nullptr, &pool));
    }
}

void OpenSslRsaGenerate2048(benchmark::State& state)
{
    for (auto _ : state) {
        // Each key is freed at once, so only one key is alive at a time.
        EVP_PKEY* key = EVP_RSA_gen(2048);
        benchmark::DoNotOptimize(key);
        EVP_PKEY_free(key);
    }
}

// A curve key of ours (a random d and d·G), its OpenSSL copy, a random
// point and a random scalar below the order for the multiplications.
struct CurvePair {
    EcGroup group;
    EcPoint generator, publicKey, point;
    BigNum d, scalar;
    EcKey key;
    // OpenSSL's copies of the key and curve; sslGroup is needed again to build points in SslPoint
    // and OpenSslEcMul.
    EVP_PKEY* ssl = nullptr;
    EC_GROUP* sslGroup;

    CurvePair(int32_t id, int nid) : sslGroup(EC_GROUP_new_by_curve_name(nid))
    {
        BigNumInit(&d);
        BigNumInit(&scalar);
        EcKeyInit(&key, &group);
        EcKeyInitByCurveId(&key, id, &generator);
        EcPointInit(&group, &publicKey);
        EcPointInit(&group, &point);
        // The key must point at publicKey and d before EcKeyGenerate, so the generated pair lands
        // in these members.
        key.publicKey = &publicKey;
        key.privateKey = &d;
        EcKeyGenerate(&key);
        BigNum order, pointScalar;
        BigNumInit(&order);
        BigNumInit(&pointScalar);
        // scalar and pointScalar are drawn below the group order; point is pointScalar·G, made
        // through the generator term with no point term.
        EcGroupGetOrder(&group, &order);
        RandPool pool{};
        BigNumPseudoRandRange(&scalar, &order, pool);
        BigNumPseudoRandRange(&pointScalar, &order, pool);
        EcPointMul(&group, &point, &pointScalar, nullptr, nullptr);
        EcPoint* affine[] = {&publicKey, &point};
        // Both points are made affine so X and Y hold plain coordinates, which the encoding below
        // and SslPoint read directly.
        EcPointsMakeAffine(&group, 2, affine);

        // Field size in bytes: 256 bits gives 32 and an encoding of 65 bytes; 521 bits gives 66
        // and 133.
        const size_t bytes = size_t(EC_GROUP_get_degree(sslGroup) + 7) / 8;
        std::vector<unsigned char> encoded(1 + 2 * bytes, 0);
        encoded[0] = 4; // uncompressed
        // Copies a number right-aligned to end, so the zero-filled vector supplies the leading
        // padding: an X of 31 bytes on P-256 goes to positions 2 to 32, leaving position 1 at
        // zero.
        const auto place = [&](const BigNum& value, size_t end) {
            unsigned char number[8 * BigNumMaxLimbs];
            const int32_t count = BigNumToBytes(&value, number);
            std::copy(number, number + count, encoded.begin() + long(end) - count);
        };
        place(publicKey.X, 1 + bytes);
        place(publicKey.Y, 1 + 2 * bytes);
        // The OpenSSL key gets the curve by its short name, the encoded public point and d as its
        // private key.
        ssl = OpenSslKey("EC", [&](OSSL_PARAM_BLD* builder, std::vector<BIGNUM*>& held) {
            OSSL_PARAM_BLD_push_utf8_string(builder, OSSL_PKEY_PARAM_GROUP_NAME, OBJ_nid2sn(nid), 0);
            OSSL_PARAM_BLD_push_octet_string(builder, OSSL_PKEY_PARAM_PUB_KEY, encoded.data(), encoded.size());
            held.push_back(ToBn(d));
            OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_PRIV_KEY, held.back());
        });
    }
    ~CurvePair()
    {
        EVP_PKEY_free(ssl);
        EC_GROUP_free(sslGroup);
    }
    CurvePair(const CurvePair&) = delete;
    CurvePair& operator=(const CurvePair&) = delete;

    // The random point and scalar as OpenSSL's.
    EC_POINT* SslPoint(BN_CTX* context) const
    {
        // Returns a new point the caller must free with EC_POINT_free.
        EC_POINT* sslPoint = EC_POINT_new(sslGroup);
        BIGNUM* x = ToBn(point.X);
        BIGNUM* y = ToBn(point.Y);
        EC_POINT_set_affine_coordinates(sslGroup, sslPoint, x, y, context);
        BN_free(x);
        BN_free(y);
        return sslPoint;
    }
};

const CurvePair& P256()
{
    // Built once, on the first call, and shared by EcMul, OpenSslEcMul and the 256-bit ECDSA runs.
    static const CurvePair pair(EcCurveP256, NID_X9_62_prime256v1);
    return pair;
}

const CurvePair& CurveOf(int64_t bits)
{
    static const CurvePair p521(EcCurveP521, NID_secp521r1);
    // Any size other than 521 gives P-256.
    return bits == 521 ? p521 : P256();
}

// Argument: 1 for the point term (k·P), 0 for the generator term (k·G).
void EcMul(benchmark::State& state)
{
    const CurvePair& pair = P256();
    const bool pointTerm = state.range(0) != 0;
    EcPoint result;
    EcPointInit(&pair.group, &result);
    for (auto _ : state) {
        // Point term: scalar·point with no generator term; generator term: scalar·G. Both
        // libraries get the same scalar and point.
        benchmark::DoNotOptimize(pointTerm ? EcPointMul(&pair.group, &result, nullptr, &pair.point, &pair.scalar)
                                           : EcPointMul(&pair.group, &result, &pair.scalar, nullptr, nullptr));
    }
}

void OpenSslEcMul(benchmark::State& state)
{
    const CurvePair& pair = P256();
    const bool pointTerm = state.range(0) != 0;
    BN_CTX* context = BN_CTX_new();
    // OpenSSL's copies of the point and scalar are built before the loop, so only the
    // multiplication is timed.
    EC_POINT* point = pair.SslPoint(context);
    EC_POINT* result = EC_POINT_new(pair.sslGroup);
    BIGNUM* scalar = ToBn(pair.scalar);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pointTerm ? EC_POINT_mul(pair.sslGroup, result, nullptr, point, scalar, context)
                                           : EC_POINT_mul(pair.sslGroup, result, scalar, nullptr, nullptr, context));
    }
    BN_free(scalar);
    EC_POINT_free(result);
    EC_POINT_free(point);
    BN_CTX_free(context);
}

// A fixed 32-byte input that both libraries sign and verify as a digest.
const unsigned char kDigest[32] = {0x9f, 0x86, 0xd0, 0x81, 0x88, 0x4c, 0x7d, 0x65, 0x9a, 0x2f, 0xea,
                                   0xa0, 0xc5, 0x5a, 0xd0, 0x15, 0xa3, 0xbf, 0x4f, 0x1b, 0x2b, 0x0b,
                                   0x82, 0x2c, 0xd1, 0x5d, 0x6c, 0x15, 0xb0, 0xf0, 0x0a, 0x08};

// Arguments: curve bits, then 1 to sign, 0 to verify.
void Ecdsa(benchmark::State& state)
{
    const CurvePair& pair = CurveOf(state.range(0));
    const bool sign = state.range(1) != 0;
    BigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    // Signing once before the loop fills r and s, so the verify runs check a valid signature, and
    // a key that cannot sign skips the run instead of timing failures.
    if (EcdsaSign(kDigest, 32, &s, &r, &pair.key) != 1) {
        state.SkipWithError("the key does not sign");
        return;
    }
    for (auto _ : state) {
        // In the sign runs each iteration overwrites r and s.
        benchmark::DoNotOptimize(sign ? EcdsaSign(kDigest, 32, &s, &r, &pair.key)
                                      : EcdsaVerify(kDigest, 32, &r, &s, &pair.key));
    }
}

void OpenSslEcdsa(benchmark::State& state)
{
    const CurvePair& pair = CurveOf(state.range(0));
    const bool sign = state.range(1) != 0;
    if (pair.ssl == nullptr) {
        state.SkipWithError("OpenSSL did not take the key");
        return;
    }
    EVP_PKEY_CTX* signer = EVP_PKEY_CTX_new(pair.ssl, nullptr);
    EVP_PKEY_CTX* verifier = EVP_PKEY_CTX_new(pair.ssl, nullptr);
    EVP_PKEY_sign_init(signer);
    EVP_PKEY_verify_init(verifier);
    // EVP_PKEY_get_size gives the largest signature; the first signature's actual length stays in
    // length for every verify.
    std::vector<unsigned char> signature(size_t(EVP_PKEY_get_size(pair.ssl)));
    size_t length = signature.size();
    EVP_PKEY_sign(signer, signature.data(), &length, kDigest, sizeof kDigest);
    for (auto _ : state) {
        // Reset each time, because EVP_PKEY_sign writes back the length it produced.
        size_t written = signature.size();
        benchmark::DoNotOptimize(sign ? EVP_PKEY_sign(signer, signature.data(), &written, kDigest, sizeof kDigest)
                                      : EVP_PKEY_verify(verifier, signature.data(), length, kDigest, sizeof kDigest));
    }
    EVP_PKEY_CTX_free(signer);
    EVP_PKEY_CTX_free(verifier);
}

void Type2SelfTest521(benchmark::State& state)
{
    // One iteration only, as registered below, so the report is the wall time of a single
    // self-test.
    for (auto _ : state)
        benchmark::DoNotOptimize(Type2SelfTest(521));
}

// Six runs each: every key size with the private operation (1) and then the public one (0).
BENCHMARK(RsaRaw)
    ->ArgNames({"bits", "private"})
    ->ArgsProduct({{1024, 2048, 4096}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSslRsaRaw)
    ->ArgNames({"bits", "private"})
    ->ArgsProduct({{1024, 2048, 4096}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
// Fifteen single generations; with aggregates only, the report shows their mean, median and spread
// instead of each run.
BENCHMARK(RsaGenerate2048)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSslRsaGenerate2048)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EcMul)->ArgName("point")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSslEcMul)->ArgName("point")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ecdsa)->ArgNames({"bits", "sign"})->ArgsProduct({{256, 521}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSslEcdsa)->ArgNames({"bits", "sign"})->ArgsProduct({{256, 521}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(Type2SelfTest521)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
