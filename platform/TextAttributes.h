#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

namespace platform {

// How a text is laid out on one line: font, size, colour (0xAARRGGBB),
// alignment and tail truncation of long lines.
struct TextAttributes {
    QString fontFamily;
    double pointSize = 0;
    uint32_t colour = 0xFF000000;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool truncateTail = true;
};

inline TextAttributes getAttributes(const QString& fontFamily, double pointSize, uint32_t colour,
                                    Qt::Alignment alignment)
{
    return TextAttributes{fontFamily, pointSize, colour, alignment, true};
}

} // namespace platform
