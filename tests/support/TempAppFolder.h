#pragma once

#include "tests/support/ScopedEnvironment.h"

#include <QString>
#include <QTemporaryDir>

namespace testkit {

// Points the application folder into a fresh temporary folder: XDG_DATA_HOME
// is set to <temp>/data and the standard paths' test mode is turned off, so
// AppFolders::applicationFolder() is <temp>/data/qelmar_macosx. Everything is
// restored (and the folder removed) when it goes away.
class TempAppFolder {
public:
    TempAppFolder();
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }        // the temporary folder
    QString dataHome() const { return dir_.path() + QStringLiteral("/data"); }
    QString applicationFolder() const;                  // as the platform layer sees it

private:
    QTemporaryDir dir_;
    ScopedEnvironment dataHomeVariable_;
    bool previousTestMode_ = false;
};

} // namespace testkit
