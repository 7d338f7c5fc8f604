#include "security/Primes.h"

#include "security/BigNumInternal.h"
#include "security/BigNumRandom.h"
#include "security/ModExp.h"
#include "security/Wipe.h"

namespace nuvsecurity {

namespace {

constexpr std::array<uint16_t, SmallPrimeCount> MakeSmallPrimes()
{
    std::array<uint16_t, SmallPrimeCount> primes{};
    int32_t count = 0;
    for (uint32_t candidate = 2; count < SmallPrimeCount; ++candidate) {
        bool prime = true;
        for (int32_t i = 0; prime && i < count && uint32_t(primes[i]) * primes[i] <= candidate; ++i)
            prime = candidate % primes[i] != 0;
        if (prime)
            primes[count++] = static_cast<uint16_t>(candidate);
    }
    return primes;
}

constexpr int32_t kShortestGeneratedPrime = 16;

// The numbers of one test, wiped when it ends: the candidate may be a
// secret prime.
struct MillerRabin {
    BigNum aLess1, odd, base, w;
    MontContext mont;
    MillerRabin()
    {
        BigNumInitLocal(&aLess1);
        BigNumInitLocal(&odd);
        BigNumInitLocal(&base);
        BigNumInitLocal(&w);
        MontContextInit(&mont);
    }
    ~MillerRabin() { Wipe(aLess1, odd, base, w, mont); }
    MillerRabin(const MillerRabin&) = delete;
    MillerRabin& operator=(const MillerRabin&) = delete;
};

bool EqualsWord(const BigNum* a, Limb w) { return !a->negative && a->used == 1 && a->limbs[0] == w; }

// Moves candidate up by the smallest even offset at which neither it nor it
// less one has a small odd prime factor. False when the offset would
// outgrow a limb.
bool SieveUp(BigNum* candidate)
{
    uint16_t residues[SmallPrimeCount];
    for (int32_t i = 1; i < SmallPrimeCount; ++i)
        residues[i] = static_cast<uint16_t>(BigNumModWord(candidate, SmallPrimes[i]));
    const Limb largestOffset = ~Limb(0) - SmallPrimes[SmallPrimeCount - 1];
    Limb offset = 0;
    bool found = true;
    for (int32_t i = 1; found && i < SmallPrimeCount;) {
        if ((residues[i] + offset) % SmallPrimes[i] <= 1) {
            offset += 2;
            found = offset <= largestOffset;
            i = 1;
        } else {
            ++i;
        }
    }
    Wipe(residues);
    return found && BigNumAddWord(candidate, offset);
}

} // namespace

constexpr std::array<uint16_t, SmallPrimeCount> SmallPrimes = MakeSmallPrimes();

int32_t PrimeCheckCount(int32_t bits)
{
    return bits >= 1300 ? 2
           : bits >= 850 ? 3
           : bits >= 650 ? 4
           : bits >= 550 ? 5
           : bits >= 450 ? 6
           : bits >= 400 ? 7
           : bits >= 350 ? 8
           : bits >= 300 ? 9
           : bits >= 250 ? 12
           : bits >= 200 ? 15
           : bits >= 150 ? 18
                         : 27;
}

int32_t BigNumIsPrimeFast(const BigNum* a, int32_t checks, int32_t trial, RandPool& pool)
{
    if (BigNumCompare(a, BigNumValueOne()) <= 0)
        return 0;
    if (checks == 0)
        checks = PrimeCheckCount(BigNumNumBits(a));
    if ((a->limbs[0] & 1) == 0)
        return EqualsWord(a, 2);
    if (trial != 0) {
        // A small prime divides a: a is prime only when it is that prime.
        // The small primes themselves pass, as they do without the trial
        // division: answering 0 for them would call a prime composite.
        for (int32_t i = 1; i < SmallPrimeCount; ++i) {
            if (BigNumModWord(a, SmallPrimes[i]) == 0)
                return EqualsWord(a, SmallPrimes[i]);
        }
    }

    // a - 1 = 2^k × odd.
    MillerRabin state;
    BigNumCopyValue(&state.aLess1, a);
    BigNumSubWord(&state.aLess1, 1);
    int32_t k = 1;
    while (!BigNumIsBitSet(&state.aLess1, k))
        ++k;
    if (!BigNumRShift(&state.odd, &state.aLess1, k) || !MontContextSet(&state.mont, a))
        return -1;

    for (int32_t round = 0; round < checks; ++round) {
        // A base in [1, a - 1].
        if (!BigNumPseudoRandRange(&state.base, &state.aLess1, pool) || !BigNumAddWord(&state.base, 1) ||
            !BigNumModExp(&state.w, &state.base, &state.odd, a, &state.mont))
            return -1;
        bool passes = EqualsWord(&state.w, 1) || BigNumCompare(&state.w, &state.aLess1) == 0;
        for (int32_t j = 1; !passes && j < k; ++j) {
            if (!BigNumModMul(&state.w, &state.w, &state.w, a))
                return -1;
            if (EqualsWord(&state.w, 1))
                return 0;
            passes = BigNumCompare(&state.w, &state.aLess1) == 0;
        }
        if (!passes)
            return 0;
    }
    return 1;
}

int32_t BigNumIsPrime(const BigNum* a, int32_t checks, RandPool& pool) { return BigNumIsPrimeFast(a, checks, 0, pool); }

int32_t BigNumGeneratePrime(BigNum* r, int32_t bits, int32_t safe, const BigNum* add, const BigNum*, RandPool& pool)
{
    if (add != nullptr || bits < kShortestGeneratedPrime)
        return 0;
    const int32_t checks = PrimeCheckCount(bits);
    BigNum candidate;
    BigNumInitLocal(&candidate);
    int32_t status = 0;
    for (;;) {
        if (!BigNumRand(&candidate, bits, 1, 1, pool))
            break;
        // The offset must not carry the number past its length.
        if (!SieveUp(&candidate) || BigNumNumBits(&candidate) != bits)
            continue;
        if (safe != 0)
            break;
        const int32_t verdict = BigNumIsPrimeFast(&candidate, checks, 0, pool);
        if (verdict < 0)
            break;
        if (verdict == 1) {
            status = BigNumCopy(r, &candidate) != nullptr;
            break;
        }
    }
    Wipe(candidate);
    return status;
}

} // namespace nuvsecurity
