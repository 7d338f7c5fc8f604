/*
 * Keeps the newest K-line bar in step with live quotes. refreshAnalyse drops quotes that carry
 * non-finite values. It sends the others by periodIndex_ to the minute-bar, day-bar or
 * week/month-bar upkeep, then reports whether the count of held bars changed and reruns the pitch,
 * averages and scales. Minute bars sit on a trading-clock grid of 570–690 and 780–900. Their
 * amount and volume come from the day's running totals less those of today's earlier bars. Week
 * and month bars instead add the change since the previous quote.
 */
#include "Classes/kline/DataFxtComponent.h"

#include "Classes/hub/EGetData.h"
#include "Classes/kline/SaturatingInt.h"
#include "platform/Logging.h"

#include <algorithm>
#include <cmath>

namespace {

struct MinutePeriod {
    // firstEnd is the open at 570 plus one length. getTodayCursor finds today's first bar by it.
    int32_t length;    // minutes per bar
    int32_t firstEnd;  // end of the day's first bar
};

// Indexed by periodIndex_ 0 to 3, in this order.
constexpr MinutePeriod kMinutePeriods[] = {{5, 575}, {15, 585}, {30, 600}, {60, 630}};
constexpr int32_t kMorningOpen = 570;
constexpr int32_t kMorningClose = 690;
constexpr int32_t kAfternoonOpen = 780;
constexpr int32_t kAfternoonClose = 900;

// A price from the quote counts only above 0.01, compared in double.
bool counts(float price) { return double(price) > 0.01; }

// Rounds up for a positive divisor and a non-negative value: 7/5 gives 2 and 0/5 gives 0.
int32_t ceilDiv(int32_t value, int32_t divisor) { return (value + divisor - 1) / divisor; }

// The end of the bar in progress at trading-clock minute T, on the day's bar
// grid: the morning's bars end at 570 + kL up to 690, the afternoon's at
// 780 + kL up to 900. Over the midday break (T stays 780 from 11:29 to
// 12:59) the morning's last bar is still the one in progress.
int32_t endOfBarInProgress(int32_t T, int32_t L)
{
    // Example with L 30: T 605 gives 630, T 570 gives 600 (the first bar's end), T 780 gives 690,
    // and T 800 gives 810.
    const int32_t t = T == kAfternoonOpen ? kMorningClose : T;
    if (t <= kMorningClose)
        return std::max(kMorningOpen + L * ceilDiv(t - kMorningOpen, L), kMorningOpen + L);
    // Past 900 the end is held at the afternoon close.
    return std::min(kAfternoonClose, kAfternoonOpen + L * ceilDiv(t - kAfternoonOpen, L));
}

} // namespace

// Searches from the newest bar back for an exact date and minute match, and returns −1 when none
// is held.
int32_t DataFxtComponent::getTodayCursor(int32_t nowDate, int32_t nowMinute) const
{
    for (qsizetype i = m_AnalyseData_.size() - 1; i >= 0; --i) {
        const state::Analyse_Unit& bar = m_AnalyseData_.at(i);
        if (bar.date == nowDate && bar.time == nowMinute)
            return int32_t(i);
    }
    return -1;
}

bool DataFxtComponent::refreshAnalyse(const state::SinHqInfo& info, int32_t nowDate, int32_t nowHour,
                                      int32_t nowMinute)
{
    // Each path returns true. With more bars loading, backward adjustment, or nothing held,
    // nothing is touched.
    if (moreFxtFlag_ || fqFlag_ == kBackwardAdjustment || m_AnalyseData_.isEmpty())
        return true;
    const qsizetype heldBefore = m_AnalyseData_.size();
    const int bad = int(!std::isfinite(info.nowP)) + int(!std::isfinite(info.maxP)) + int(!std::isfinite(info.minP)) +
                    int(!std::isfinite(info.amount)) + int(!std::isfinite(info.volume));
    // A non-finite quote leaves the bars as they are, yet the recalculation below still runs. A
    // periodIndex_ above 6 changes no bar either.
    if (bad > 0) {
        qCWarning(lcUi) << "The refresh quote of" << info.gpcode << "carried" << bad
                        << "values that are not numbers; the newest K-line bar stays as it was";
    } else if (periodIndex_ >= 0 && periodIndex_ <= 3) {
        upkeepMinuteBars(info, nowDate, nowHour, nowMinute);
    } else if (periodIndex_ == 4) {
        upkeepDayBar(info, nowDate);
    } else if (periodIndex_ == 5 || periodIndex_ == 6) {
        upkeepWeekOrMonthBar(info, nowDate);
    }
    // A minute bar ended: a new bar; otherwise only the newest changed.
    if (m_AnalyseData_.size() != heldBefore)
        heldBarsChanged();
    else
        newestBarChanged();
    calDataEx();
    calMA();
    calIt();
    dataFlag_ = true;
    setNeedsDisplay();
    return true;
}

void DataFxtComponent::upkeepMinuteBars(const state::SinHqInfo& info, int32_t nowDate, int32_t nowHour,
                                        int32_t nowMinute)
{
    const MinutePeriod period = kMinutePeriods[periodIndex_];
    const int32_t first = getTodayCursor(nowDate, period.firstEnd);
    // Without today's first bar there is no day total to split, so no bar is written.
    if (first < 0)
        return;
    const int32_t T = eGetData()->getMinuteFromFZ(eGetData()->getNuvMinute(nowHour, nowMinute) - 1, 1);
    const int32_t end = endOfBarInProgress(T, period.length);
    const int32_t last = int32_t(m_AnalyseData_.size()) - 1;
    // When appending, every held bar of today lies before the new one and all of them are summed.
    // Otherwise the newest bar is the one being rewritten and is left out.
    const bool appending = end > m_AnalyseData_.at(last).time;
    // The day's totals less those of today's bars before the one written.
    double amountBefore = 0;
    double volumeBefore = 0;
    for (int32_t k = first; k < (appending ? last + 1 : last); ++k) {
        amountBefore += double(m_AnalyseData_.at(k).amount);
        volumeBefore += double(m_AnalyseData_.at(k).volumn);
    }
    const double amount = double(info.amount) - amountBefore;
    // Example: a day volume of 1,200 hands is 120,000 in this unit. With 100,000 in today's
    // earlier bars, the bar gets 20,000. With zsflag set, the bar's amount over 100 is used
    // instead.
    const int32_t volume = kline::saturatingInt(info.zsflag ? amount / 100 : double(info.volume) * 100 - volumeBefore);

    if (appending) {
        state::Analyse_Unit bar;
        bar.date = nowDate;
        bar.time = end;
        bar.openp = bar.highp = bar.lowp = bar.closep = info.nowP;
        bar.amount = float(amount);
        bar.volumn = volume;
        m_AnalyseData_.append(bar);
        m_ReadNum_ += 1;
        // The window snaps right so the new bar is the last one shown, and the cursor moves to it.
        m_LeftNum_ = m_ReadNum_ - m_DrawNum_;
        cursor_ = int32_t(m_AnalyseData_.size()) - 1;
        return;
    }
    state::Analyse_Unit& bar = m_AnalyseData_.last();
    // A price at or below 0.01 leaves the high, low and close as they were, while amount and
    // volume still update.
    if (counts(info.nowP)) {
        bar.highp = std::max(bar.highp, info.nowP);
        bar.lowp = std::min(bar.lowp, info.nowP);
        bar.closep = info.nowP;
    }
    bar.amount = float(amount);
    bar.volumn = volume;
}

void DataFxtComponent::upkeepDayBar(const state::SinHqInfo& info, int32_t nowDate)
{
    // Only a bar dated today is updated. High and low are replaced by the quote's day extremes
    // rather than merged.
    state::Analyse_Unit& bar = m_AnalyseData_.last();
    if (bar.date != nowDate)
        return;
    if (counts(info.maxP))
        bar.highp = info.maxP;
    if (counts(info.minP))
        bar.lowp = info.minP;
    if (counts(info.nowP))
        bar.closep = info.nowP;
    bar.amount = info.amount;
    bar.volumn = kline::saturatingInt(info.zsflag ? double(info.volume) : double(info.volume) * 100);
}

void DataFxtComponent::upkeepWeekOrMonthBar(const state::SinHqInfo& info, int32_t nowDate)
{
    // The baseline moves on every quote, even when the date check below skips the bar. So a
    // skipped quote's change is never added later.
    const double amountDiff = double(info.amount) - double(oriAmount_);
    const double volDiff = double(info.volume) - double(oriVol_);
    oriAmount_ = info.amount;
    oriVol_ = info.volume;
    qCDebug(lcUi, "amountDiff is %f and volDiff id %f", amountDiff, volDiff);
    state::Analyse_Unit& bar = m_AnalyseData_.last();
    if (bar.date != nowDate)
        return;
    // Unlike the day bar, the high and low are merged, because the bar spans many days.
    if (counts(info.maxP) && info.maxP > bar.highp)
        bar.highp = info.maxP;
    if (counts(info.minP) && info.minP < bar.lowp)
        bar.lowp = info.minP;
    if (counts(info.nowP))
        bar.closep = info.nowP;
    bar.amount = float(double(bar.amount) + amountDiff);
    bar.volumn = kline::saturatingInt(double(bar.volumn) + (info.zsflag ? volDiff : volDiff * 100));
}
