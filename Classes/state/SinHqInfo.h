#pragma once

#include "Classes/state/BookLevels.h"

#include <QString>
#include <cstdint>

namespace state {

// The quote snapshot of one security. A copy is a deep copy.
struct SinHqInfo {
    int32_t setcode = -1;  // 0 Shenzhen, 1 Shanghai; -1 until filled
    QString gpcode;
    QString gpname;
    float closeP = 0;      // previous close
    float openP = 0;
    float maxP = 0;
    float minP = 0;
    float nowP = 0;        // last price
    float volume = 0;      // lots of 100 shares
    int32_t nowVol = 0;    // volume of the latest trade
    float amount = 0;
    float inside = 0;      // traded at the bid (seller-initiated)
    float outside = 0;     // traded at the ask (buyer-initiated)
    PriceLevels buyP;      // bids, best first
    VolumeLevels buyV;
    PriceLevels sellP;     // asks, best first
    VolumeLevels sellV;
    float zad = 0;         // change against the previous close
    float zaf = 0;         // change in percent
    float zef = 0;         // range of the day in percent of the previous close
    bool zsflag = false;   // an index
    int32_t dataPre = 0;   // price decimals, 2 or 3
    float exchange = 0;    // turnover rate in percent
    float J_zgb = 0;       // total shares, 10,000 shares
    float ActiveCapital = 0;  // tradable shares, 10,000 shares
    float J_jly = 0;       // net profit
    float J_jzc = 0;       // net assets
    int8_t J_HalfYearFlag = 0;
    int16_t J_addr = 0;    // region code
    int16_t J_hy = 0;      // industry code
    float J_zsz = 0;       // total market value, 10,000 yuan
    float J_syl = 0;       // price-earnings ratio
    float liangbi = 0;     // volume ratio

    // A snapshot made from another with only the quote fields that the
    // market lists carry; the rest stay 0.
    static SinHqInfo initWithInfo(const SinHqInfo& other);

    // The formulas of the derived fields, in single precision and in the
    // order the worked examples give. None yields inf or NaN: a result that
    // would is 0, and so are the percentages against a previous close of 0 or
    // below.
    // The change from the previous close to price, and in percent of it.
    float changeTo(float price) const;
    float percentChangeTo(float price) const;
    // The day's range in percent of the previous close.
    float rangePercent() const;
    // Volume in percent of the tradable shares; 0 for an index or without them.
    float turnoverRate() const;

    // Turnover rate, change, change in percent and range from the raw fields.
    void computeDerived();
};

} // namespace state
