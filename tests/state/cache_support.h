#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cachetest {

// Runs python3 with a script and arguments; returns its standard output and
// sets *ok to whether it exited with 0.
QByteArray runPython(const QString& script, const QStringList& arguments = {}, bool* ok = nullptr);

// Octal mode bits of a path ("700"), as stat prints them.
QString modeOf(const QString& path);

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

} // namespace cachetest

#include "Classes/state/localCache.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempAppFolder.h"

#include <gtest/gtest.h>

namespace cachetest {

// A private application folder, a manual clock and a fake credential store.
class CacheTest : public ::testing::Test {
protected:
    CacheTest();

    QString app() const { return folder_.applicationFolder(); }
    QString broker(const QString& qsjc = QStringLiteral("QMZQ")) const
    {
        return app() + QStringLiteral("/Library/Caches/nuvimac/") + qsjc + QStringLiteral("/T0002");
    }
    // Every file below the application folder newer than the marker made by mark().
    void mark();
    QStringList filesWrittenSinceMark() const;

    testkit::TempAppFolder folder_;
    testkit::ManualClock clock_;
    testkit::FakeCredentialStore store_;
    QString marker_;
};

} // namespace cachetest

#include <QJsonObject>

namespace cachetest {

// A property-list file as plistlib reads it, turned into JSON: reals become
// {"real": v} and dates {"date": "YYYY-MM-DDTHH:MM:SS"} so their kinds show.
QJsonObject plistlibRead(const QString& path, bool* ok = nullptr);
// The same for several files at once: path → document.
QJsonObject plistlibReadAll(const QStringList& paths, bool* ok = nullptr);

// Writes a property list with plistlib from a Python expression; the names
// "dt" (datetime.datetime) and "now" (the given epoch second as a naive UTC
// datetime) are available to it.
bool plistlibWrite(const QString& path, const QString& pythonExpression, qint64 nowEpoch = 0);

} // namespace cachetest
