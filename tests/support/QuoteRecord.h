#pragma once

#include "Classes/state/SinHqInfo.h"

#include <QString>
#include <cstdint>

namespace testkit {

// A quote record of one security with its market, code and name, the
// previous close and the price now; a case sets whatever else it looks at.
inline state::SinHqInfo quoteRecord(int32_t setcode, const QString& gpcode, const QString& gpname, float closeP,
                                    float nowP)
{
    state::SinHqInfo quote;
    quote.setcode = setcode;
    quote.gpcode = gpcode;
    quote.gpname = gpname;
    quote.closeP = closeP;
    quote.nowP = nowP;
    return quote;
}

} // namespace testkit
