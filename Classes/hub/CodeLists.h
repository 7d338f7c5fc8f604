#pragma once

#include "Classes/state/MarketRecords.h"
#include "Classes/state/StockInfo.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>

// The Shenzhen and Shanghai code lists: the sizes the server announced, the
// entries received so far, the walk to a neighbouring security and the
// keyboard search. Only the announced part of a list counts.
class CodeLists {
public:
    struct Market {
        QList<state::StockInfo> entries;
        int16_t announced = 0;   // the list's size in the host base data answer
        int16_t received = 0;    // pages of entries counted by the start-up

        qsizetype counted() const { return std::min<qsizetype>(announced, entries.size()); }
    };

    Market sz;   // Shenzhen, setcode 0
    Market sh;   // Shanghai, setcode 1

    // New, empty lists of the announced sizes.
    void announce(int16_t szNum, int16_t shNum);
    // An entry of a code-list page goes to its market's list.
    void append(state::StockInfo entry);

    // The entry after or before the code's own in its market, wrapping round.
    std::optional<state::StockInfo> next(const QString& gpcode, int32_t setcode) const;
    std::optional<state::StockInfo> previous(const QString& gpcode, int32_t setcode) const;
    // The name of the security, or "".
    QString name(const QString& gpcode, int32_t setcode) const;
    // The market of a code given without one (Shenzhen first, as the trade
    // side's codes are stocks); -1 when neither list holds it.
    int32_t marketOf(const QString& gpcode) const;

    // Appends at most room entries whose code (for a text starting with a
    // digit) or initials (starting with A-Z) match text; returns how many.
    qsizetype search(const QString& text, qsizetype room, QList<state::ProcessInfo>& hits) const;
    // The hit that opens the security's minute chart.
    static state::ProcessInfo stockHit(const state::StockInfo& entry);

private:
    std::optional<state::StockInfo> neighbour(const QString& gpcode, int32_t setcode, int step) const;
};
