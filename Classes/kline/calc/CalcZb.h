#pragma once

#include "Classes/kline/calc/CalcBar.h"

#include <span>

namespace klinecalc {

// The series primitives from which the indicator engine computes its
// indicators. A series is a list of floats, one per bar, oldest first, each
// holding the value of its six-decimal text (SeriesValue.h); kEmptyValue marks
// a position without a value. Every value written goes through seriesValue()
// (counts are whole numbers), so a recurrence that reads back a position it
// has just written starts from the rounded value.
//
// The in-place operations take their count as an argument; the two-series
// operations work to m = m_nDataNum(). Counts, windows and positions are
// 32-bit. No operation reads or writes at or beyond the length of a list it is
// given. Positions an operation does not write keep the caller's values.
class CalcZb {
public:
    int m_nDataNum() const { return dataNum_; }
    void setM_nDataNum(int count) { dataNum_ = count; }

    // Simple moving average with a warm-up, in place: position i gets the mean
    // of positions max(0, i-N+1)..i, empty values adding nothing but counting
    // in the divisor. Nothing unless 0 < N <= count.
    void SMA(std::span<float> x, int count, int N) const;
    // Changes nothing.
    void QLMEMA(std::span<float> x, int count, int N) const;
    // Exponential average with weight 1/N seeded with position 0, in place.
    void EMA(std::span<float> x, int count, int N) const;
    // Exponential average with weight 2/(N+1) seeded with the simple averages
    // of the first N positions, in place.
    void EXPMEMA(std::span<float> x, int count, int N) const;

    // Exponential average with weight 2/(N+1) from the output's first
    // meaningful position, seeded with the input's value there.
    void EXPMA(std::span<float> y, std::span<const float> x, int N) const;
    // Dynamic average with per-position weights a: from the first position
    // where input and weight both hold a value, y = a*x + (1-a)*y[previous];
    // a weight above 1 copies the input.
    void Dma(std::span<float> y, std::span<const float> x, std::span<const float> a) const;
    // Shift by N bars: y[N+k] = x[k].
    void REF(std::span<float> y, std::span<const float> x, int N) const;
    // Running sum over N positions from the input's first meaningful one
    // (N of 0 or less: cumulative).
    void SUM(std::span<float> y, std::span<const float> x, int N) const;
    // Highest / lowest value of each window of N (0 or less, or N = m: running
    // extreme); among equal values the latest wins.
    void HHV(std::span<float> y, std::span<const float> x, int N) const;
    void LLV(std::span<float> y, std::span<const float> x, int N) const;
    // Mean absolute deviation / population standard deviation of each window
    // of N about a rolled mean.
    void AVEDEV(std::span<float> y, std::span<const float> x, int N) const;
    void STD(std::span<float> y, std::span<const float> x, int N) const;
    // Number of values above 0.000001 in each window of N (0 or less: running).
    void COUNT(std::span<float> y, std::span<const float> x, int N) const;

    // First position among 0..count-1 that is not empty; count when none is,
    // 0 when count is 0 or less.
    static int GetMeanlessNum1(std::span<const float> x, int count);
    static int GetMeanlessNum(std::span<const float> buffer, int count);
    // Writes the empty value into min(m, num) positions from `from` on, never
    // past the end of the buffer.
    void SET_NULL(std::span<float> buffer, int from, int num) const;
    // r[k] = a[k] - b[k] for k below count.
    static void SUB(std::span<const float> a, std::span<const float> b, int count, std::span<float> r);

    // High and low of bars max(0, Current-N+1)..Current. A bar that raises the
    // high is not tested for a new low. Both places are written whenever that
    // window starts within the list.
    static void LOW_HIGH(std::span<const CalcBar> bars, int Current, int N, float& theLow, float& theHigh);

private:
    template <typename Better>
    void extreme(std::span<float> y, std::span<const float> x, int N, Better better) const;
    template <typename Term, typename Finish>
    void deviation(std::span<float> y, std::span<const float> x, int N, Term term, Finish finish) const;

    int length(std::span<float> y, std::span<const float> x) const;

    int dataNum_ = 0;
};

} // namespace klinecalc
