#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// Archive files of the record tests, in a temporary folder, under one root key.
class ArchiveFiles {
public:
    static inline const QString kRoot = QStringLiteral("root");

    QString path(const QString& name) const { return dir_.filePath(name); }
    // Writes the record as a keyed archive; returns the file's path.
    QString write(const QString& name, const QVariant& record) const;
    // The record under the root key; an invalid variant (and a test failure)
    // when the file does not read.
    QVariant read(const QString& name) const;

private:
    QTemporaryDir dir_;
};
