#pragma once

#include "platform/ui/Colours.h"

#include <QColor>

// On the black screens: red above the previous close, green below, white when equal.
inline QColor againstClose(float value, float closeP)
{
    if (value > closeP)
        return platform::colours::Up;
    return value < closeP ? platform::colours::Down : platform::colours::Flat;
}
