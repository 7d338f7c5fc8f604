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

void SinHqInfo::computeDerived()
{
    exchange = (zsflag || !(ActiveCapital > 0))
        ? 0.0f
        : finiteOrZero(volume * 100.0f * 100.0f / (ActiveCapital * 10000.0f));

    // Percentages need a previous close; no market sends one of 0 or below.
    const bool hasClose = closeP > 0;
    if (nowP > 0.01) {
        zad = finiteOrZero(nowP - closeP);
        zaf = hasClose ? finiteOrZero(zad * 100.0f / closeP) : 0.0f;
        zef = hasClose ? finiteOrZero((maxP - minP) * 100.0f / closeP) : 0.0f;
        return;
    }
    zef = 0;
    const float bid = buyP.isEmpty() ? 0.0f : buyP.value(0);
    const float ask = sellP.isEmpty() ? 0.0f : sellP.value(0);
    // Bid equal to ask: the auction's matched price.
    if (bid > 0.001 && ask > 0.001 && std::fabs(bid - ask) < 0.001) {
        zad = finiteOrZero(bid - closeP);
        zaf = hasClose ? finiteOrZero((bid - closeP) * 100.0f / closeP) : 0.0f;
    } else {
        zad = 0;
        zaf = 0;
    }
}

} // namespace state
