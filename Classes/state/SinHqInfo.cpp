#include "Classes/state/SinHqInfo.h"

#include <cmath>

namespace state {

namespace {
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }
}

SinHqInfo SinHqInfo::initWithInfo(const SinHqInfo& other)
{
    SinHqInfo info;
    info.setcode = other.setcode;
    info.gpcode = other.gpcode;
    info.gpname = other.gpname;
    info.closeP = other.closeP;
    info.openP = other.openP;
    info.maxP = other.maxP;
    info.minP = other.minP;
    info.nowP = other.nowP;
    info.volume = other.volume;
    info.nowVol = other.nowVol;
    info.amount = other.amount;
    info.inside = other.inside;
    info.outside = other.outside;
    info.liangbi = other.liangbi;
    info.buyP = other.buyP;
    info.buyV = other.buyV;
    info.sellP = other.sellP;
    info.sellV = other.sellV;
    info.zaf = other.zaf;
    info.zsflag = other.zsflag;
    info.dataPre = other.dataPre;
    return info;
}

float SinHqInfo::changeTo(float price) const
{
    return finiteOrZero(price - closeP);
}

// Percentages need a previous close; no market sends one of 0 or below.
float SinHqInfo::percentChangeTo(float price) const
{
    return closeP > 0 ? finiteOrZero((price - closeP) * 100.0f / closeP) : 0.0f;
}

float SinHqInfo::rangePercent() const
{
    return closeP > 0 ? finiteOrZero((maxP - minP) * 100.0f / closeP) : 0.0f;
}

float SinHqInfo::turnoverRate() const
{
    return (zsflag || !(ActiveCapital > 0)) ? 0.0f
                                            : finiteOrZero(volume * 100.0f * 100.0f / (ActiveCapital * 10000.0f));
}

void SinHqInfo::computeDerived()
{
    exchange = turnoverRate();
    if (nowP > 0.01) {
        zad = changeTo(nowP);
        zaf = percentChangeTo(nowP);
        zef = rangePercent();
        return;
    }
    zef = 0;
    const float bid = buyP.isEmpty() ? 0.0f : buyP.value(0);
    const float ask = sellP.isEmpty() ? 0.0f : sellP.value(0);
    // Bid equal to ask: the auction's matched price.
    if (bid > 0.001 && ask > 0.001 && std::fabs(bid - ask) < 0.001) {
        zad = changeTo(bid);
        zaf = percentChangeTo(bid);
    } else {
        zad = 0;
        zaf = 0;
    }
}

} // namespace state
