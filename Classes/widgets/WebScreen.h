#pragma once

#include "Classes/widgets/EUBase.h"

// The web page pane.
class WebScreen : public EUBase {
public:
    using EUBase::EUBase;

    virtual void showWeb(const QString& url) = 0;
};
