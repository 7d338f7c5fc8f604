/*
 * Tests the credential store interface through a fake and through the keychain-backed store. While
 * a FakeCredentialStore lives, CredentialStore::instance() returns it; it records each call and
 * can act as a machine with no secret service, and once it is destroyed instance() gives a
 * KeychainCredentialStore again. The keychain tests point the session bus at a missing socket, or
 * at a local server that never answers, inside a temporary home. They check that every operation
 * answers Unavailable within the store's time limit, that no file there holds the secret, and that
 * the missing service is logged once per process.
 */
#include "platform/CredentialStore.h"
#include "platform/KeychainCredentialStore.h"

#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"

#include "tests/support/ScopedEnvironment.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLocalServer>
#include <gtest/gtest.h>

using platform::CredentialStore;
using Status = platform::CredentialStore::Status;
using testkit::FakeCredentialStore;

namespace {

// The session bus at home/bus, and every place a fallback could write kept inside home.
QList<QPair<const char*, QByteArray>> desktopWithBus(const QTemporaryDir& home, const char* bus)
{
    // The unix:path= address makes the store try a socket file at that path inside home, which
    // either does not exist or is served by the test.
    return {
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.filePath(QString::fromLatin1(bus)))},
        {"HOME", QFile::encodeName(home.path())},
        {"XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config"))},
        {"XDG_DATA_HOME", QFile::encodeName(home.filePath("data"))},
        {"XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("run"))},
        {"DISPLAY", QByteArray()},
    };
}

} // namespace

TEST(FakeCredentialStore, RoundTripAndRecordedCalls)
{
    FakeCredentialStore fake;
    CredentialStore& store = CredentialStore::instance();
    // Constructing the fake is enough to install it as the instance.
    ASSERT_EQ(&store, &fake);

    // Seeded with stale bytes so the test can show that a failed read clears the output.
    QByteArray secret = "stale";
    EXPECT_EQ(store.read("qelmar", "proxy", &secret), Status::NotFound);
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_EQ(store.write("qelmar", "proxy", "p@ss"), Status::Ok);
    EXPECT_EQ(store.read("qelmar", "proxy", &secret), Status::Ok);
    EXPECT_EQ(secret, QByteArray("p@ss"));
    EXPECT_EQ(store.read("qelmar", "other", &secret), Status::NotFound);
    EXPECT_EQ(store.remove("qelmar", "proxy"), Status::Ok);
    // A second remove of the same key reports NotFound, not Ok.
    EXPECT_EQ(store.remove("qelmar", "proxy"), Status::NotFound);
    EXPECT_FALSE(fake.stored("qelmar", "proxy"));

    using Op = FakeCredentialStore::Op;
    // Every call is recorded in order with its service and key, including the calls that found
    // nothing.
    const QList<FakeCredentialStore::Call> expected{
        {Op::Read, "qelmar", "proxy"}, {Op::Write, "qelmar", "proxy"}, {Op::Read, "qelmar", "proxy"},
        {Op::Read, "qelmar", "other"}, {Op::Remove, "qelmar", "proxy"}, {Op::Remove, "qelmar", "proxy"}};
    EXPECT_EQ(fake.calls(), expected);
}

TEST(FakeCredentialStore, PlaysAMachineWithoutASecretService)
{
    FakeCredentialStore fake;
    // Once unavailable, write and read both answer Unavailable and nothing is kept.
    fake.setUnavailable(true);
    QByteArray secret = "stale";
    EXPECT_EQ(fake.write("qelmar", "proxy", "p@ss"), Status::Unavailable);
    EXPECT_EQ(fake.read("qelmar", "proxy", &secret), Status::Unavailable);
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_FALSE(fake.stored("qelmar", "proxy"));
}

TEST(CredentialStore, TheApplicationUsesTheKeychainUnlessATestInstalledAnother)
{
    {
        // The fake's scope ends here, so the check below sees what instance() returns with no fake
        // installed.
        FakeCredentialStore fake;
    }
    EXPECT_NE(dynamic_cast<platform::KeychainCredentialStore*>(&CredentialStore::instance()), nullptr);
}

TEST(KeychainCredentialStore, NoSecretServiceMeansUnavailableWithinItsTimeLimitAndNoFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    testkit::ScopedEnvironment environment(desktopWithBus(home, "no-bus"));  // a bus that is not there
    platform::KeychainCredentialStore store;
    const QByteArray secret = "Pr0xy-Secret-7731";
    // Each call may take the store's own time limit plus 2 seconds of slack.
    const qint64 bound = store.timeLimitMs() + 2000;

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(store.write("qelmar_macosx", "proxy", secret), Status::Unavailable);
    // restart() returns the time so far and starts the next measurement, so each operation is
    // timed on its own.
    EXPECT_LT(timer.restart(), bound);
    QByteArray back = "stale";
    EXPECT_EQ(store.read("qelmar_macosx", "proxy", &back), Status::Unavailable);
    EXPECT_LT(timer.restart(), bound);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_EQ(store.remove("qelmar_macosx", "proxy"), Status::Unavailable);
    EXPECT_LT(timer.restart(), bound);

    // Every file under home, hidden ones included, is read to show the secret was never written
    // anywhere as a fallback.
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(secret)) << file.fileName().toStdString();
    }
}

TEST(KeychainCredentialStore, ASecretServiceThatNeverAnswersTimesOut)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A bus socket that accepts and then stays silent.
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(home.filePath("silent-bus")));
    testkit::ScopedEnvironment environment(desktopWithBus(home, "silent-bus"));
    // A 300 ms limit, so the bound below is 300 + 2000 ms.
    platform::KeychainCredentialStore store(300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(store.write("qelmar_macosx", "proxy", "Pr0xy-Secret-7731"), Status::Unavailable);
    EXPECT_LT(timer.elapsed(), 300 + 2000);
}

TEST(KeychainCredentialStore, AMissingSecretServiceIsLoggedOncePerProcess)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    testkit::ScopedEnvironment environment(desktopWithBus(home, "no-bus"));
    // Clears the once-per-process flag so an earlier test's warning cannot hide this one; it is
    // cleared again at the end for later tests.
    platform::KeychainCredentialStore::resetWarning();
    testkit::LogCapture log;
    QByteArray back;
    // Two stores with three failing operations each: six failures, yet only one warning.
    for (int run = 0; run < 2; ++run) {
        platform::KeychainCredentialStore store;
        EXPECT_EQ(store.read("qelmar_macosx", "proxy", &back), Status::Unavailable);
        EXPECT_EQ(store.write("qelmar_macosx", "proxy", "Pr0xy-Secret-7731"), Status::Unavailable);
        EXPECT_EQ(store.remove("qelmar_macosx", "proxy"), Status::Unavailable);
    }
    const QStringList warnings = log.warnings(QStringLiteral("qelmar.platform"));
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("secret service unavailable")));
    // No log line may contain the secret.
    EXPECT_FALSE(log.anyContains(QStringLiteral("Pr0xy-Secret-7731")));
    platform::KeychainCredentialStore::resetWarning();
}
