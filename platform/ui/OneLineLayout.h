#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>

namespace platform {

// A text laid out on one line as long as it takes, trailing spaces counted,
// from the top left, as drawText lays out a single line: the layout whose
// glyphs GlyphFitter fits.
struct OneLineLayout {
    std::unique_ptr<QTextLayout> layout;
    qreal advance = 0;
    qreal height = 0; // ascent and descent, unrounded, as drawText centres the line
};

OneLineLayout layOutOneLine(const QString& text, const QFont& font);

} // namespace platform
