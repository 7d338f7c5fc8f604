#pragma once

#include "platform/ui/Colours.h"

// The colours of a value against the previous close, by the names the tests read.
namespace uitest {

inline const QColor kRed = platform::colours::Up;
inline const QColor kGreen = platform::colours::Down;
inline const QColor kWhite = platform::colours::Flat;
inline const QColor kYellow = platform::colours::Yellow;

} // namespace uitest
