/*
 * Keeps the two market code lists. announce resets them, append files each entry by setcode, and
 * every lookup does a linear scan of a list's counted() entries, which are the entries up to the
 * announced size.
 */
#include "Classes/hub/CodeLists.h"

#include "Classes/hq/StockSearch.h"

namespace {

// Position of the counted entry with that code and market, or -1.
qsizetype findEntry(const CodeLists::Market& market, const QString& gpcode, int32_t setcode)
{
    // Both the code and the setcode must match, and entries past the announced size are never
    // found.
    const qsizetype count = market.counted();
    for (qsizetype i = 0; i < count; ++i)
        if (market.entries.at(i).gpcode == gpcode && market.entries.at(i).setcode == setcode)
            return i;
    return -1;
}

} // namespace

state::ProcessInfo CodeLists::stockHit(const state::StockInfo& entry)
{
    state::ProcessInfo hit;
    hit.showcode = entry.gpcode;
    hit.gpcode = entry.gpcode;
    hit.gpname = entry.gpname;
    hit.setcode = entry.setcode;
    hit.typeID = 6001;
    hit.paraOne = -1;
    hit.paraTwo = -1;
    return hit;
}

void CodeLists::announce(int16_t szNum, int16_t shNum)
{
    for (auto [market, announced] : {std::pair{&sz, szNum}, std::pair{&sh, shNum}}) {
        // The old entries are dropped and received restarts at 0; when there is room to reserve,
        // it is announced+1.
        market->entries = QList<state::StockInfo>();
        market->announced = announced;
        market->received = 0;
        if (announced >= 1)
            market->entries.reserve(announced + 1);
    }
}

void CodeLists::append(state::StockInfo entry)
{
    (entry.setcode > 0 ? sh : sz).entries.append(std::move(entry));
}

std::optional<state::StockInfo> CodeLists::next(const QString& gpcode, int32_t setcode) const
{
    return neighbour(gpcode, setcode, 1);
}

std::optional<state::StockInfo> CodeLists::previous(const QString& gpcode, int32_t setcode) const
{
    return neighbour(gpcode, setcode, -1);
}

std::optional<state::StockInfo> CodeLists::neighbour(const QString& gpcode, int32_t setcode, int step) const
{
    if (setcode != 0 && setcode != 1)
        return std::nullopt;
    const Market& market = setcode == 0 ? sz : sh;
    const qsizetype at = findEntry(market, gpcode, setcode);
    if (at < 0)
        return std::nullopt;
    const qsizetype count = market.counted();
    // Found means count is at least 1. With count 5, previous of index 0 is (0+5-1)%5 = 4 and next
    // of index 4 is (4+5+1)%5 = 0.
    return market.entries.at((at + count + step) % count);
}

QString CodeLists::name(const QString& gpcode, int32_t setcode) const
{
    for (const Market* market : {&sz, &sh}) {
        const qsizetype at = findEntry(*market, gpcode, setcode);
        if (at >= 0)
            return market->entries.at(at).gpname;
    }
    return QStringLiteral("");
}

int32_t CodeLists::marketOf(const QString& gpcode) const
{
    // Shenzhen is checked first, so a code that is in both lists gives 0.
    if (findEntry(sz, gpcode, 0) >= 0)
        return 0;
    return findEntry(sh, gpcode, 1) >= 0 ? 1 : -1;
}

qsizetype CodeLists::search(const QString& text, qsizetype room, QList<state::ProcessInfo>& hits) const
{
    // The text must start with a digit or with upper-case A–Z; a lower-case start finds nothing.
    if (text.isEmpty() || room <= 0)
        return 0;
    const char16_t first = text.at(0).unicode();
    const bool byCode = first >= u'0' && first <= u'9';
    if (!byCode && !(first >= u'A' && first <= u'Z'))
        return 0;
    const StockSearch search(text);
    qsizetype found = 0;
    for (const Market* market : {&sz, &sh}) {
        const qsizetype count = market->counted();
        // room caps the hits over both markets together, so Shenzhen hits come first and can use
        // it all up.
        for (qsizetype i = 0; i < count && found < room; ++i) {
            const state::StockInfo& entry = market->entries.at(i);
            if (byCode ? search.matchesCode(entry.gpcode) : search.matchesInitials(entry.gpspell)) {
                hits.append(stockHit(entry));
                ++found;
            }
        }
    }
    return found;
}
