/*
 * Checks that, while a TempAppFolder lives, the application folder resolves to qelmar_macosx
 * inside the data home it sets through XDG_DATA_HOME, and that leaving its scope puts Qt's
 * test-mode flag back as it was.
 */
#include "platform/AppFolders.h"

#include "tests/support/TempAppFolder.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(AppFolders, ApplicationFolderIsUnderTheTestsDataHome)
{
    const bool testMode = QStandardPaths::isTestModeEnabled();
    {
        testkit::TempAppFolder folder;
        ASSERT_TRUE(folder.isValid());
        const QString app = platform::AppFolders::applicationFolder();
        EXPECT_TRUE(app.endsWith("/qelmar_macosx")) << app.toStdString();
        EXPECT_EQ(app, qEnvironmentVariable("XDG_DATA_HOME") + "/qelmar_macosx");
        EXPECT_EQ(app, folder.dataHome() + "/qelmar_macosx");
        EXPECT_EQ(folder.applicationFolder(), app);
    }
    EXPECT_EQ(QStandardPaths::isTestModeEnabled(), testMode);
}
