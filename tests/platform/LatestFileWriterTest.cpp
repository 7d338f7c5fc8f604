/*
 * Tests LatestFileWriter, which takes bytes for one file from the caller and saves them on another
 * thread, keeping only the newest bytes waiting while a save is under way. ScriptedSave stands in
 * for the real save: it records each save's bytes and thread, answers from a script of results,
 * and can hold the first save until it is released, so a test can queue writes while one is in
 * flight. The tests check that only the newest waiting bytes are written, that waiting bytes are
 * written before the writer is destroyed, that failures are logged once per run of failures, and
 * that a concurrent reader only ever sees whole writes.
 */
#include "platform/LatestFileWriter.h"
#include "platform/Logging.h"
#include "tests/support/FileContents.h"
#include "tests/support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

using platform::LatestFileWriter;

namespace {

// Records the saves it is asked for, on which thread, and answers them from a
// script (true once the script runs out); the first save may be held until
// released.
class ScriptedSave {
public:
    // Unless the first save is held, the release promise is fulfilled at once, so no save ever
    // waits.
    explicit ScriptedSave(QList<bool> answers = {}, bool holdFirst = false) : answers_(std::move(answers))
    {
        if (!holdFirst)
            release();
    }
    LatestFileWriter::Save save()
    {
        return [this](const QString&, const QByteArray& bytes, QString* error) {
            {
                const std::lock_guard lock(mutex_);
                saved_ << bytes;
                threads_.insert(std::this_thread::get_id());
            }
            // exchange lets only the first save fulfil firstStarted_; a second set_value on the
            // same promise would throw.
            if (!started_.exchange(true))
                firstStarted_.set_value();
            // The future is shared, so every save waits on the one release and passes straight
            // through once it has happened.
            releaseFuture_.wait();
            const bool ok = answers_.isEmpty() || answers_.takeFirst();
            if (!ok)
                *error = QStringLiteral("no room");
            return ok;
        };
    }
    void waitForFirst() { firstStarted_.get_future().wait(); }
    void release() { release_.set_value(); }
    QList<QByteArray> saved() const
    {
        const std::lock_guard lock(mutex_);
        return saved_;
    }
    bool ranOn(std::thread::id thread) const
    {
        const std::lock_guard lock(mutex_);
        return threads_.count(thread) > 0;
    }

private:
    QList<bool> answers_;  // the worker's alone
    mutable std::mutex mutex_;
    QList<QByteArray> saved_;
    std::set<std::thread::id> threads_;
    std::atomic<bool> started_{false};
    std::promise<void> firstStarted_;
    std::promise<void> release_;
    std::shared_future<void> releaseFuture_ = release_.get_future().share();
};

TEST(LatestFileWriter, WhileAWriteIsUnderWayOnlyTheNewestBytesWaitToBeWrittenNext)
{
    ScriptedSave save({}, true);
    LatestFileWriter writer(QStringLiteral("/nowhere/log.rtf"), &lcPlatform, save.save());
    writer.write("a");
    save.waitForFirst();
    for (const char* bytes : {"b", "c", "d"})
        writer.write(bytes);
    save.release();
    writer.waitUntilWritten();
    // b and c were replaced by d while a was held, so only two saves ran.
    EXPECT_EQ(save.saved(), (QList<QByteArray>{"a", "d"}));
    EXPECT_FALSE(save.ranOn(std::this_thread::get_id()));

    writer.write("e");
    writer.waitUntilWritten();
    EXPECT_EQ(save.saved().last(), "e");
}

TEST(LatestFileWriter, WhatWaitsIsWrittenBeforeTheWriterGoes)
{
    ScriptedSave save({}, true);
    {
        LatestFileWriter writer(QStringLiteral("/nowhere/log.rtf"), &lcPlatform, save.save());
        writer.write("a");
        save.waitForFirst();
        writer.write("b");
        save.release();
    }
    // Destroying the writer did not drop b: the pending bytes were still written.
    EXPECT_EQ(save.saved(), (QList<QByteArray>{"a", "b"}));
}

TEST(LatestFileWriter, AFailedWriteIsLoggedWhenWritesStartFailingAndAgainOnlyAfterOneSucceeded)
{
    testkit::LogCapture log;
    ScriptedSave save({false, false, false, true, false});
    LatestFileWriter writer(QStringLiteral("/nowhere/log.rtf"), &lcPlatform, save.save());
    // With the script false, false, false, true, false, the first failure logs, the next two stay
    // quiet, the success re-arms the warning, and the fifth failure logs again.
    const int expected[] = {1, 1, 1, 1, 2};
    for (int step = 0; step < 5; ++step) {
        writer.write(QByteArray::number(step));
        writer.waitUntilWritten();
        EXPECT_EQ(log.warnings(QStringLiteral("qelmar.platform")).size(), expected[step]) << step;
    }
    // The warning names the file's base name and the save's error text.
    EXPECT_EQ(log.warnings(QStringLiteral("qelmar.platform")).first(), QStringLiteral("log.rtf not written: no room"));
}

// A reader meets the file as one of the writes left it, never a part of one;
// the last write is what stays.
TEST(LatestFileWriter, AReaderFindsWholeWritesAndTheLastOneStays)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("app/log.rtf"));
    // Sizes run from 1 to 5601 bytes (n % 9 times 700, plus 1) and the letter changes, so a torn
    // or mixed read would match no written content.
    const auto content = [](int n) { return QByteArray(n % 9 * 700 + 1, char('a' + n % 26)); };
    std::set<QByteArray> written;
    std::atomic<bool> reading{true};
    std::set<QByteArray> seen;
    std::thread reader([&] {
        while (reading) {
            QFile file(path);
            // Opening fails until the first write creates the file; those passes record nothing.
            if (file.open(QIODevice::ReadOnly))
                seen.insert(file.readAll());
        }
    });
    {
        LatestFileWriter writer(path, &lcPlatform);
        for (int n = 0; n < 40; ++n) {
            written.insert(content(n));
            writer.write(content(n));
            // Waiting only on every third write lets the writes in between replace one another
            // while a save is in flight.
            if (n % 3 == 0)
                writer.waitUntilWritten();
        }
    }
    reading = false;
    reader.join();
    EXPECT_FALSE(seen.empty());
    for (const QByteArray& bytes : seen)
        EXPECT_TRUE(written.count(bytes)) << bytes.size() << " bytes";
    // content(39) is the last write: 39 % 9 = 3 gives 2101 bytes, and 39 % 26 = 13 gives the
    // letter n.
    EXPECT_EQ(testkit::fileContents(path), content(39));
}

} // namespace
