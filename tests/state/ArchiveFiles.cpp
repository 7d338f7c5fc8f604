/*
 * Writes and reads keyed archives under kRoot in the temporary folder, and turns a failed write or
 * read into a non-fatal test failure that shows the error text.
 */
#include "ArchiveFiles.h"

#include "platform/KeyedArchive.h"

#include <gtest/gtest.h>

QString ArchiveFiles::write(const QString& name, const QVariant& record) const
{
    QString error;
    EXPECT_TRUE(platform::KeyedArchive::writeFile(path(name), kRoot, record, &error)) << error.toStdString();
    // The path is returned even when the write failed.
    return path(name);
}

QVariant ArchiveFiles::read(const QString& name) const
{
    QString error;
    const std::optional<QVariant> record = platform::KeyedArchive::readFile(path(name), kRoot, &error);
    EXPECT_TRUE(record.has_value()) << error.toStdString();
    return record.value_or(QVariant());
}
