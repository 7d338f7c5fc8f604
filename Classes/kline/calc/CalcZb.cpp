/*
 * Computes the series primitives over float spans. Each operation first lowers its count to the
 * lengths of the spans it is given. Most then find where meaningful data starts with
 * GetMeanlessNum1 and walk forward, writing each result through seriesValue or countValue; SMA
 * walks backward instead. SMA and deviation sum eight windows at once through windowSums, whose
 * lanes add the same terms in the same order as a one-window loop, so the blocked path and the
 * tail path give the same bits. HHV and LLV share extreme, and AVEDEV and STD share deviation;
 * each passes a small lambda.
 */
#include "Classes/kline/calc/CalcZb.h"

#include "Classes/kline/calc/SeriesValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace klinecalc {

namespace {

// Lowers count to size. Both are widened to 64 bits, so a size beyond int cannot wrap before the
// comparison. A negative count passes through unchanged, and callers treat it as no work.
int clampCount(int count, std::size_t size)
{
    return static_cast<int>(std::min<int64_t>(count, static_cast<int64_t>(size)));
}

// Whether v counts as a value for Dma, which compares with a tolerance.
bool holdsValue(float v)
{
    // True unless v lies within 0.00001 of the constant. The comparison is done in double.
    return std::fabs(static_cast<double>(v) - 7654321.0) > 0.00001;
}

// The number of windows summed together. Blocks of this many positions go through windowSums, and
// what is left over goes through a one-window loop.
constexpr int kLanes = 8;

// The sums of kLanes windows of N values side by side, window k starting at
// start[k]; each sum adds term(k, value) from the window's oldest value on,
// exactly as a loop over that window alone would.
template <typename Term>
std::array<float, kLanes> windowSums(const float* start, int N, Term term)
{
    std::array<float, kLanes> sums{};
    // Offsets form the outer loop and lanes the inner one, so lane k adds start[j+k]. For N = 3,
    // lane 2 adds start[2], start[3] and start[4] in that order, oldest first, just as a lone loop
    // would.
    for (int j = 0; j < N; ++j) {
        for (int k = 0; k < kLanes; ++k)
            sums[k] += term(k, start[j + k]);
    }
    return sums;
}

} // namespace

// The two-series operations run to the smallest of m_nDataNum, the output's length and the input's
// length. For example, m = 100 with a 60-long input gives 60.
int CalcZb::length(std::span<float> y, std::span<const float> x) const
{
    return clampCount(clampCount(dataNum_, y.size()), x.size());
}

void CalcZb::SMA(std::span<float> x, int count, int N) const
{
    const int n = clampCount(count, x.size());
    // A window longer than the data means nothing is written, so no position is left holding a
    // partial average from this call.
    if (n <= 0 || N <= 0 || N > n)
        return;
    // An empty value adds nothing. Adding 0 instead of leaving it out gives
    // the same bits, since a sum that starts at +0 never becomes -0.
    auto term = [](int, float v) { return isEmptyValue(v) ? 0.0f : v; };
    const float divisor = static_cast<float>(N);
    // From the newest position down, so every window reads values not yet
    // replaced; the full windows of a block are summed before it is written.
    int i = n - 1;
    // A block of kLanes positions ending at i is taken while its first position, i-kLanes+1, still
    // has a full window, that is, while it is at least N-1. With N = 5 and n = 20, the blocks
    // cover 12..19 and 4..11, and positions 3..0 fall to the warm-up loop.
    for (; i - kLanes + 1 >= N - 1; i -= kLanes) {
        const int first = i - kLanes + 1;
        // The window of position first+k starts at first+k-N+1, so lane 0 reads from first-N+1
        // onward.
        const auto sums = windowSums(x.data() + first - N + 1, N, term);
        for (int k = kLanes - 1; k >= 0; --k)
            x[first + k] = seriesValue(sums[k] / divisor);
    }
    // In the warm-up, a position below N-1 divides by the number of positions it has. With N = 5,
    // position 2 is the sum of positions 0..2 divided by 3. Leftover positions at or above N-1
    // still get a full window.
    for (; i >= 0; --i) {
        const int first = std::max(0, i - N + 1);
        float sum = 0;
        for (int j = first; j <= i; ++j)
            sum += term(0, x[j]);
        x[i] = seriesValue(sum / static_cast<float>(i - first + 1));
    }
}

void CalcZb::QLMEMA(std::span<float>, int, int) const {}

void CalcZb::EMA(std::span<float> x, int count, int N) const
{
    const int n = clampCount(count, x.size());
    // Position 0 is the seed and is left as it is. With fewer than two positions there is nothing
    // to do.
    if (N <= 0 || n < 2)
        return;
    const float weight = static_cast<float>(N - 1);
    // Each step reads the position just written, which seriesValue has already rounded. With N =
    // 3, x[1] becomes (2*x[0] + x[1]) / 3.
    for (int i = 1; i < n; ++i)
        x[i] = seriesValue((weight * x[i - 1] + x[i]) / static_cast<float>(N));
}

void CalcZb::EXPMEMA(std::span<float> x, int count, int N) const
{
    const int n = clampCount(count, x.size());
    if (N <= 0)
        return;
    // Turns the first min(N, n) positions into warm-up simple averages. Position N-1, the full
    // N-bar mean, seeds the recurrence. When N exceeds n, SMA sees a window longer than its count
    // and writes nothing.
    SMA(x, std::min(N, n), N);
    if (N >= n)
        return;
    const float weight = static_cast<float>(N - 1);
    const float divisor = static_cast<float>(N + 1);
    // Weight 2/(N+1) is written as (N-1)*previous + 2*current over N+1. With N = 3, that is
    // (2*x[i-1] + 2*x[i]) / 4.
    for (int i = N; i < n; ++i)
        x[i] = seriesValue((weight * x[i - 1] + 2.0f * x[i]) / divisor);
}

void CalcZb::EXPMA(std::span<float> y, std::span<const float> x, int N) const
{
    const int m = length(y, x);
    // The start is taken from the output span y, not from the input.
    const int s = GetMeanlessNum1(y, m);
    // Nothing is written when N is negative, when y holds no meaningful value, or when fewer than
    // N positions remain from s. The sum is widened so that s + N cannot overflow.
    if (N < 0 || s >= m || static_cast<int64_t>(s) + N > m)
        return;
    y[s] = x[s];
    const float weight = static_cast<float>(N - 1);
    const float divisor = static_cast<float>(N + 1);
    for (int i = s + 1; i < m; ++i)
        y[i] = seriesValue((weight * y[i - 1] + 2.0f * x[i]) / divisor);
}

void CalcZb::Dma(std::span<float> y, std::span<const float> x, std::span<const float> a) const
{
    const int m = clampCount(length(y, x), a.size());
    int s = 0;
    // Skips positions where either the input or the weight fails holdsValue. When no position
    // passes, nothing is written.
    while (s < m && !(holdsValue(x[s]) && holdsValue(a[s])))
        ++s;
    if (s >= m)
        return;
    y[s] = x[s];
    for (int j = s + 1; j < m; ++j) {
        // Any weight below 1 plus 0.00001 takes the blend with the previous output, which has
        // already been rounded. A larger weight copies the input.
        if (static_cast<double>(a[j] - 1.0f) < 0.00001)
            y[j] = seriesValue(a[j] * x[j] + (1.0f - a[j]) * y[j - 1]);
        else
            y[j] = x[j];
    }
}

void CalcZb::REF(std::span<float> y, std::span<const float> x, int N) const
{
    const int m = length(y, x);
    // A negative shift, or one that reaches m, writes nothing. Positions 0..N-1 keep the caller's
    // values.
    if (N < 0 || m <= N)
        return;
    for (int k = 0; k < m - N; ++k)
        y[N + k] = x[k];
}

void CalcZb::SUM(std::span<float> y, std::span<const float> x, int N) const
{
    const int m = length(y, x);
    // The window is capped at m, so N of 0 or less and N beyond m both give a cumulative sum.
    const int W = N > 0 ? std::min(N, m) : m;
    const int s = GetMeanlessNum1(x, m);
    if (s >= m)
        return;
    float total = 0;
    // In the warm-up, positions s..s+W-1 take the running total since s. With s = 2 and W = 3,
    // y[2..4] are x[2], x[2]+x[3] and x[2]+x[3]+x[4]. Positions before s are not written.
    const int warmEnd = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(s) + W, m));
    for (int i = s; i < warmEnd; ++i) {
        total = total + x[i];
        y[i] = seriesValue(total);
    }
    for (int i = warmEnd; i < m; ++i) {
        // The difference is formed before it is added, so the value leaving the window and the one
        // entering change the total in a single step.
        total = total + (x[i] - x[i - W]);
        y[i] = seriesValue(total);
    }
}

template <typename Better>
void CalcZb::extreme(std::span<float> y, std::span<const float> x, int N, Better better) const
{
    const int m = length(y, x);
    const int W = N > 0 ? N : m;
    const int s = GetMeanlessNum1(x, m);
    // Needs at least two positions from s and a window no longer than m. Position s itself is
    // never written.
    if (s + 1 >= m || W > m)
        return;
    // p indexes the current extreme. Because better accepts equal values, a later equal value
    // takes over, which keeps p as late as possible and puts off the next rescan.
    int p = s;
    auto bringIn = [&](int j) {
        if (better(x[j], x[p]))
            p = j;
    };
    if (W == m) {
        for (int i = s + 1; i < m; ++i) {
            bringIn(i);
            y[i] = x[p];
        }
        return;
    }
    // Positions before s+W-1 have no full window, so they are only brought into p and not written.
    // With W = 1, writing starts at s+1.
    const int firstWritten = std::max(s + W - 1, s + 1);
    for (int j = s + 1; j < std::min(firstWritten, m); ++j)
        bringIn(j);
    for (int i = firstWritten; i < m; ++i) {
        // While p stays inside i-W+1..i, only the new value needs a check. Otherwise the window is
        // rescanned. For example, with W = 3, i = 10 and p = 7, p becomes 8 and positions 9 and 10
        // are compared.
        if (i - p < W) {
            bringIn(i);
        } else {
            p = i - W + 1;
            for (int j = i - W + 2; j <= i; ++j)
                bringIn(j);
        }
        y[i] = x[p];
    }
}

void CalcZb::HHV(std::span<float> y, std::span<const float> x, int N) const
{
    extreme(y, x, N, [](float candidate, float current) { return candidate >= current; });
}

void CalcZb::LLV(std::span<float> y, std::span<const float> x, int N) const
{
    extreme(y, x, N, [](float candidate, float current) { return candidate <= current; });
}

template <typename Term, typename Finish>
void CalcZb::deviation(std::span<float> y, std::span<const float> x, int N, Term term, Finish finish) const
{
    const int m = length(y, x);
    if (N <= 0)
        return;
    const int s = GetMeanlessNum1(x, m);
    // Writes nothing when fewer than N positions remain from s. Positions s..s+N-2 keep their
    // values.
    if (static_cast<int64_t>(s) + N > m)
        return;
    const float n = static_cast<float>(N);
    const int first = s + N - 1;
    // The rolled mean of every window first, then the windows' sums.
    std::vector<float> means(static_cast<std::size_t>(m - first));
    // The first mean adds each x/N in turn. Each later mean updates the previous one and is not
    // recomputed. The blocked path and the tail path read the same stored means.
    float mean = 0;
    for (int j = s; j <= first; ++j)
        mean += x[j] / n;
    means[0] = mean;
    for (int i = first + 1; i < m; ++i) {
        mean = mean + (x[i] - x[i - N]) / n;
        means[i - first] = mean;
    }
    int i = first;
    // In a block, lane k subtracts its own window's mean, blockMeans[k], from each value before
    // applying term.
    for (; i + kLanes <= m; i += kLanes) {
        const float* blockMeans = means.data() + (i - first);
        const auto sums = windowSums(x.data() + i - N + 1, N,
                                     [&](int k, float v) { return term(v - blockMeans[k]); });
        for (int k = 0; k < kLanes; ++k)
            y[i + k] = seriesValue(finish(sums[k] / n));
    }
    for (; i < m; ++i) {
        float sum = 0;
        for (int j = i - N + 1; j <= i; ++j)
            sum += term(x[j] - means[i - first]);
        y[i] = seriesValue(finish(sum / n));
    }
}

void CalcZb::AVEDEV(std::span<float> y, std::span<const float> x, int N) const
{
    deviation(y, x, N, [](float d) { return std::fabs(d); }, [](float mean) { return mean; });
}

void CalcZb::STD(std::span<float> y, std::span<const float> x, int N) const
{
    // Divides by N, not N-1, before the square root.
    deviation(y, x, N, [](float d) { return d * d; }, [](float mean) { return std::sqrt(mean); });
}

void CalcZb::COUNT(std::span<float> y, std::span<const float> x, int N) const
{
    const int m = length(y, x);
    const int W = N > 0 ? N : m;
    const int s = GetMeanlessNum1(x, m);
    if (s >= m || W <= 0)
        return;
    // The same test on entry and on leaving, so the count stays true.
    auto isTrue = [](float v) { return static_cast<double>(v) > 0.000001; };
    // The warm-up counts true values from s on. After that, each step drops the value that leaves
    // and adds the one that enters. With W = 2 over 1, 0, 1 from s, the output is 1, 1, 1.
    int k = 0;
    const int warmEnd = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(s) + W, m));
    for (int i = s; i < warmEnd; ++i) {
        if (isTrue(x[i]))
            ++k;
        y[i] = countValue(k);
    }
    for (int i = warmEnd; i < m; ++i) {
        if (isTrue(x[i - W]) && k > 0)
            --k;
        if (isTrue(x[i]))
            ++k;
        y[i] = countValue(k);
    }
}

int CalcZb::GetMeanlessNum1(std::span<const float> x, int count)
{
    if (count <= 0)
        return 0;
    const int n = clampCount(count, x.size());
    for (int i = 0; i < n; ++i) {
        if (!isEmptyValue(x[i]))
            return i;
    }
    // When every position is empty, this returns count, not the clamped n. A count larger than the
    // span still reports that there is no data.
    return count;
}

int CalcZb::GetMeanlessNum(std::span<const float> buffer, int count)
{
    return GetMeanlessNum1(buffer, count);
}

void CalcZb::SET_NULL(std::span<float> buffer, int from, int num) const
{
    // A negative from only skips the positions below 0. With from = -2, num = 5 and m of at least
    // 5, positions 0..2 are written.
    const int k = std::min(dataNum_, num);
    if (k <= 0)
        return;
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(from) + k, static_cast<int64_t>(buffer.size()));
    for (int64_t i = std::max(from, 0); i < end; ++i)
        buffer[static_cast<std::size_t>(i)] = kEmptyValue;
}

void CalcZb::SUB(std::span<const float> a, std::span<const float> b, int count, std::span<float> r)
{
    const int n = clampCount(clampCount(clampCount(count, a.size()), b.size()), r.size());
    for (int k = 0; k < n; ++k)
        r[k] = a[k] - b[k];
}

void CalcZb::LOW_HIGH(std::span<const CalcBar> bars, int Current, int N, float& theLow, float& theHigh)
{
    // The first bar is 0 when Current is below N. The subtraction is widened so it cannot
    // overflow.
    const int64_t first = Current >= N ? static_cast<int64_t>(Current) - N + 1 : 0;
    // A window that starts beyond the bars leaves theLow and theHigh as they were.
    if (first >= static_cast<int64_t>(bars.size()))
        return;
    // The window's end is clipped to the last bar.
    const int64_t last = std::min<int64_t>(Current, static_cast<int64_t>(bars.size()) - 1);
    float high = bars[first].highp;
    float low = bars[first].lowp;
    for (int64_t i = first + 1; i <= last; ++i) {
        if (bars[i].highp > high)
            high = bars[i].highp;
        else if (bars[i].lowp < low)
            low = bars[i].lowp;
    }
    theLow = low;
    theHigh = high;
}

} // namespace klinecalc
