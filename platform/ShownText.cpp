#include "platform/ShownText.h"

#include <algorithm>

namespace platform {

QStringView leadingCharacters(QStringView text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype end = std::max<qsizetype>(maxLength, 0);
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    return text.first(end);
}

QStringView trailingCharacters(QStringView text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype start = text.size() - std::max<qsizetype>(maxLength, 0);
    if (start < text.size() && text[start].isLowSurrogate())
        ++start;
    return text.sliced(start);
}

QString shownText(const QString& text)
{
    if (text.size() <= kMaxShownText)
        return text;
    return leadingCharacters(text, kMaxShownText - 1).toString() + QChar(0x2026);
}

void cutToShown(QString& text)
{
    if (text.size() > kMaxShownText)
        text = shownText(text);
}

} // namespace platform
