/*
 * Builds the application's data folder path by appending a fixed subfolder to the writable generic
 * data location.
 */
#include "platform/AppFolders.h"

#include <QStandardPaths>

namespace platform {

QString AppFolders::applicationFolder()
{
    // Only the path is built here; this call does not create the folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qelmar_macosx");
}

} // namespace platform
