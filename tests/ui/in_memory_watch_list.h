/*
 * Keeps watch-list entries as keys in a QStringList, in the order they were added, with reading
 * and saving doing nothing, so a list lasts only as long as the object. Adding builds its key with
 * entryKey. Lookups and deletion match against the same keys, so a key must be built the same way
 * to be found. The code-string getters walk a slice of the list and put each key in the
 * high-market or the low-market part by whether it holds a '#'.
 */
#pragma once

#include "Classes/widgets/WatchListStore.h"

#include <QStringList>
#include <algorithm>

// A watch list kept in memory only, for the main view's tests.
class InMemoryWatchList : public WatchListStore {
public:
    void readData() override {}
    bool saveData() override { return true; }
    bool addStockCode(const QString& gpcode, int32_t market) override;
    bool stockInArray(int32_t market, const QString& gpcode) override { return keys_.contains(entryKey(gpcode, market)); }
    bool deleteObject(const QString& key) override { return keys_.removeOne(key); }
    CodeStrings getStockCodeString() const override { return getStockCodeString2(0, int32_t(keys_.size())); }
    CodeStrings getStockCodeString2(int32_t start, int32_t count) const override;
    QString getStockCode(int32_t start, int32_t count, int32_t index) const override;
    int32_t nCount() const override { return int32_t(keys_.size()); }

protected:
    QStringList keys_;  // in list order
};

inline bool InMemoryWatchList::addStockCode(const QString& gpcode, int32_t market)
{
    const QString key = entryKey(gpcode, market);
    // A negative market or a key already present returns false and leaves the list unchanged.
    if (market < 0 || keys_.contains(key))
        return false;
    keys_.append(key);
    return true;
}

inline WatchListStore::CodeStrings InMemoryWatchList::getStockCodeString2(int32_t start, int32_t count) const
{
    CodeStrings codes;
    // The slice is clamped to the list. A negative start begins at 0, and the end, start + count
    // summed in qsizetype, is capped at the size. For example, start -2 and count 5 over 10 keys
    // visit 0, 1 and 2.
    for (int32_t i = std::max(start, 0); i < std::min<qsizetype>(qsizetype(start) + count, keys_.size()); ++i)
        (keys_.at(i).contains(QLatin1Char('#')) ? codes.highMarkets : codes.lowMarkets) += keys_.at(i);
    return codes;
}

inline QString InMemoryWatchList::getStockCode(int32_t start, int32_t /*count*/, int32_t index) const
{
    // The index counts from start and count plays no part. A position outside the list gives an
    // empty QString.
    const qsizetype at = qsizetype(start) + index;
    return at >= 0 && at < keys_.size() ? keys_.at(at) : QString();
}
