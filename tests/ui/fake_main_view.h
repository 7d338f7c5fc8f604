#pragma once

#include "Classes/views/StockArray.h"
#include "Classes/widgets/OperZXGDelegate.h"
#include "tests/ui/main_view_support.h"
#include "tests/ui/ui_support.h"

class GridScreen;

namespace uitest {

// The main view as a quote screen sees it. Its calls are recorded as
// "getHQProcess "600000" 1 6001 -1 -1"; the watch list is a real StockArray
// in the application folder, read when the fake is made (as the main view
// reads it) and changed as the main view changes it. Make it after the
// application folder is in place.
class FakeMainView : public RecordingMainView, public OperZXGDelegate {
public:
    FakeMainView() : recorder(QStringLiteral("main"), journal) { store.readData(); }

    void getHQProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                      int32_t paraTwo) override;
    void getTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne, int32_t paraTwo,
                         const QString& pareThree) override;
    void getTheTitleName(const QString& name) override;
    void getTheGridType() override;
    std::optional<state::StockInfo> getNextStockInfo(const QString& gpcode, int32_t setcode) override;
    std::optional<state::StockInfo> getPreStockInfo(const QString& gpcode, int32_t setcode) override;
    void startReconnect() override;

    bool addStock(const QString& gpcode, int32_t setcode) override;
    bool stockIsIn(const QString& gpcode, int32_t setcode) override { return store.stockInArray(setcode, gpcode); }
    bool deleteStock(const QString& gpcode, int32_t setcode) override;
    QString getCurrStock() override;
    QString getCurrStock2(int32_t start, int32_t num) override;
    QString getStockCode(int32_t start, int32_t num, int32_t index) override;
    int32_t GetZxgNum() override { return store.nCount(); }
    int32_t GetZxgNum2() override;
    void refreshZxgData() override;

    // The calls recorded, as "getTheGridType".
    const QStringList& calls() const { return recorder.calls; }
    int count(const QString& call) const { return recorder.count(call); }
    void clearCalls() { recorder.calls.clear(); }

    Journal journal;
    CallRecorder recorder;
    StockArray store;
    GridScreen* grid = nullptr;  // refreshZxgData refreshes it, as the main view does
    bool refuseDelete = false;
    // What the neighbouring-security questions answer (none unless set).
    std::optional<state::StockInfo> nextStock;
    std::optional<state::StockInfo> preStock;
};

} // namespace uitest
