/*
 * Builds BigNum test values and checks results against GMP. Number's factories compute through an
 * mpz and export its magnitude as least-significant-first 64-bit limbs; ToMpz imports them back
 * with the sign. SameValue checks a result's normal form before comparing it with an mpz value.
 * RandomNumber draws limb patterns that stress carries and trimming, and RandomExact and
 * RandomBelow reshape its output to a fixed length or a range. RunWithStack runs a callable on a
 * thread with a chosen stack size and joins it before returning.
 */
#include "BigNumTestSupport.h"

#include <cstring>
#include <pthread.h>

namespace sectest {

using namespace nuvsecurity;

// The magnitude is formed as Limb(0) − Limb(value) in unsigned arithmetic, so INT64_MIN becomes
// 2^63 without a signed negation.
Number Number::Of(int64_t value)
{
    Number n;
    BigNumSetWord(&n, value < 0 ? Limb(0) - Limb(value) : Limb(value));
    BigNumSetNegative(&n, value < 0);
    return n;
}

// The value is computed in GMP so any size can be built, e.g. PowerOfTwo(192, −1) gives three
// all-ones limbs; a negative add is subtracted.
Number Number::PowerOfTwo(int32_t bits, int64_t add)
{
    Mpz value;
    mpz_ui_pow_ui(value, 2, bits);
    if (add >= 0)
        mpz_add_ui(value, value, static_cast<unsigned long>(add));
    else
        mpz_sub_ui(value, value, static_cast<unsigned long>(-add));
    return Of(value);
}

Number Number::Of(mpz_srcptr value)
{
    Number n;
    size_t count = 0;
    // Order −1 with limb-sized native words writes the least significant limb first, straight into
    // limbs, with no leading zero limb and a count of 0 for zero. The value must therefore fit the
    // inline capacity.
    mpz_export(n.limbs, &count, -1, sizeof(Limb), 0, 0, value);
    n.used = static_cast<int32_t>(count);
    n.negative = mpz_sgn(value) < 0;
    return n;
}

Number Number::Hex(const std::string& hex, bool negative)
{
    Mpz value;
    mpz_set_str(value, hex.c_str(), 16);
    if (negative)
        mpz_neg(value, value);
    return Of(value);
}

void ToMpz(mpz_ptr out, const BigNum& a)
{
    // Reads back exactly the used limbs in the same layout, then applies the sign.
    mpz_import(out, static_cast<size_t>(a.used), -1, sizeof(Limb), 0, 0, a.limbs);
    if (a.negative)
        mpz_neg(out, out);
}

std::string Describe(const BigNum& a)
{
    Mpz value;
    ToMpz(value, a);
    // mpz_get_str with a null buffer allocates through GMP's allocator, so the text is freed
    // through GMP's own free function, with its size of strlen + 1.
    char* text = mpz_get_str(nullptr, 16, value);
    std::string described = std::string(text) + " (used " + std::to_string(a.used) + ", negative " +
                            std::to_string(a.negative) + ")";
    void (*release)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, std::strlen(text) + 1);
    return described;
}

::testing::AssertionResult SameValue(const BigNum& actual, mpz_srcptr expected)
{
    // Normal form is checked before the value, so a result equal to the expected number still
    // fails if it carries a leading zero limb or is a negative zero.
    if (actual.used < 0 || actual.used > BigNumMaxLimbs)
        return ::testing::AssertionFailure() << "used " << actual.used;
    if (actual.used > 0 && actual.limbs[actual.used - 1] == 0)
        return ::testing::AssertionFailure() << "leading zero limb in " << Describe(actual);
    if (actual.used == 0 && actual.negative != 0)
        return ::testing::AssertionFailure() << "negative zero";
    // One number per thread: the sweeps call this millions of times.
    static thread_local Mpz value;
    ToMpz(value, actual);
    if (mpz_cmp(value, expected) != 0) {
        return ::testing::AssertionFailure() << Describe(actual) << " instead of " << Describe(Number::Of(expected));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameValue(const BigNum& actual, const BigNum& expected)
{
    // This overload's own per-thread number holds expected. Expected itself is not checked for
    // normal form.
    static thread_local Mpz value;
    ToMpz(value, expected);
    return SameValue(actual, value);
}

Number RandomNumber(SeededRandom& random, int32_t limbs, bool withSign)
{
    Number n;
    for (int32_t i = 0; i < limbs; ++i)
        n.limbs[i] = random.Next();
    if (limbs > 0) {
        // Below(6) picks one of six shapes; 0 and 5 keep the plain random limbs.
        switch (random.Below(6)) {
        case 1: // all ones from a random limb up
            for (int32_t i = static_cast<int32_t>(random.Below(static_cast<uint32_t>(limbs))); i < limbs; ++i)
                n.limbs[i] = ~Limb(0);
            break;
        case 2: // a run of zero limbs below the top
            for (int32_t i = static_cast<int32_t>(random.Below(static_cast<uint32_t>(limbs))); i < limbs - 1; ++i)
                n.limbs[i] = 0;
            break;
        case 3: // a short top limb
            n.limbs[limbs - 1] >>= random.Below(64);
            break;
        // All-ones low limbs under a top limb of 1 make 2^(64(limbs−1)+1) − 1, e.g. 2^65 − 1 for
        // two limbs.
        case 4: // all ones below a top limb of one
            for (int32_t i = 0; i < limbs; ++i)
                n.limbs[i] = ~Limb(0);
            n.limbs[limbs - 1] = 1;
            break;
        default: break;
        }
    }
    n.used = limbs;
    n.negative = withSign && random.Below(2) == 1;
    // The shapes can zero the top limbs, so trailing zero limbs are trimmed and a zero result
    // loses its sign.
    while (n.used > 0 && n.limbs[n.used - 1] == 0)
        --n.used;
    if (n.used == 0)
        n.negative = 0;
    return n;
}

Number RandomExact(SeededRandom& random, int32_t limbs)
{
    Number n = RandomNumber(random, limbs, false);
    // When trimming left fewer limbs, a random top limb forced odd (so non-zero) is set and the
    // gap below it zeroed, giving exactly limbs limbs.
    if (limbs > 0 && n.used < limbs) {
        n.limbs[limbs - 1] = random.Next() | 1;
        for (int32_t i = n.used; i < limbs - 1; ++i)
            n.limbs[i] = 0;
        n.used = limbs;
    }
    return n;
}

Number RandomBelow(SeededRandom& random, mpz_srcptr bound)
{
    // Counts the limbs needed for the bound's bit length, rounded up, so a 65-bit bound gives 2.
    // mpz_mod then brings the value into [0, bound).
    const int32_t limbs = static_cast<int32_t>((mpz_sizeinbase(bound, 2) + 63) / 64);
    Number n = RandomNumber(random, limbs, false);
    Mpz value;
    ToMpz(value, n);
    mpz_mod(value, value, bound);
    return Number::Of(value);
}

namespace {

// Thread entry: casts the argument back to the std::function and runs it.
void* RunAction(void* action)
{
    (*static_cast<const std::function<void()>*>(action))();
    return nullptr;
}

} // namespace

void RunWithStack(size_t stackBytes, const std::function<void()>& action)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, RunAction, const_cast<std::function<void()>*>(&action)), 0);
    // Joining before returning keeps the caller's action alive for the thread's whole run. The
    // const_cast only fits pthread_create's void* argument.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace sectest
