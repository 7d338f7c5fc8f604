#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// The most characters a screen shows of one text that comes from outside (a
// server's cell, name or message): well beyond any real one, and few enough
// that laying it out for a paint costs a few milliseconds in the client's
// fonts, whatever its characters.
inline constexpr qsizetype kMaxShownText = 512;

// The start of text, at most maxLength UTF-16 units; it never ends between the
// two halves of a surrogate pair.
QStringView leadingCharacters(QStringView text, qsizetype maxLength);
// The end of text, at most maxLength UTF-16 units; it never starts between the
// two halves of a surrogate pair.
QStringView trailingCharacters(QStringView text, qsizetype maxLength);

// What a screen shows of text: the text itself, up to kMaxShownText units;
// of a longer one, its start and "…" within them.
QString shownText(const QString& text);
// The same in place; a text within the bound is left alone, not copied.
void cutToShown(QString& text);

} // namespace platform
