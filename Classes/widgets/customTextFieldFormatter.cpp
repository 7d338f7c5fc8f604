/*
 * Validates field text by length and character class; validate maps the check straight to
 * Acceptable or Invalid, so a partly typed text that fails is refused outright.
 */
#include "Classes/widgets/customTextFieldFormatter.h"

customTextFieldFormatter::customTextFieldFormatter(QObject* parent) : QValidator(parent) {}

bool customTextFieldFormatter::getObjectValue(QString& value, const QString& text)
{
    // Conversion never fails: the value is the text unchanged.
    value = text;
    return true;
}

bool customTextFieldFormatter::isPartialStringValid(const QString& text) const
{
    if (text.isEmpty())
        return true;
    // The length counts UTF-16 code units, compared with the settable limit of 100 by default.
    if (text.size() > maxLength_)
        return false;
    // Code units compared with ASCII ranges: full-width digits and other
    // scripts' letters are refused.
    bool dotNum = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            continue;
        // Only the first dot passes: with showDot, "1.2" is accepted but "1.2.3" fails at its
        // second dot.
        if (u == u'.' && showDot_ && !dotNum) {
            dotNum = true;
            continue;
        }
        if (showalpha_ && ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')))
            continue;
        return false;
    }
    return true;
}

QValidator::State customTextFieldFormatter::validate(QString& input, int& /*pos*/) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
