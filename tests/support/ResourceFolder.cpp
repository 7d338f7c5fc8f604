/*
 * Points platform::Resources at either its own temporary directory or a given existing folder for
 * the object's lifetime, and sets an empty path on destruction.
 */
#include "tests/support/ResourceFolder.h"

#include "platform/Resources.h"

#include <QFile>

namespace testkit {

ResourceFolder::ResourceFolder() : path_(temporary_.path())
{
    platform::Resources::setFolder(path_);
}

ResourceFolder::ResourceFolder(const QString& existing) : path_(existing)
{
    // The member temporary directory is created in any case, so it is removed here because it is
    // not used.
    temporary_.remove();
    platform::Resources::setFolder(path_);
}

ResourceFolder::~ResourceFolder() { platform::Resources::setFolder(QString()); }

bool ResourceFolder::add(const QString& fileName, const QByteArray& bytes) const
{
    QFile file(path_ + QLatin1Char('/') + fileName);
    // The file is truncated if it exists, and the result is true only when it opened and every
    // byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace testkit
