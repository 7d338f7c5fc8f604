/*
 * Builds a repeatable list of bars from an mt19937 walk seeded by seed. Prices are kept as integer
 * cents and turned into floats only when each CalcBar is filled. Each bar opens at the previous
 * close, so the same seed and count always give the same bars.
 */
#include "BarGenerator.h"

#include <algorithm>
#include <random>

namespace klinecalc::test {

std::vector<CalcBar> generateBars(uint32_t seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> still(0, 29);
    std::uniform_int_distribution<int> move(2, 59);
    std::bernoulli_distribution up(0.5);
    std::uniform_int_distribution<int> wick(0, 40);
    std::uniform_int_distribution<int> volume(1'000, 1'000'000);
    auto price = [](int cents) { return static_cast<float>(cents) / 100.0f; };

    std::vector<CalcBar> bars;
    bars.reserve(static_cast<std::size_t>(count));
    int open = 2000;
    for (int i = 0; i < count; ++i) {
        int close = open;
        // still is 0 one time in 30, and then the close equals the open.
        if (still(random) != 0) {
            const int step = move(random);
            close = up(random) ? open + step : open - step;
            // Reflects a close that would leave 100..20000 back about the open. For example, open
            // 120 stepping down 30 to 90 becomes 2*120-90 = 150.
            if (close < 100 || close > 20000) // turn back at the bounds
                close = 2 * open - close;
        }
        // Wicks of 0..40 cents reach past the body on each side, each drawn separately.
        const int high = std::max(open, close) + wick(random);
        const int low = std::min(open, close) - wick(random);
        CalcBar b;
        b.openp = price(open);
        b.highp = price(high);
        b.lowp = price(low);
        b.closep = price(close);
        b.volumn = volume(random);
        bars.push_back(b);
        open = close;
    }
    return bars;
}

} // namespace klinecalc::test
