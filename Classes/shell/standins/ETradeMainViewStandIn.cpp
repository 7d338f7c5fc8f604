/*
 * The constructor makes the reconnection object from the hub. Trade-process calls are recorded for
 * display, and the function id is remembered unless it is 6105.
 */
#include "Classes/shell/standins/ETradeMainViewStandIn.h"

#include "Classes/hub/NSReconnObject.h"

ETradeMainViewStandIn::ETradeMainViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
    : StandIn(QStringLiteral("ETradeMainView"), frame, hub, parent), reconObject_(std::make_unique<NSReconnObject>(hub))
{
}

// Defaulted here, where NSReconnObject is a complete type, so the unique_ptr can delete it.
ETradeMainViewStandIn::~ETradeMainViewStandIn() = default;

void ETradeMainViewStandIn::dealTradeProcess(const QString& gpcode, int32_t setcode, int32_t typeID, int32_t pareOne,
                                             int32_t paraTwo, const QString& pareThree)
{
    if (typeID != 6105)
        currFunc_ = typeID;
    called(QStringLiteral("dealTradeProcess"), gpcode, setcode, typeID, pareOne, paraTwo, pareThree);
}
