#pragma once

#include <QString>
#include <cstdint>
#include <optional>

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

    struct Security {
        int32_t market = 0;
        QString gpcode;
    };
    // An entry read back: the market before the first "#" and the code after
    // it, or the first character and the rest. Nothing for an entry that
    // names no security: empty, a market that is no number or negative, the
    // code "null", or for markets 0 to 2 a code that is not 6 characters
    // (the packed code list would shift every later entry).
    static std::optional<Security> splitEntry(const QString& entry)
    {
        const qsizetype hash = entry.indexOf(QLatin1Char('#'));
        const QString market = hash >= 0 ? entry.left(hash) : entry.left(1);
        const QString gpcode = hash >= 0 ? entry.mid(hash + 1) : entry.mid(1);
        bool number = false;
        const int32_t value = market.toInt(&number);
        if (entry.isEmpty() || !number || value < 0 || gpcode == QLatin1String("null")
            || (value <= 2 && gpcode.size() != 6))
            return std::nullopt;
        return Security{value, gpcode};
    }
};
