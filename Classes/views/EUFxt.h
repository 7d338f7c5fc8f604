#pragma once

#include "Classes/widgets/EUBase.h"

// The empty screen the main view makes and never shows: the base screen's
// hub, router index and black fill, nothing of its own.
class EUFxt : public EUBase {
    Q_OBJECT
public:
    using EUBase::EUBase;
};
