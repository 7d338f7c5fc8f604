#include "tests/support/TempAppFolder.h"

#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace testkit {

TempAppFolder::TempAppFolder()
    : previousDataHome_(qgetenv("XDG_DATA_HOME")),
      hadDataHome_(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      previousTestMode_(QStandardPaths::isTestModeEnabled())
{
    QDir().mkpath(dataHome());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    // Test mode would ignore XDG_DATA_HOME in favour of ~/.qttest.
    QStandardPaths::setTestModeEnabled(false);
}

TempAppFolder::~TempAppFolder()
{
    if (hadDataHome_)
        qputenv("XDG_DATA_HOME", previousDataHome_);
    else
        qunsetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(previousTestMode_);
}

QString TempAppFolder::applicationFolder() const { return platform::AppFolders::applicationFolder(); }

} // namespace testkit
