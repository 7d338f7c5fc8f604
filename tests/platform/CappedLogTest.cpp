/*
 * Tests CappedLog, which appends to a log until the next write would pass its cap, then makes the
 * full file its single older copy at olderPath and starts a new file. The fixture places the log
 * in a logs subfolder of a temporary folder, so creating that folder is tested as well. The checks
 * cover exact rotation points, a long run staying under the default cap with no line lost where
 * the two files meet, owner-only permissions, and a regular file blocking the folder.
 */
#include "platform/CappedLog.h"
#include "tests/support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::CappedLog;

namespace {

// Owner read and write only; Qt reports the User flags for the current user as well as the Owner
// flags, so both are expected.
constexpr QFile::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                          | QFileDevice::WriteUser;

using testkit::fileContents;

class CappedLogTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("logs/log.txt"));
    // Derived from path, so the tests never hard-code the older copy's name.
    const QString older = CappedLog::olderPath(path);
};

TEST_F(CappedLogTest, AppendsUpToTheCapThenStartsAgainWithOneOlderCopy)
{
    const CappedLog log(path, 10);
    // The rows trace a cap of 10: 4 + 6 bytes reach exactly 10 and stay; one more byte would make
    // 11, so the file starts again with k and the full file becomes the older copy.
    const struct Step {
        const char* write;
        const char* file;
        const char* olderCopy;   // nullptr: none yet
    } steps[] = {
        {"abcd", "abcd", nullptr},
        {"efghij", "abcdefghij", nullptr},   // exactly at the cap
        {"k", "k", "abcdefghij"},
        {"lmnopqrst", "klmnopqrst", "abcdefghij"},
        {"uv", "uv", "klmnopqrst"},          // the copy before is replaced
        {"0123456789ABC", "0123456789ABC", "uv"},   // larger than the cap: a file of its own
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.write);
        ASSERT_TRUE(log.append(step.write));
        EXPECT_EQ(fileContents(path), step.file);
        EXPECT_EQ(QFile::exists(older), step.olderCopy != nullptr);
        if (step.olderCopy) {
            EXPECT_EQ(fileContents(older), step.olderCopy);
        }
    }
    // Only the log and one older copy exist, so rotation never keeps a second older copy.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 2);
}

TEST_F(CappedLogTest, AHundredThousandLinesStayUnderTheCapWithOneOlderCopy)
{
    const CappedLog log(path);
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i)
        ASSERT_TRUE(log.append(QByteArray::number(i).rightJustified(6, '0') + QByteArray(60, '.') + '\r'));
    EXPECT_LE(QFileInfo(path).size(), CappedLog::kDefaultCap);
    EXPECT_LE(QFileInfo(older).size(), CappedLog::kDefaultCap);
    // Each line is 67 bytes (6 digits, 60 dots and a carriage return), and a copy is set aside
    // only when one more line would not fit, so it holds more than the cap minus 67 bytes.
    EXPECT_GT(QFileInfo(older).size(), CappedLog::kDefaultCap - 67);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 2);
    // Nothing lost between the two: the older copy ends where the file begins.
    const QList<QByteArray> newer = fileContents(path).split('\r');
    const QList<QByteArray> before = fileContents(older).split('\r');
    ASSERT_GE(newer.size(), 2);
    ASSERT_GE(before.size(), 2);
    // Splitting on the carriage return leaves an empty last element, so the last line is at size()
    // - 2.
    EXPECT_EQ(newer.at(newer.size() - 2).left(6).toInt(), kLines - 1);
    EXPECT_EQ(before.at(before.size() - 2).left(6).toInt() + 1, newer.first().left(6).toInt());
}

TEST_F(CappedLogTest, TheFolderIsMadeAndTheFilesAreTheOwnersAlone)
{
    const CappedLog log(path, 4);
    ASSERT_TRUE(log.append("abc"));
    // With a cap of 4, 3 + 3 bytes would be 6, so this append rotates and creates the older copy
    // whose permissions are checked below.
    ASSERT_TRUE(log.append("def"));
    // The folder made for the log gets owner read, write and execute, and nothing for group or
    // others.
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions(),
              kOwnerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    EXPECT_EQ(QFileInfo(path).permissions(), kOwnerFile);
    EXPECT_EQ(QFileInfo(older).permissions(), kOwnerFile);

    // A file left with wider rights is narrowed at the next write.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(log.append("g"));
    EXPECT_EQ(QFileInfo(path).permissions(), kOwnerFile);
}

TEST_F(CappedLogTest, AFileInTheWayOfTheFolderIsAClearFailure)
{
    {
        // A regular file named logs takes the folder's place; the inner scope closes it before the
        // append.
        QFile blocker(folder.filePath(QStringLiteral("logs")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QString error;
    EXPECT_FALSE(CappedLog(path).append("x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("logs"))) << error.toStdString();
}

} // namespace
