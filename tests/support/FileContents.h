#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testkit {

// The whole file, or empty bytes when it cannot be opened.
inline QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testkit
