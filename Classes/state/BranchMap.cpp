/*
 * Implements the branch ranges and the account-to-branch lookup. parsePrefix fills a YybRange's
 * start and end slots from text, and the bounds-checked accessors guard the ten slots.
 * branchForAccount reads the account's head digits and returns the id of the first range, in list
 * order, that holds them.
 */
#include "Classes/state/BranchMap.h"

#include "Classes/state/LeadingInt.h"

namespace state {

namespace {
bool validIndex(int index) { return index >= 0 && index < YybRange::kMaxRanges; }
}

void YybRange::SetStartRange(int index, int value)
{
    if (validIndex(index))
        nstart[size_t(index)] = value;
}

void YybRange::SetEndRange(int index, int value)
{
    if (validIndex(index))
        nend[size_t(index)] = value;
}

int YybRange::GetStartRange(int index) const
{
    return validIndex(index) ? nstart[size_t(index)] : 0;
}

int YybRange::GetEndRange(int index) const
{
    return validIndex(index) ? nend[size_t(index)] : 0;
}

void YybRange::parsePrefix(const QString& text)
{
    // The count restarts at 0, and slots past the new count keep stale values that the lookup
    // never reads. For example, "100-199;300;x" gives (100,199) and (300,300) with nRealNum 2, and
    // x is dropped.
    nRealNum = 0;
    QStringView rest(text);
    while (nRealNum < kMaxRanges) {
        const qsizetype semicolon = rest.indexOf(u';');
        if (semicolon < 0)
            break;
        const QStringView piece = rest.left(semicolon);
        rest = rest.mid(semicolon + 1);
        // An empty piece, as in ";;", takes no slot.
        if (piece.isEmpty())
            continue;
        const qsizetype dash = piece.indexOf(u'-');
        const int start = leadingInt(dash < 0 ? piece : piece.left(dash));
        const int end = dash < 0 ? start : leadingInt(piece.mid(dash + 1));
        SetStartRange(nRealNum, start);
        SetEndRange(nRealNum, end);
        ++nRealNum;
    }
}

int Vyyb::branchForAccount(const QString& account) const
{
    // The account must be strictly longer than headlen: headlen 3 needs at least 4 characters.
    if (headlen <= 0 || account.size() <= headlen)
        return 0;
    const int head = leadingInt(QStringView(account).left(headlen));
    // The first match wins, and a range whose id is 0 looks the same as no match.
    for (const YybRange& range : yybrange) {
        for (int i = 0; i < range.nRealNum; ++i) {
            if (range.GetStartRange(i) <= head && head <= range.GetEndRange(i))
                return range.id;
        }
    }
    return 0;
}

} // namespace state
