// Big-number work beside OpenSSL on the same operands: modular
// exponentiation with a random odd modulus and a random exponent of the same
// length (goal at 1024 bits: at least a quarter of BN_mod_exp's rate), the
// constant-time form beside BN_mod_exp_mont_consttime, the P-256 reduction
// beside the general remainder, the remainder that RSA's CRT takes (a number
// modulo one of half its length) in its normal and its constant-time form,
// and the time of a 1024-bit prime generation.

#include "security/BigNumRandom.h"
#include "security/ModExp.h"
#include "security/NistPrimes.h"
#include "security/Primes.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <random>
#include <vector>

namespace {

using namespace nuvsecurity;

// Operands of one length, both as our numbers and as OpenSSL's.
struct Operands {
    BigNum base, exponent, modulus;
    BIGNUM* sslBase = BN_new();
    BIGNUM* sslExponent = BN_new();
    BIGNUM* sslModulus = BN_new();

    explicit Operands(int32_t bits)
    {
        std::mt19937_64 random(static_cast<uint64_t>(bits));
        const auto fill = [&](BigNum& number, BIGNUM* ssl, bool odd) {
            std::vector<unsigned char> bytes(size_t(bits) / 8);
            for (auto& byte : bytes)
                byte = static_cast<unsigned char>(random());
            bytes[0] |= 0x80;
            if (odd)
                bytes.back() |= 1;
            BigNumInit(&number);
            BigNumFromBytes(bytes.data(), int32_t(bytes.size()), &number);
            BN_bin2bn(bytes.data(), int(bytes.size()), ssl);
        };
        fill(modulus, sslModulus, true);
        fill(exponent, sslExponent, false);
        fill(base, sslBase, false);
        // The base below the modulus, for both.
        BigNumNonNegMod(&base, &base, &modulus);
        BN_CTX* context = BN_CTX_new();
        BN_nnmod(sslBase, sslBase, sslModulus, context);
        BN_CTX_free(context);
    }
    ~Operands()
    {
        BN_free(sslBase);
        BN_free(sslExponent);
        BN_free(sslModulus);
    }
    Operands(const Operands&) = delete;
    Operands& operator=(const Operands&) = delete;
};

void Ours(benchmark::State& state, bool constantTime)
{
    const Operands operands(int32_t(state.range(0)));
    BigNum exponent = operands.exponent;
    if (constantTime)
        exponent.flags |= BigNumFlagConstTime;
    BigNum result;
    BigNumInit(&result);
    for (auto _ : state)
        benchmark::DoNotOptimize(BigNumModExp(&result, &operands.base, &exponent, &operands.modulus, nullptr));
}

void OpenSsl(benchmark::State& state, bool constantTime)
{
    const Operands operands(int32_t(state.range(0)));
    BN_CTX* context = BN_CTX_new();
    BIGNUM* result = BN_new();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            constantTime ? BN_mod_exp_mont_consttime(result, operands.sslBase, operands.sslExponent,
                                                     operands.sslModulus, context, nullptr)
                         : BN_mod_exp(result, operands.sslBase, operands.sslExponent, operands.sslModulus, context));
    }
    BN_free(result);
    BN_CTX_free(context);
}

void ModExp(benchmark::State& state) { Ours(state, false); }
void ModExpConstTime(benchmark::State& state) { Ours(state, true); }
void OpenSslModExp(benchmark::State& state) { OpenSsl(state, false); }
void OpenSslModExpConstTime(benchmark::State& state) { OpenSsl(state, true); }

// Random numbers below p² of P-256, reduced one after another.
void ReduceModP256(benchmark::State& state, bool fast)
{
    std::mt19937_64 random(256);
    std::vector<BigNum> numbers(64);
    for (BigNum& number : numbers) {
        BigNumInit(&number);
        number.used = 8;
        for (int32_t i = 0; i < 8; ++i)
            number.limbs[i] = random();
        number.limbs[7] >>= 1; // below p²
    }
    BigNum result;
    BigNumInit(&result);
    size_t next = 0;
    for (auto _ : state) {
        const BigNum& a = numbers[next++ % numbers.size()];
        benchmark::DoNotOptimize(fast ? NistMod256(&result, &a, NistPrime256())
                                      : BigNumNonNegMod(&result, &a, NistPrime256()));
    }
}

void NistMod256Reduction(benchmark::State& state) { ReduceModP256(state, true); }
void GeneralRemainderModP256(benchmark::State& state) { ReduceModP256(state, false); }

// A number of the given length modulo a number of half that length, both
// marked secret when the second argument is 1.
void HalfLengthRemainder(benchmark::State& state)
{
    const Operands whole(int32_t(state.range(0)));
    const Operands half(int32_t(state.range(0) / 2));
    BigNum num = whole.exponent;
    BigNum div = half.modulus;
    if (state.range(1) != 0) {
        num.flags |= BigNumFlagConstTime;
        div.flags |= BigNumFlagConstTime;
    }
    BigNum result;
    BigNumInit(&result);
    for (auto _ : state)
        benchmark::DoNotOptimize(BigNumDiv(nullptr, &result, &num, &div));
}

void GeneratePrime1024(benchmark::State& state)
{
    RandPool pool{};
    BigNum prime;
    BigNumInit(&prime);
    for (auto _ : state)
        benchmark::DoNotOptimize(BigNumGeneratePrime(&prime, 1024, 0, nullptr, nullptr, pool));
}

BENCHMARK(ModExp)->ArgName("bits")->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSslModExp)->ArgName("bits")->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModExpConstTime)->ArgName("bits")->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSslModExpConstTime)->ArgName("bits")->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(NistMod256Reduction);
BENCHMARK(GeneralRemainderModP256);
BENCHMARK(HalfLengthRemainder)->ArgNames({"bits", "secret"})->ArgsProduct({{1024, 2048, 4096}, {0, 1}});
BENCHMARK(GeneratePrime1024)->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace
