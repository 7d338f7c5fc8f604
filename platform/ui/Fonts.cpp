#include "platform/ui/Fonts.h"

#include <QStringList>

namespace platform {

namespace {
const QString arialFace = QStringLiteral("Arial");
const QStringList arialStandIns = {QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Micro Hei")};
}

void setUpFonts() { QFont::insertSubstitutions(arialFace, arialStandIns); }

void setMacSize(QFont& font, qreal size) { font.setPixelSize(qRound(size)); }

QFont arial(qreal size)
{
    QFont font;
    font.setFamilies(QStringList{arialFace} + arialStandIns);
    setMacSize(font, size);
    return font;
}

} // namespace platform
