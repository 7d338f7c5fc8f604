#include "platform/ui/Fonts.h"

#include <QStringList>

namespace platform {

namespace {
const QString arialFace = QStringLiteral("Arial");
const QStringList arialStandIns = {QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Micro Hei")};
}

void setUpFonts() { QFont::insertSubstitutions(arialFace, arialStandIns); }

QFont arial(qreal pointSize)
{
    QFont font;
    font.setFamilies(QStringList{arialFace} + arialStandIns);
    font.setPointSizeF(pointSize);
    return font;
}

QFont arialAtMacSize(qreal size)
{
    QFont font = arial(size);
    font.setPixelSize(qRound(size));
    return font;
}

} // namespace platform
