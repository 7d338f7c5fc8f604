#include "Classes/hub/EGetData.h"

#include "Classes/hq/StockSearch.h"

namespace {

enum class SearchKind { CommandsOnly, ByCode, ByInitials };

SearchKind kindOf(const QString& text)
{
    const char16_t first = text.at(0).unicode();
    if (first >= u'0' && first <= u'9')
        return SearchKind::ByCode;
    if (first >= u'A' && first <= u'Z')
        return SearchKind::ByInitials;
    return SearchKind::CommandsOnly;
}

state::ProcessInfo stockHit(const state::StockInfo& entry)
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

} // namespace

void EGetData::getSearchResult(const QString& text, QList<state::ProcessInfo>& KeyArray) const
{
    if (text.isEmpty())
        return;
    qsizetype hits = 0;
    for (const CommandRow& row : commandArray) {
        if (hits == kMaxSearchHits)
            return;
        if (!row.sign.startsWith(text, Qt::CaseInsensitive))
            continue;
        KeyArray.append(state::ProcessInfo{row.setcode, row.gpcode, row.showcode, row.gpname, row.typeID,
                                           row.paraone, row.paratwo});
        ++hits;
    }

    const SearchKind kind = kindOf(text);
    if (kind == SearchKind::CommandsOnly)
        return;
    const StockSearch search(text);
    for (const auto& [list, announced] : {std::pair{&szStockArray, szStockNum}, std::pair{&shStockArray, shStockNum}}) {
        const qsizetype count = std::min<qsizetype>(announced, list->size());
        for (qsizetype i = 0; i < count; ++i) {
            if (hits == kMaxSearchHits)
                return;
            const state::StockInfo& entry = list->at(i);
            const bool match =
                kind == SearchKind::ByCode ? search.matchesCode(entry.gpcode) : search.matchesInitials(entry.gpspell);
            if (match) {
                KeyArray.append(stockHit(entry));
                ++hits;
            }
        }
    }
}

int32_t EGetData::CustomCompareString(const QString& text, const QString& spell)
{
    return StockSearch(text).matchesInitials(spell) ? 1 : -1;
}
