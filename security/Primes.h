#pragma once

#include "security/BigNum.h"
#include "security/RandPool.h"

#include <array>

// Probable primes: the Miller-Rabin test and the generation of random primes
// over a sieve of the first 2048 primes.

namespace nuvsecurity {

inline constexpr int32_t SmallPrimeCount = 2048;
// 2, 3, 5, ..., 17863.
extern const std::array<uint16_t, SmallPrimeCount> SmallPrimes;

// Miller-Rabin rounds for a number of the given bit length.
int32_t PrimeCheckCount(int32_t bits);

// 1 when a passes checks Miller-Rabin rounds with random bases (prime with
// overwhelming likelihood), 0 when it is not prime, -1 when a step fails.
// checks 0 takes PrimeCheckCount; trial non-zero first divides by the small
// primes.
int32_t BigNumIsPrimeFast(const BigNum* a, int32_t checks, int32_t trial, RandPool& pool);
int32_t BigNumIsPrime(const BigNum* a, int32_t checks, RandPool& pool);

// r = a probable prime of exactly bits bits with its two top bits set. Only
// plain primes are made: safe non-zero or an add given fail; rem is not
// consulted. Lengths below 16 bits fail, since the sieve turns away every
// candidate that a small prime divides.
int32_t BigNumGeneratePrime(BigNum* r, int32_t bits, int32_t safe, const BigNum* add, const BigNum* rem,
                            RandPool& pool);

} // namespace nuvsecurity
