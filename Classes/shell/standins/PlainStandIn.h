#pragma once

#include "Classes/shell/standins/StandIn.h"
#include "Classes/views/EUBase.h"

// A plain screen (the standalone K-line screen, the information mine) until it is built.
class PlainStandIn : public StandIn<EUBase> {
public:
    PlainStandIn(const QString& className, const QRectF& frame, EGetData* hub, QWidget* parent)
        : StandIn(className, frame, hub, parent)
    {
    }
};
