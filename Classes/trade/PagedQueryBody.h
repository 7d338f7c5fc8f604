#pragma once

#include "Classes/state/RequestRecords.h"
#include "Classes/trade/TradeRequestBodies.h"
#include "Classes/trade/TradeWire.h"

#include <QString>
#include <cstdint>
#include <optional>

// The body of a paged query: the opening, the function of the query kind and
// its fields, with the paging values as the caller gives them (the server
// decides what they mean). Nothing for a kind outside the table; the body
// writer may still refuse a value.
namespace pagedquery {

struct Paging {
    int32_t StartIndex = 0;   // F1287
    int32_t ReqLines = 0;     // F1288
    int32_t TotleLine = 0;    // F1289
    QString positionstr;      // F1286, as the server handed it out
};

struct Values {
    tradebodies::AccountPreamble preamble;
    QString wtfs;             // order method of the login answer
    QString yhdm;             // bank code in use
    state::DateSave dates;    // history range, yyyymmdd
};

// Whether the kind has a body.
bool isQueryKind(int16_t kind);

std::optional<TradeBody> body(int16_t kind, const Values& values, const Paging& paging);

} // namespace pagedquery
