#pragma once

#include <QFont>

namespace platform {

// "Arial" is drawn with Liberation Sans (same metrics); CJK glyphs fall back
// to WenQuanYi Micro Hei. Call once after the QApplication exists.
void setUpFonts();

// Every type size a layout gives is in Mac points, which the Mac drew one
// pixel each; here the size becomes that many pixels (rounded), so text is
// as large as on the Mac whatever the screen's dots per inch.
void setMacSize(QFont& font, qreal size);

// "Arial" at a layout's type size.
QFont arial(qreal size);

} // namespace platform
