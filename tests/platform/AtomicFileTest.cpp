/*
 * Tests writeFileAtomically and makeFolder on the real file system: the modes of new folders and
 * files, replacing a file without leaving a temporary behind, removing stale temporaries, failed
 * writes that keep the old bytes, and targets blocked by a folder or a file. modeOf reads
 * permission bits through stat, and withFileSizeLimit lowers RLIMIT_FSIZE around a call so that a
 * write fails part-way. Several tests change process-wide state (umask, file-size limit, SIGXFSZ
 * handler, folder modes) and set it back right after the call under test.
 */
#include "platform/AtomicFile.h"

#include "tests/support/FileContents.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using platform::makeFolder;
using platform::writeFileAtomically;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so the result compares directly with 0700 or 0600.
    return info.st_mode & 07777;
}

using testkit::fileContents;

// Runs fn with the process file-size limit lowered, so a large write fails
// half-way whoever runs the test (root included).
void withFileSizeLimit(rlim_t bytes, const std::function<void()>& fn)
{
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would otherwise end the process when a write passes the limit; with the signal
    // ignored, the write fails with an error that the code under test must report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lowered = saved;
    // Only the soft limit is lowered and the hard limit stays, so the saved soft limit can be set
    // again afterwards.
    lowered.rlim_cur = bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    fn();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

} // namespace

TEST(AtomicFile, NewFolderIs0700AndNewFile0600WhateverTheUmask)
{
    QTemporaryDir dir;
    // With umask 0 nothing is masked off, so the 0700 and 0600 results below cannot come from the
    // umask.
    const mode_t previousUmask = ::umask(0);
    const QString path = dir.filePath("a/b/c.arch");
    QString error;
    // The umask is restored right after the write, before any ASSERT can return early and leave
    // the test process with umask 0.
    const bool written = writeFileAtomically(path, "data", &error);
    ::umask(previousUmask);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(fileContents(path), QByteArray("data"));
    EXPECT_EQ(modeOf(dir.filePath("a")), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath("a/b")), mode_t(0700));
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

TEST(AtomicFile, ReplacingAFileMakesIt0600AndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.arch");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);

    // The old file's 0644 must not carry over to the replacement.
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(fileContents(path), QByteArray("new"));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    // Hidden entries are listed too, so a temporary left beside the target shows up whatever its
    // name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.arch"});
}

TEST(AtomicFile, AWriteRemovesItsOwnTemporaryFilesLeftOverAnHourAgoAndNothingElse)
{
    testkit::ManualClock clock;
    testkit::LogCapture quiet;
    QTemporaryDir dir;
    const QString path = dir.filePath("f.arch");
    // Entries of the given age by the manual clock.
    auto age = [&](const QString& name, int64_t seconds) {
        // Times come from the manual clock, so the age the writer computes is exactly the number
        // of seconds chosen here.
        const time_t when = time_t(clock.epochSeconds() - seconds);
        const struct timeval times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(dir.filePath(name)).constData(), times), 0) << name.toStdString();
    };
    auto place = [&](const QString& name, int64_t seconds) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left");
        file.close();
        age(name, seconds);
    };
    constexpr int64_t kHour = 60 * 60;
    // Only plain files named after the target with a dot and exactly six letters, and older than
    // an hour, are expected to go: the first two here.
    place("f.arch.AbCdEf", kHour + 1);    // left by a kill during the commit
    place("f.arch.zzzzzz", 30 * kHour);
    place("f.arch.GhIjKl", kHour - 60);   // perhaps another writer's, still at work
    place("f.arch.Ab1dEf", 2 * kHour);    // not the six letters
    place("f.arch.AbCdEfG", 2 * kHour);
    place("f.arch.AbCdE", 2 * kHour);
    place("g.arch.AbCdEf", 2 * kHour);    // another target's
    place("xf.arch.AbCdEf", 2 * kHour);
    place("f.arch", 2 * kHour);
    // A folder and a symlink with matching names must both survive.
    ASSERT_TRUE(QDir(dir.path()).mkdir("f.arch.MnOpQr"));
    age("f.arch.MnOpQr", 2 * kHour);
    // The link points at a regular file two hours old, so it is kept only if the cleanup looks at
    // the link itself rather than at its target.
    ASSERT_TRUE(QFile::link(dir.filePath("g.arch.AbCdEf"), dir.filePath("f.arch.StUvWx")));

    ASSERT_TRUE(writeFileAtomically(path, "new"));
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    // f.arch.GhIjKl, at 59 minutes, is still younger than the hour and stays.
    EXPECT_EQ(left, (QStringList{"f.arch", "f.arch.Ab1dEf", "f.arch.AbCdE", "f.arch.AbCdEfG", "f.arch.GhIjKl",
                                 "f.arch.MnOpQr", "f.arch.StUvWx", "g.arch.AbCdEf", "xf.arch.AbCdEf"}));
    EXPECT_EQ(fileContents(path), QByteArray("new"));

    // The young one goes once it is old: time moves, the file does not.
    clock.advance(61 * 1000);
    // After 61 seconds on the clock, GhIjKl is 3540 + 61 = 3601 seconds old, just past 3600, so
    // this write removes it.
    ASSERT_TRUE(writeFileAtomically(path, "newer"));
    EXPECT_FALSE(QFile::exists(dir.filePath("f.arch.GhIjKl")));
    // A name that breaks the six-letter pattern stays however old it gets.
    EXPECT_TRUE(QFile::exists(dir.filePath("f.arch.Ab1dEf")));
}

TEST(AtomicFile, FailedWriteLeavesThePreviousFileIntactAndReportsIt)
{
    struct Case {
        const char* name;
        std::function<void(const QString& dir)> prepare;  // breaks the write; none: size limit
        bool skip;
        // By default a 1 MiB payload meets a 4096-byte limit, so the write fails part-way through.
        QByteArray bytes = QByteArray(1 << 20, 'x');
        rlim_t limit = 4096;
    };
    const Case cases[] = {
        {"folder not writable", [](const QString& d) { ::chmod(QFile::encodeName(d).constData(), 0500); },
         ::geteuid() == 0},  // root writes anyway
        {"file size limit reached", {}, false},
        // Small enough to sit in the file's buffer until the flush.
        {"buffered write over the size limit", {}, false, QByteArray(1000, 'x'), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skip)
            continue;
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.arch");
        ASSERT_TRUE(writeFileAtomically(path, "previous"));
        QString error;
        bool written = true;
        if (c.prepare) {
            // prepare receives the folder path; mode 0500 takes away write permission, so no
            // temporary file can be created there.
            c.prepare(dir.path());
            written = writeFileAtomically(path, c.bytes, &error);
            ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        } else {
            // With no prepare step, the case runs under the lowered size limit instead.
            withFileSizeLimit(c.limit, [&] { written = writeFileAtomically(path, c.bytes, &error); });
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(fileContents(path), QByteArray("previous"));
        // Only the target remains, so the failed attempt left no temporary file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.arch"});
    }
}

TEST(AtomicFile, TargetThatIsAFolderIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("taken");
    // The nested entry shows that the folder was neither removed nor replaced to make room for the
    // file.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "data", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(path + "/inside").exists());
}

TEST(AtomicFile, FolderBlockedByAFileIsReported)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    // A regular file sits where a folder is needed, so both the plain folder call and a write
    // through that path fail.
    EXPECT_FALSE(makeFolder(dir.filePath("blocker/sub"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeFileAtomically(dir.filePath("blocker/sub/f"), "x", &error));
}

TEST(AtomicFile, ExistingFoldersKeepTheirMode)
{
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // The parent was widened to 0755 first, so the checks show that an existing folder keeps its
    // mode while the new one gets 0700.
    ASSERT_TRUE(makeFolder(dir.filePath("x")));
    EXPECT_EQ(modeOf(dir.path()), mode_t(0755));
    EXPECT_EQ(modeOf(dir.filePath("x")), mode_t(0700));
    // Making a folder that already exists counts as success.
    EXPECT_TRUE(makeFolder(dir.filePath("x")));
}
