#pragma once

#include "Classes/shell/WebScreen.h"
#include "Classes/shell/standins/StandIn.h"

// The web pane until it is built: names the page instead of loading it.
class EUWebViewStandIn : public StandIn<WebScreen> {
public:
    EUWebViewStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : StandIn(QStringLiteral("EUWebView"), frame, hub, parent)
    {
    }

    void showWeb(const QString& url) override { called(QStringLiteral("showWeb"), url); }
};
