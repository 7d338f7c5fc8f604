#pragma once

#include <QString>
#include <cstdint>

// The watch list as the screens reach it through the main view; every change
// is saved at once.
class OperZXGDelegate {
public:
    virtual ~OperZXGDelegate() = default;
    virtual bool addStock(const QString& gpcode, int32_t setcode) = 0;
    virtual bool stockIsIn(const QString& gpcode, int32_t setcode) = 0;
    virtual bool deleteStock(const QString& gpcode, int32_t setcode) = 0;
    // The entries of markets 0 to 2, seven characters each, in list order.
    virtual QString getCurrStock() = 0;
    virtual QString getCurrStock2(int32_t start, int32_t num) = 0;
    virtual QString getStockCode(int32_t start, int32_t num, int32_t index) = 0;
    virtual int32_t GetZxgNum() = 0;
    virtual int32_t GetZxgNum2() = 0;
    virtual void refreshZxgData() = 0;
};
