/*
 * Computes a^e mod m for an odd m by Montgomery multiplication, in two ways that share their
 * setup. PowerOperands takes the caller's context or builds one, and brings the base into [0, m).
 * The base enters Montgomery form as a product with RR, and a table of its powers is built. The
 * exponent is then scanned from its top bit, squaring the accumulator and multiplying in table
 * entries, and BigNumFromMont ends both paths.
 */
#include "security/ModExp.h"

#include "security/BigNumInternal.h"
#include "security/ConstTimeSelect.h"
#include "security/Wipe.h"

namespace nuvsecurity {

namespace {

// What both forms start from: the modulus's context (the caller's, or one
// set up here) and the base as a residue in [0, m).
struct PowerOperands {
    MontContext local;
    BigNum reduced;
    const MontContext* mont = nullptr;
    const BigNum* base = nullptr;

    bool Set(const BigNum* a, const BigNum* m, const MontContext* given)
    {
        // mont may point at local, so the struct must outlive every use of mont and base.
        mont = given;
        if (mont == nullptr) {
            MontContextInit(&local);
            if (!MontContextSet(&local, m))
                return false;
            mont = &local;
        }
        base = a;
        // A base already in [0, m) is used in place; only a negative or too-large one is reduced
        // into reduced.
        if (a->negative || BigNumUCompare(a, m) >= 0) {
            BigNumInitLocal(&reduced);
            if (!BigNumNonNegMod(&reduced, a, m))
                return false;
            base = &reduced;
        }
        return true;
    }
};

bool OddModulus(const BigNum* m) { return m->used > 0 && (m->limbs[0] & 1) != 0; }

// Stores value widened to limbs limbs as the table's power index.
void StorePower(PowerTable& table, int32_t powers, const BigNum& value, int32_t limbs, int32_t index)
{
    // Zeroed first so that limbs above value.used are stored as zero; value.used must not exceed
    // limbs.
    Limb widened[BigNumMaxLimbs] = {};
    for (int32_t i = 0; i < value.used; ++i)
        widened[i] = value.limbs[i];
    PowerTableStore(table, powers, widened, limbs, index);
}

} // namespace

int32_t ModExpWindowBits(int32_t exponentBits)
{
    // Wider windows cost a larger table but save multiplications, so they pay only for long
    // exponents: 2048 bits take 6, 256 bits take 5 and 16 bits take 1.
    return exponentBits >= 672 ? 6 : exponentBits >= 240 ? 5 : exponentBits >= 80 ? 4 : exponentBits >= 24 ? 3 : 1;
}

int32_t ModExpConstTimeWindowBits(int32_t exponentBits)
{
    return exponentBits >= 938 ? 6 : exponentBits >= 307 ? 5 : exponentBits >= 90 ? 4 : exponentBits >= 23 ? 3 : 1;
}

int32_t BigNumModExp(BigNum* r, const BigNum* a, const BigNum* e, const BigNum* m, const MontContext* mont)
{
    if ((e->flags & BigNumFlagConstTime) != 0)
        return BigNumModExpConstTime(r, a, e, m, mont);
    if (!OddModulus(m))
        return 0;
    const int32_t bits = BigNumNumBits(e);
    if (bits == 0)
        return BigNumSetWord(r, 1);
    PowerOperands start;
    if (!start.Set(a, m, mont))
        return 0;
    mont = start.mont;
    const BigNum* base = start.base;
    // A zero base gives zero for any nonzero exponent; a zero exponent already returned 1.
    if (base->used == 0) {
        BigNumSetZero(r);
        return 1;
    }

    // powers[i] = base^(2i + 1) in Montgomery form.
    const int32_t window = ModExpWindowBits(bits);
    // Only odd powers are kept, 2^(w-1) of them, which is at most 32 for w = 6.
    BigNum powers[32];
    BigNumInitLocal(&powers[0]);
    if (!MontMul(&powers[0], base, &mont->RR, mont))
        return 0;
    if (window > 1) {
        BigNum square;
        BigNumInitLocal(&square);
        if (!MontMul(&square, &powers[0], &powers[0], mont))
            return 0;
        for (int32_t i = 1; i < (1 << (window - 1)); ++i) {
            BigNumInitLocal(&powers[i]);
            if (!MontMul(&powers[i], &powers[i - 1], &square, mont))
                return 0;
        }
    }

    BigNum acc;
    BigNumInitLocal(&acc);
    if (!MontMul(&acc, BigNumValueOne(), &mont->RR, mont))
        return 0;
    bool first = true;
    for (int32_t position = bits - 1; position >= 0;) {
        if (!BigNumIsBitSet(e, position)) {
            if (!first && !MontMul(&acc, &acc, &acc, mont))
                return 0;
            --position;
            continue;
        }
        // The longest window of at most w bits from here that ends at a set bit.
        int32_t value = 1;
        int32_t length = 1;
        // For bits 1, 0, 1 with w = 3, i = 2 gives value 5 and length 3, so powers[5 >> 1] =
        // powers[2], which holds base^5.
        for (int32_t i = 1; i < window && position - i >= 0; ++i) {
            if (BigNumIsBitSet(e, position - i)) {
                value = (value << (i - length + 1)) | 1;
                length = i + 1;
            }
        }
        // While first is set, acc is one, so the squarings are skipped.
        for (int32_t i = 0; !first && i < length; ++i) {
            if (!MontMul(&acc, &acc, &acc, mont))
                return 0;
        }
        if (!MontMul(&acc, &acc, &powers[value >> 1], mont))
            return 0;
        first = false;
        position -= length;
    }
    return BigNumFromMont(r, &acc, mont);
}

int32_t BigNumModExpConstTime(BigNum* r, const BigNum* a, const BigNum* e, const BigNum* m, const MontContext* mont)
{
    if (!OddModulus(m))
        return 0;
    const int32_t limbs = m->used;
    const int32_t bits = BigNumNumBits(e);
    if (bits == 0)
        return BigNumSetWord(r, 1);
    const int32_t window = ModExpConstTimeWindowBits(bits);
    const int32_t powers = 1 << window;
    // Each power takes limbs × 8 bytes: for 64 limbs and w = 6 the table needs 64 × 64 × 8 = 32768
    // bytes.
    if (powers * limbs * 8 > PowerTableBytes)
        return 0;
    PowerOperands start;
    if (!start.Set(a, m, mont))
        return 0;
    mont = start.mont;
    const BigNum* base = start.base;

    // Power 0 is one and power 1 the base, both in Montgomery form; power i
    // = base × power (i - 1).
    PowerTable table{};
    BigNum acc, power, baseMont;
    BigNumInitLocal(&acc);
    BigNumInitLocal(&power);
    BigNumInitLocal(&baseMont);
    bool ok = MontMul(&acc, BigNumValueOne(), &mont->RR, mont) && MontMul(&baseMont, base, &mont->RR, mont);
    if (ok) {
        StorePower(table, powers, acc, limbs, 0);
        StorePower(table, powers, baseMont, limbs, 1);
        BigNumCopyValue(&power, &baseMont);
    }
    for (int32_t i = 2; ok && i < powers; ++i) {
        ok = MontMul(&power, &baseMont, &power, mont);
        StorePower(table, powers, power, limbs, i);
    }

    // Windows from the top of a scan length that is a whole number of
    // windows; the bits above the exponent's top are zero.
    for (int32_t position = (bits + window - 1) / window * window - 1; ok && position >= 0;) {
        // For 10 bits and w = 3 the scan starts at position 11, so the first window reads two zero
        // bits and then bit 9.
        uint32_t value = 0;
        for (int32_t i = 0; ok && i < window; ++i, --position) {
            ok = MontMul(&acc, &acc, &acc, mont);
            value = (value << 1) | uint32_t(BigNumIsBitSet(e, position));
        }
        // An all-zero window fetches power 0, which is one in Montgomery form, so it still costs
        // one multiplication.
        PowerTableFetch(power.limbs, table, powers, limbs, int32_t(value));
        // The fetch writes limbs limbs, so used is set to that count and then trimmed of leading
        // zero limbs.
        power.used = limbs;
        power.negative = 0;
        BigNumNormalise(&power);
        ok = ok && MontMul(&acc, &acc, &power, mont);
    }
    ok = ok && BigNumFromMont(r, &acc, mont);
    // Every path after Set reaches this line, so the table and temporaries are wiped on failure as
    // well.
    Wipe(table, acc, power, baseMont);
    return ok;
}

} // namespace nuvsecurity
