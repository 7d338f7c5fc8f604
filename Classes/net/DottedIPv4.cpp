/*
 * Checks that a text is four dot-separated decimal fields, each one to three ASCII digits and at
 * most 255.
 */
#include "Classes/net/DottedIPv4.h"

#include <QStringList>

bool isDottedIPv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        // Leading zeros pass: "010" reads as 10.
        if (part.toInt() > 255)
            return false;
    }
    return true;
}
