/*
 * Records company-data requests for display. Before recording, it stores the requested code and
 * setcode through setGpcode and setSetcode, so later reads return that security.
 */
#pragma once

#include "Classes/shell/F10Screen.h"
#include "Classes/shell/standins/StandIn.h"

// The company-data screen until it is built.
class EUF10StandIn : public StandIn<F10Screen> {
public:
    EUF10StandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : StandIn(QStringLiteral("EUF10"), frame, hub, parent)
    {
    }

    void getF10Data(const QString& gpcode, int32_t setcode, bool reloadFlag) override
    {
        setGpcode(gpcode);
        setSetcode(setcode);
        called(QStringLiteral("getF10Data"), gpcode, setcode, reloadFlag);
    }
};
