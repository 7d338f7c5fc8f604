// The main view: the watch-list operations.
#include "Classes/shell/EUMainView.h"

#include "Classes/widgets/GridScreen.h"
#include "Classes/widgets/WatchListStore.h"

bool EUMainView::saveWatchList()
{
    if (stockArray_->saveData())
        return true;
    // Memory never claims a change the file does not hold.
    stockArray_->readData();
    return false;
}

bool EUMainView::addStock(const QString& gpcode, int32_t setcode)
{
    if (!stockArray_->addStockCode(gpcode, setcode))
        return false;
    if (!saveWatchList())
        return false;
    stockArray_->readData();
    return true;
}

bool EUMainView::stockIsIn(const QString& gpcode, int32_t setcode) { return stockArray_->stockInArray(setcode, gpcode); }

bool EUMainView::deleteStock(const QString& gpcode, int32_t setcode)
{
    return stockArray_->deleteObject(WatchListStore::entryKey(gpcode, setcode)) && saveWatchList();
}

QString EUMainView::getCurrStock()
{
    stockArray_->readData();
    return stockArray_->getStockCodeString().lowMarkets;
}

QString EUMainView::getCurrStock2(int32_t start, int32_t num)
{
    return stockArray_->getStockCodeString2(start, num).lowMarkets;
}

QString EUMainView::getStockCode(int32_t start, int32_t num, int32_t index)
{
    return stockArray_->getStockCode(start, num, index);
}

int32_t EUMainView::GetZxgNum() { return stockArray_->nCount(); }

int32_t EUMainView::GetZxgNum2()
{
    stockArray_->readData();
    return stockArray_->nCount();
}

void EUMainView::refreshZxgData()
{
    cancelRefresh();
    euGrid_->refreshTheData();
    armRefresh();
}
