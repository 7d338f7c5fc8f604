#include "platform/ui/FontTextMeasurer.h"

#include "platform/ShownText.h"
#include "platform/ui/Fonts.h"

#include <QStringView>

namespace platform {

namespace {

// Qt lays a text out whole, some 30 bytes a character, and sums its advances
// in 26.6 fixed point, which passes 2^31 / 64 pixels near 2.5 million "A"s at
// 20 pixels: a longer text is measured in pieces of this many characters,
// each ending between two whole characters, and their widths summed.
constexpr qsizetype kPiece = 65536;

} // namespace

std::unique_ptr<TextMeasurer> FontTextMeasurer::another() const { return std::make_unique<FontTextMeasurer>(); }

double FontTextMeasurer::width(const QString& text, const QString& fontFamily, double pointSize) const
{
    if (!metrics_ || family_ != fontFamily || pointSize_ != pointSize) {
        QFont font;
        if (fontFamily == QLatin1String("Arial")) {
            font = arial(pointSize);
        } else {
            font = QFont(fontFamily);
            setMacSize(font, pointSize);
        }
        metrics_.emplace(font);
        family_ = fontFamily;
        pointSize_ = pointSize;
    }
    double width = 0;
    for (qsizetype at = 0; at < text.size();) {
        const QStringView piece = leadingCharacters(QStringView(text).sliced(at), kPiece);
        width += metrics_->horizontalAdvance(piece.toString());
        at += piece.size();
    }
    return width;
}

} // namespace platform
