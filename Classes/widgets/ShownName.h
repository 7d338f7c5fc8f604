#pragma once

#include <QChar>
#include <QString>

// A name as views, titles and alerts show it: the wire's NUL padding (kept
// whole by the quote readers) taken out.
inline QString shownName(const QString& text)
{
    QString shown = text;
    shown.remove(QChar(u'\0'));
    return shown;
}
