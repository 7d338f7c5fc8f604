#pragma once

#include <QtGlobal>

namespace testkit {

// How many rounds a fuzz-style test runs: the count that keeps it to a few
// seconds in CI, times QELMAR_FUZZ_FACTOR when that is set to a whole number
// above 1, for long runs by hand.
inline int fuzzRounds(int ciRounds)
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("QELMAR_FUZZ_FACTOR", &ok);
    return ok && factor > 1 ? ciRounds * factor : ciRounds;
}

} // namespace testkit
