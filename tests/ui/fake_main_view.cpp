/*
 * Records each quote-screen call under its name and arguments in the call recorder, and serves the
 * watch-list calls from a StockArray store on disk. addStock and deleteStock save the store after
 * changing it, and getCurrStock and GetZxgNum2 reread the file before answering. refreshZxgData
 * also refreshes the grid attached to the fake.
 */
#include "tests/ui/fake_main_view.h"

#include "Classes/widgets/GridScreen.h"

namespace uitest {

void FakeMainView::getHQProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                int32_t paraTwo)
{
    recorder.record(QStringLiteral("getHQProcess"), gpcode, setcode, typeID, pareOne, paraTwo);
}

void FakeMainView::getTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                   int32_t paraTwo, const QString& pareThree)
{
    recorder.record(QStringLiteral("getTradeProcess"), gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
}

void FakeMainView::getTheTitleName(const QString& name) { recorder.record(QStringLiteral("getTheTitleName"), name); }

void FakeMainView::getTheGridType() { recorder.record(QStringLiteral("getTheGridType")); }

std::optional<state::StockInfo> FakeMainView::getNextStockInfo(const QString& gpcode, int32_t setcode)
{
    recorder.record(QStringLiteral("getNextStockInfo"), gpcode, setcode);
    // Answers with the preset value, which is empty unless a test set it.
    return nextStock;
}

std::optional<state::StockInfo> FakeMainView::getPreStockInfo(const QString& gpcode, int32_t setcode)
{
    recorder.record(QStringLiteral("getPreStockInfo"), gpcode, setcode);
    return preStock;
}

void FakeMainView::startReconnect() { recorder.record(QStringLiteral("startReconnect")); }

bool FakeMainView::addStock(const QString& gpcode, int32_t setcode)
{
    recorder.record(QStringLiteral("addStock"), gpcode, setcode);
    // When the store refuses the code, nothing is saved and the call fails. Otherwise it saves,
    // then rereads so the store matches the file, and reports only whether the save worked.
    if (!store.addStockCode(gpcode, setcode))
        return false;
    const bool saved = store.saveData();
    store.readData();
    return saved;
}

bool FakeMainView::deleteStock(const QString& gpcode, int32_t setcode)
{
    recorder.record(QStringLiteral("deleteStock"), gpcode, setcode);
    // The checks short-circuit: refuseDelete fails the call before the store is touched, and a
    // save happens only after a successful delete; unlike addStock, nothing is reread.
    return !refuseDelete && store.deleteObject(WatchListStore::entryKey(gpcode, setcode)) && store.saveData();
}

QString FakeMainView::getCurrStock()
{
    // Rereads first, so edits written to the file by other code show up; getCurrStock2 and
    // getStockCode answer from memory.
    store.readData();
    return store.getStockCodeString().lowMarkets;
}

QString FakeMainView::getCurrStock2(int32_t start, int32_t num)
{
    return store.getStockCodeString2(start, num).lowMarkets;
}

QString FakeMainView::getStockCode(int32_t start, int32_t num, int32_t index)
{
    return store.getStockCode(start, num, index);
}

int32_t FakeMainView::GetZxgNum2()
{
    store.readData();
    return store.nCount();
}

void FakeMainView::refreshZxgData()
{
    recorder.record(QStringLiteral("refreshZxgData"));
    // Only a grid attached through the grid field is refreshed; without one, the call is just
    // recorded.
    if (grid)
        grid->refreshTheData();
}

} // namespace uitest
