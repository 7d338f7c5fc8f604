#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes a file whole: a temporary file in the same folder, then rename. The
// folder is made (mode 0700) when missing and the file gets mode 0600. On
// failure the previous file is left intact, the failure is logged and false
// returned with the reason in *error. Temporary files that an earlier write of
// the same file left behind (a kill during the commit) are removed once they
// are more than an hour old by the platform clock.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Makes a folder and its missing parents with mode 0700.
bool makeFolder(const QString& path, QString* error = nullptr);

} // namespace platform
