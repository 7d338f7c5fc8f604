#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testkit {

// Points platform::Resources at a test's own folder for its lifetime: a fresh
// temporary one that the test fills with add(), or an existing one. The
// default folder is restored when it goes away.
class ResourceFolder {
public:
    ResourceFolder();
    explicit ResourceFolder(const QString& existing);
    ~ResourceFolder();
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    QString path() const { return path_; }
    // Writes a file ("eTrade.xml") into the folder; false when it cannot.
    bool add(const QString& fileName, const QByteArray& bytes) const;

private:
    QTemporaryDir temporary_;
    QString path_;
};

} // namespace testkit
