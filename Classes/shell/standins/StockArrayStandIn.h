/*
 * Implements the watch list in memory only. Reading does nothing and saving always reports
 * success. The whole list packs as one window starting at 0 and covering every key.
 */
#pragma once

#include "Classes/shell/WatchListStore.h"

#include <QStringList>

// The watch list until it is built: kept in memory only.
class StockArrayStandIn : public WatchListStore {
public:
    void readData() override {}
    bool saveData() override { return true; }
    bool addStockCode(const QString& gpcode, int32_t market) override;
    bool stockInArray(int32_t market, const QString& gpcode) override { return keys_.contains(entryKey(gpcode, market)); }
    // Removes only the first equal key and reports whether one was there.
    bool deleteObject(const QString& key) override { return keys_.removeOne(key); }
    CodeStrings getStockCodeString() const override { return getStockCodeString2(0, int32_t(keys_.size())); }
    CodeStrings getStockCodeString2(int32_t start, int32_t count) const override;
    QString getStockCode(int32_t start, int32_t count, int32_t index) const override;
    int32_t nCount() const override { return int32_t(keys_.size()); }

protected:
    QStringList keys_;  // in list order
};
