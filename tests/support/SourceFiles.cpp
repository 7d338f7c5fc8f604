/*
 * Resolves paths against the source tree named by QELMAR_SOURCE_DIR and reads whole files from it;
 * a failed open is a non-fatal test failure.
 */
#include "tests/support/SourceFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace testkit {

QString sourcePath(const QString& relative)
{
    // With the variable unset, the path becomes "/" followed by relative.
    return qEnvironmentVariable("QELMAR_SOURCE_DIR") + QLatin1Char('/') + relative;
}

QByteArray readSourceFile(const QString& relative)
{
    QFile file(sourcePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

} // namespace testkit
