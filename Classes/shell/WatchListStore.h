#pragma once

#include <QString>
#include <cstdint>

// The watch list: entry keys (market number and 6-digit code, "#" between
// them for markets above 2) in list order, kept in the watch-list file.
class WatchListStore {
public:
    // The packed entries: markets 0 to 2 (7 characters each), and the others.
    struct CodeStrings {
        QString lowMarkets;   // key "0"
        QString highMarkets;  // key "1"
    };

    virtual ~WatchListStore() = default;
    // Reads the file into the list.
    virtual void readData() = 0;
    // Writes the list to the file; false when it could not be written.
    virtual bool saveData() = 0;
    // True when added: the market is not negative and the entry was not there.
    virtual bool addStockCode(const QString& gpcode, int32_t market) = 0;
    virtual bool stockInArray(int32_t market, const QString& gpcode) = 0;
    // True when the entry was there.
    virtual bool deleteObject(const QString& key) = 0;
    virtual CodeStrings getStockCodeString() const = 0;
    // The window of count entries from start.
    virtual CodeStrings getStockCodeString2(int32_t start, int32_t count) const = 0;
    virtual QString getStockCode(int32_t start, int32_t count, int32_t index) const = 0;
    virtual int32_t nCount() const = 0;

    // The entry key of a security.
    static QString entryKey(const QString& gpcode, int32_t market)
    {
        return market > 2 ? QStringLiteral("%1#%2").arg(market).arg(gpcode) : QString::number(market) + gpcode;
    }
};
