#pragma once

#include <QByteArray>
#include <cstdint>

namespace sim {

// SplitMix64 and our own conversions to numbers. No standard-library
// distribution is used: their output differs between libraries, and the
// simulated data must be the same everywhere for a seed.
class HqRandom {
public:
    explicit HqRandom(uint64_t seed) : state_(seed) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    // Uniform integer in [lo, hi].
    int64_t range(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
    // Approximately standard normal: the sum of twelve uniforms, less six.
    double normal()
    {
        double sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += uniform();
        return sum - 6.0;
    }

    // A key for everything of one (security, date, purpose).
    static uint64_t key(uint64_t seed, int market, const QByteArray& code, int64_t date, uint64_t purpose)
    {
        HqRandom r(seed ^ (purpose * 0xD6E8FEB86659FD93ULL));
        uint64_t h = r.next() ^ uint64_t(market);
        for (char c : code)
            h = HqRandom(h ^ uint64_t(uint8_t(c))).next();
        return HqRandom(h ^ uint64_t(date)).next();
    }

private:
    uint64_t state_;
};

} // namespace sim
