#pragma once

#include <QColor>

// The colours the screens share, RGB 0-255. Named platform colours keep the
// values they have on the Mac (grey one half, light grey two thirds white).
namespace platform::colours {

inline const QColor Up{255, 0, 0};        // above the previous close
inline const QColor Down{0, 192, 0};      // below
inline const QColor Flat{255, 255, 255};  // equal
inline const QColor Background{0, 0, 0};
inline const QColor Grey{128, 128, 128};
inline const QColor LightGrey{170, 170, 170};
inline const QColor DarkGrey{85, 85, 85};
inline const QColor GridLine = LightGrey;          // table grid lines
inline const QColor Yellow{255, 255, 0};           // volumes and amounts
inline const QColor QuoteYellow{192, 192, 0};      // volumes in the quote grid, information text
inline const QColor WatchListCyan{2, 226, 244};    // a security of the watch list
inline const QColor StatusBarGrey{210, 210, 210};  // the one light view
inline const QColor BarGrey{218, 218, 218};        // the grids' tool bar and the order form
inline const QColor FallingBar{84, 255, 255};      // K-line falling bar, negative MACD
inline const QColor ChartFrame{190, 0, 0};         // chart frames and grid
inline const QColor Purple{128, 0, 128};
inline const QColor Blue{0, 0, 255};
inline const QColor Green{0, 255, 0};
inline const QColor DetailBoxGrey{49, 49, 49};  // the K-line chart's bar detail box

} // namespace platform::colours
