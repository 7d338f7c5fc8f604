#pragma once

#include <QColor>
#include <QPen>

// A pen for lines drawn with anti-aliasing off. A width below one point
// still fills whole pixels in the full colour, as on the Mac; Qt would fade
// such a line instead.
inline QPen aliasedPen(const QColor& colour, qreal width)
{
    return QPen(colour, width < 1 ? 0 : width);
}
