/*
 * Tests how Resources finds named files. It looks in a "resources" folder beside the executable by
 * default, in the folder named by QELMAR_RESOURCE_DIR, or in a test's own ResourceFolder. The
 * tests also cover the error for a missing file and the refusal of names that would leave the
 * folder. ScopedEnvironment sets or clears variables for one scope only.
 */
#include "platform/Resources.h"

#include "tests/support/ResourceFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Resources;

TEST(Resources, FoundBesideTheExecutableByDefault)
{
    // Clearing the variable for this test makes the default location apply.
    testkit::ScopedEnvironment unset({{"QELMAR_RESOURCE_DIR", QByteArray()}});
    const QString beside = QCoreApplication::applicationDirPath() + "/resources";
    EXPECT_EQ(Resources::folder(), beside);
    // The name and extension are joined with a dot inside the folder.
    EXPECT_EQ(Resources::path("eTrade", "xml"), beside + "/eTrade.xml");
    QString error;
    auto bytes = Resources::read("eTrade", "xml", &error);
    ASSERT_TRUE(bytes) << error.toStdString();
    EXPECT_FALSE(bytes->isEmpty());
}

TEST(Resources, EnvironmentNamesTheFolder)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("eTrade.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<env/>");
    file.close();
    testkit::ScopedEnvironment set({{"QELMAR_RESOURCE_DIR", QFile::encodeName(dir.path())}});
    EXPECT_EQ(Resources::read("eTrade", "xml"), QByteArray("<env/>"));
}

TEST(Resources, FoundInATestsOwnFolder)
{
    QString own;
    {
        testkit::ResourceFolder folder;
        own = folder.path();
        ASSERT_TRUE(folder.add("eTrade.xml", "<own/>"));
        ASSERT_TRUE(folder.add("README", "plain"));
        EXPECT_EQ(Resources::path("eTrade", "xml"), own + "/eTrade.xml");
        EXPECT_EQ(Resources::read("eTrade", "xml"), QByteArray("<own/>"));
        // An empty extension gives the bare name, with no trailing dot.
        EXPECT_EQ(Resources::read("README", QString()), QByteArray("plain"));
    }
    // Once the ResourceFolder is destroyed, lookups no longer use its path.
    EXPECT_NE(Resources::folder(), own);
}

TEST(Resources, MissingResourceIsAClearError)
{
    testkit::ResourceFolder folder;
    QString error;
    EXPECT_FALSE(Resources::path("nothere", "xml"));
    EXPECT_FALSE(Resources::read("nothere", "xml", &error));
    EXPECT_TRUE(error.contains("\"nothere.xml\" not found")) << error.toStdString();
    // The error names both the missing file and the folder that was searched.
    EXPECT_TRUE(error.contains(folder.path())) << error.toStdString();
}

TEST(Resources, NamesCannotLeaveTheFolder)
{
    QTemporaryDir outside;
    // The resource folder sits inside a temporary directory, so secret.xml lies one level above
    // it. A ".." in the name or in the extension, and an empty name, must all be refused.
    testkit::ResourceFolder folder(outside.filePath("res"));
    QFile secret(outside.filePath("secret.xml"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    EXPECT_FALSE(Resources::path("../secret", "xml"));
    EXPECT_FALSE(Resources::path("secret", "xml/../../secret.xml"));
    EXPECT_FALSE(Resources::path(QString(), "xml"));
}
