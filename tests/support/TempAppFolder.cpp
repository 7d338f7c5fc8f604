/*
 * Points the application folder into a temporary directory by setting XDG_DATA_HOME through a
 * ScopedEnvironment member and turning off QStandardPaths test mode, and restores the test mode
 * flag on destruction.
 */
#include "tests/support/TempAppFolder.h"

#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace testkit {

// Members initialize in declaration order, so dir_ already exists when dataHome() is used to set
// the variable.
TempAppFolder::TempAppFolder()
    : dataHomeVariable_({{"XDG_DATA_HOME", QFile::encodeName(dataHome())}}),
      previousTestMode_(QStandardPaths::isTestModeEnabled())
{
    // The temporary directory starts empty, so the data folder is created here.
    QDir().mkpath(dataHome());
    // Test mode would ignore XDG_DATA_HOME in favour of ~/.qttest.
    QStandardPaths::setTestModeEnabled(false);
}

// After this body, the members are destroyed in reverse order: the environment variable is
// restored first, and the temporary directory is removed last.
TempAppFolder::~TempAppFolder() { QStandardPaths::setTestModeEnabled(previousTestMode_); }

QString TempAppFolder::applicationFolder() const { return platform::AppFolders::applicationFolder(); }

} // namespace testkit
