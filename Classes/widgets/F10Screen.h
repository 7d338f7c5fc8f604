/*
 * Declares the company-data screen, whose data request each subclass must supply.
 */
#pragma once

#include "Classes/widgets/EUBase.h"

// The company-data screen.
class F10Screen : public EUBase {
public:
    using EUBase::EUBase;

    virtual void getF10Data(const QString& gpcode, int32_t setcode, bool reloadFlag) = 0;
};
