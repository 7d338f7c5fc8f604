#pragma once

#include <QFont>

namespace platform {

// "Arial" is drawn with Liberation Sans (same metrics); CJK glyphs fall back
// to WenQuanYi Micro Hei. Call once after the QApplication exists.
void setUpFonts();
QFont arial(qreal pointSize);

} // namespace platform
