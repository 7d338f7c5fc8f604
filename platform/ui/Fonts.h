#pragma once

#include <QFont>

namespace platform {

// "Arial" is drawn with Liberation Sans (same metrics); CJK glyphs fall back
// to WenQuanYi Micro Hei. Call once after the QApplication exists.
void setUpFonts();
QFont arial(qreal pointSize);
// "Arial" as large on screen as the Mac drew a layout's type size: the
// layouts give Mac points, which are pixels here.
QFont arialAtMacSize(qreal size);

} // namespace platform
