// Runs the two constant-time selections with their secret (the power index,
// the mask) marked undefined for valgrind's memcheck, which then reports any
// conditional jump or address that depends on it. Checks the selected values
// too; exits non-zero on a wrong value, and memcheck's error exit code covers
// the rest.

#include "security/ConstTimeSelect.h"

#include <cstdio>
#include <initializer_list>
#include <valgrind/memcheck.h>

namespace {

using namespace nuvsecurity;

// The most limbs a table of 2 powers holds.
constexpr int32_t kMaxLimbs = PowerTableBytes / (8 * 2);

// A value that memcheck treats as unknown from here on.
template <class T> T Secret(T value)
{
    VALGRIND_MAKE_MEM_UNDEFINED(&value, sizeof value);
    return value;
}

template <class T> void Reveal(T* values, int32_t count) { VALGRIND_MAKE_MEM_DEFINED(values, sizeof(T) * count); }

Limb Pattern(int32_t power, int32_t limb)
{
    return (Limb(power) << 56) ^ (Limb(limb) * 0x9E3779B97F4A7C15ull) ^ (Limb(power) * 0x0101010101010101ull);
}

int CheckFetch()
{
    static PowerTable table;
    int failures = 0;
    for (const int32_t window : {1, 3, 4, 5, 6}) {
        const int32_t powers = 1 << window;
        const int32_t limbs = PowerTableBytes / (8 * powers);
        for (int32_t power = 0; power < powers; ++power) {
            Limb value[kMaxLimbs] = {};
            for (int32_t limb = 0; limb < limbs; ++limb)
                value[limb] = Pattern(power, limb);
            PowerTableStore(table, powers, value, limbs, power);
        }
        for (int32_t power = 0; power < powers; ++power) {
            Limb fetched[kMaxLimbs];
            PowerTableFetch(fetched, table, powers, limbs, Secret(power));
            Reveal(fetched, limbs);
            for (int32_t limb = 0; limb < limbs; ++limb) {
                if (fetched[limb] != Pattern(power, limb)) {
                    std::fprintf(stderr, "power %d of %d, limb %d: wrong value\n", power, powers, limb);
                    ++failures;
                    break;
                }
            }
        }
    }
    return failures;
}

int CheckSelect()
{
    int failures = 0;
    Limb a[9], b[9];
    for (int32_t i = 0; i < 9; ++i) {
        a[i] = Pattern(1, i);
        b[i] = Pattern(2, i);
    }
    for (const Limb condition : {Limb(0), Limb(1)}) {
        Limb r[9];
        LimbsSelectByMask(r, a, b, 9, LimbMask(Secret(condition)));
        Reveal(r, 9);
        for (int32_t i = 0; i < 9; ++i) {
            if (r[i] != (condition != 0 ? a[i] : b[i])) {
                std::fprintf(stderr, "selection %d, limb %d: wrong value\n", int(condition), i);
                ++failures;
                break;
            }
        }
    }
    return failures;
}

} // namespace

int main() { return CheckFetch() + CheckSelect() == 0 ? 0 : 1; }
