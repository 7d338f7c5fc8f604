#pragma once

#include "Classes/state/StockInfo.h"
#include "platform/ui/KeyEvent.h"

#include <QString>
#include <cstdint>
#include <optional>

// What every screen asks of the main view: screen switches by view ID and
// trade ID, the keys a screen does not use, the window title, the grid's
// menu marks, the neighbouring securities and the keyboard wizard.
class OperProcessDelegate {
public:
    virtual ~OperProcessDelegate() = default;
    virtual void getHQProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                              int32_t paraTwo) = 0;
    virtual void getTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                 int32_t paraTwo, const QString& pareThree) = 0;
    virtual void getKeyBoardEvent(const platform::KeyPress& event) = 0;
    virtual void getTheTitleName(const QString& name) = 0;
    virtual void getTheGridType() = 0;
    virtual std::optional<state::StockInfo> getNextStockInfo(const QString& gpcode, int32_t setcode) = 0;
    virtual std::optional<state::StockInfo> getPreStockInfo(const QString& gpcode, int32_t setcode) = 0;
    virtual void closeKeyBoard() = 0;
    virtual void startReconnect() = 0;
    virtual int32_t getHQCurrFunc() = 0;
    virtual int32_t getTradeCurrFunc() = 0;
};
