#pragma once

#include <QByteArray>
#include <QString>

namespace testkit {

// A path inside the source tree (QELMAR_SOURCE_DIR, set by the test kit's
// main), for fixtures and shipped samples read in place.
QString sourcePath(const QString& relative);

// The whole file at a source-tree path; a file that cannot be opened fails
// the test and gives empty bytes.
QByteArray readSourceFile(const QString& relative);

} // namespace testkit
