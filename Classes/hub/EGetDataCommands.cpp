/*
 * Answers the keyboard search box: commands whose sign starts with the typed text come first, then
 * codeLists_ matches, up to kMaxSearchHits in all. A separate helper matches text against a
 * spelling's initials.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/StockSearch.h"

void EGetData::getSearchResult(const QString& text, QList<state::ProcessInfo>& KeyArray) const
{
    if (text.isEmpty())
        return;
    qsizetype hits = 0;
    for (const CommandRow& row : commandArray_) {
        if (hits == kMaxSearchHits)
            return;
        if (!row.sign.startsWith(text, Qt::CaseInsensitive))
            continue;
        KeyArray.append(state::ProcessInfo{row.setcode, row.gpcode, row.showcode, row.gpname, row.typeID,
                                           row.paraone, row.paratwo});
        ++hits;
    }
    // Fills only the budget the commands left; if three commands matched, codeLists_ may add
    // kMaxSearchHits minus three. KeyArray is never cleared.
    codeLists_.search(text, kMaxSearchHits - hits, KeyArray);
}

int32_t EGetData::CustomCompareString(const QString& text, const QString& spell)
{
    // Returns 1 on a match and -1 otherwise, never 0.
    return StockSearch(text).matchesInitials(spell) ? 1 : -1;
}
