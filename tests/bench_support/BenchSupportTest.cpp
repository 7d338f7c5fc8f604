// What the benchmarks' set-up promises the person who runs them.
#include "Classes/hq/EComm.h"
#include "Classes/hub/EGetData.h"
#include "bench/font_measurer_setup.h"
#include "platform/Resources.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(BenchSupport, AClientStateABenchmarkBuildsStaysOutOfTheUsersFolder)
{
    // The user's data folder as the run finds it, and no broker
    // configuration, as beside a benchmark's executable.
    QTemporaryDir user;
    QTemporaryDir noResources;
    ASSERT_TRUE(user.isValid() && noResources.isValid());
    qputenv("XDG_DATA_HOME", user.path().toLocal8Bit());
    platform::Resources::setFolder(noResources.path());

    benchsupport::installWidgetApplication();
    {
        EComm comm;
        EGetData hub(&comm, nullptr);
        hub.InitHqInfo();
        hub.InitClientInfo();
        ASSERT_NE(hub.clientinfos(), nullptr);
    }
    platform::Resources::setFolder(QString());
    QStringList made;
    for (QDirIterator it(user.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        made << QDir(user.path()).relativeFilePath(it.next());
    EXPECT_TRUE(made.isEmpty()) << made.join(QLatin1Char('\n')).toStdString();
}

} // namespace
