/*
 * Keeps the watch list as entry keys in memory and packs windows of it into the two code strings.
 */
#include "Classes/shell/standins/StockArrayStandIn.h"

bool StockArrayStandIn::addStockCode(const QString& gpcode, int32_t market)
{
    const QString key = entryKey(gpcode, market);
    // Negative markets and keys already present are refused. A new key goes to the end.
    if (market < 0 || keys_.contains(key))
        return false;
    keys_.append(key);
    return true;
}

WatchListStore::CodeStrings StockArrayStandIn::getStockCodeString2(int32_t start, int32_t count) const
{
    CodeStrings codes;
    // The end is computed in qsizetype so that start plus count cannot overflow. A negative start
    // begins at 0: start -2 and count 5 over 10 keys gives keys 0 to 2.
    for (int32_t i = std::max(start, 0); i < std::min<qsizetype>(qsizetype(start) + count, keys_.size()); ++i)
        (keys_.at(i).contains(QLatin1Char('#')) ? codes.highMarkets : codes.lowMarkets) += keys_.at(i);
    return codes;
}

QString StockArrayStandIn::getStockCode(int32_t start, int32_t /*count*/, int32_t index) const
{
    const qsizetype at = qsizetype(start) + index;
    // An index outside the list gives a null string. count is not used.
    return at >= 0 && at < keys_.size() ? keys_.at(at) : QString();
}
