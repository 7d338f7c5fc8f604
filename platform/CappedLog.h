#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// A log file that grows by appending, never by rewriting: once the next
// write would take it past the cap, it is renamed to its one older copy
// (path + ".1", replacing the copy before) and a new file starts. A write
// alone larger than the cap still goes, into a file of its own. The folder is
// made (0700) when missing; the files are 0600. Each write opens, appends and
// closes, so its cost does not grow with the file. Main thread only.
class CappedLog {
public:
    static constexpr qint64 kDefaultCap = 4 * 1024 * 1024;

    explicit CappedLog(QString path, qint64 cap = kDefaultCap);

    // False, with the reason in *error, when the bytes could not be written.
    bool append(QByteArrayView bytes, QString* error = nullptr) const;

    static QString olderPath(const QString& path) { return path + QStringLiteral(".1"); }

private:
    QString path_;
    qint64 cap_;
};

} // namespace platform
