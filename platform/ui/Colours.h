#pragma once

#include <QColor>

namespace platform::colours {

inline const QColor Up{255, 0, 0};        // above the previous close
inline const QColor Down{0, 192, 0};      // below
inline const QColor Flat{255, 255, 255};  // equal
inline const QColor Background{0, 0, 0};
inline const QColor GridLine{128, 128, 128};
inline const QColor DarkGrey{64, 64, 64};
inline const QColor LightGrey{192, 192, 192};

} // namespace platform::colours
