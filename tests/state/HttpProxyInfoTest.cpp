// The proxy password lives in the credential store, never in the archive.
#include "ArchiveFiles.h"
#include "Classes/state/HttpProxyInfo.h"
#include "Oracles.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace state;

namespace {

const QString kService = QStringLiteral("qelmar");
const QString kItem = QStringLiteral("HttpProxyPassword");

HttpProxyInfo sampleProxy(const QString& password)
{
    HttpProxyInfo info;
    info.beUsedFlag = true;
    info.httpProxyAddress = QStringLiteral("10.0.0.5");
    info.httpProxyPort = QStringLiteral("3128");
    info.httpProxyUsername = QStringLiteral("user");
    info.setPassword(password);
    return info;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class HttpProxyPassword : public ::testing::Test {
protected:
    void SetUp() override { HttpProxyInfo::resetRunState(); }
    void TearDown() override { HttpProxyInfo::resetRunState(); }

    testkit::FakeCredentialStore store;
    ArchiveFiles files;
};

} // namespace

TEST_F(HttpProxyPassword, EncodingHandsThePasswordToTheStore)
{
    const QString file = files.write("proxy.arch", sampleProxy(QStringLiteral("Pw-7331")).encodeWithCoder());
    const QMap<QString, QString> stored = oracle::plistlibRecord(file, ArchiveFiles::kRoot);
    EXPECT_EQ(stored["HttpProxyPassword"], "str:");
    EXPECT_EQ(stored["HttpProxyUseFlag"], "bool:True");
    EXPECT_EQ(stored["HttpProxyAddress"], "str:10.0.0.5");
    EXPECT_EQ(stored["HttpProxyPort"], "str:3128");
    EXPECT_EQ(stored["HttpProxyUsername"], "str:user");
    EXPECT_FALSE(fileBytes(file).contains("Pw-7331"));
    EXPECT_EQ(store.stored(kService, kItem), QByteArray("Pw-7331"));

    const HttpProxyInfo back = HttpProxyInfo::initWithCoder(files.read("proxy.arch"));
    EXPECT_EQ(back.password(), QStringLiteral("Pw-7331"));
    EXPECT_EQ(back.httpProxyAddress, QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(back.beUsedFlag);
    EXPECT_FALSE(back.passwordFoundInArchive);
}

TEST_F(HttpProxyPassword, PasswordOfAnOlderArchiveMovesToTheStore)
{
    oracle::plistlibWrite(files.path("old.arch"), ArchiveFiles::kRoot,
                          "{'HttpProxyUseFlag': True, 'HttpProxyAddress': 'p', 'HttpProxyPort': '8080',"
                          " 'HttpProxyUsername': 'u', 'HttpProxyPassword': 'secret1'}");
    const HttpProxyInfo info = HttpProxyInfo::initWithCoder(files.read("old.arch"));
    EXPECT_EQ(info.password(), QStringLiteral("secret1"));
    EXPECT_TRUE(info.passwordFoundInArchive);
    EXPECT_TRUE(info.passwordMovedToStore);
    EXPECT_EQ(store.stored(kService, kItem), QByteArray("secret1"));

    // Rewritten, the file no longer holds it.
    const QString file = files.write("old.arch", info.encodeWithCoder());
    EXPECT_FALSE(fileBytes(file).contains("secret1"));
    EXPECT_EQ(HttpProxyInfo::initWithCoder(files.read("old.arch")).password(), QStringLiteral("secret1"));
}

TEST_F(HttpProxyPassword, EmptyPasswordRemovesTheItem)
{
    files.write("proxy.arch", sampleProxy(QStringLiteral("Pw-7331")).encodeWithCoder());
    ASSERT_TRUE(store.stored(kService, kItem).has_value());
    files.write("proxy.arch", sampleProxy(QString()).encodeWithCoder());
    EXPECT_FALSE(store.stored(kService, kItem).has_value());
    EXPECT_TRUE(store.calls().contains(testkit::FakeCredentialStore::Call{testkit::FakeCredentialStore::Op::Remove, kService, kItem}));
    EXPECT_TRUE(HttpProxyInfo::initWithCoder(files.read("proxy.arch")).password().isEmpty());
}

TEST_F(HttpProxyPassword, UnavailableStoreKeepsThePasswordForTheRun)
{
    store.setUnavailable(true);
    testkit::LogCapture log(QStringLiteral("qelmar.*=true"));
    const QString file = files.write("proxy.arch", sampleProxy(QStringLiteral("Pw-7331")).encodeWithCoder());
    EXPECT_EQ(oracle::plistlibRecord(file, ArchiveFiles::kRoot)["HttpProxyPassword"], "str:");
    EXPECT_FALSE(fileBytes(file).contains("Pw-7331"));
    EXPECT_EQ(HttpProxyInfo::initWithCoder(files.read("proxy.arch")).password(), QStringLiteral("Pw-7331"));
    EXPECT_EQ(HttpProxyInfo::initWithCoder(files.read("proxy.arch")).password(), QStringLiteral("Pw-7331"));
    EXPECT_EQ(log.count(QtWarningMsg), 1);
    EXPECT_FALSE(log.anyContains(QStringLiteral("Pw-7331")));
}

TEST_F(HttpProxyPassword, OlderArchiveWithUnavailableStoreIsNotMarkedMoved)
{
    store.setUnavailable(true);
    testkit::LogCapture log;
    oracle::plistlibWrite(files.path("old.arch"), ArchiveFiles::kRoot, "{'HttpProxyPassword': 'secret1'}");
    const HttpProxyInfo info = HttpProxyInfo::initWithCoder(files.read("old.arch"));
    EXPECT_EQ(info.password(), QStringLiteral("secret1"));
    EXPECT_TRUE(info.passwordFoundInArchive);
    EXPECT_FALSE(info.passwordMovedToStore);
    EXPECT_FALSE(log.anyContains(QStringLiteral("secret1")));
}

TEST_F(HttpProxyPassword, TheStoreIsAskedOnlyWhenThePasswordIsFirstNeededAndOnlyWithAUserName)
{
    files.write("proxy.arch", sampleProxy(QStringLiteral("Pw-7331")).encodeWithCoder());
    HttpProxyInfo anonymous;
    anonymous.beUsedFlag = true;
    anonymous.httpProxyAddress = QStringLiteral("10.0.0.5");
    files.write("anonymous.arch", anonymous.encodeWithCoder());
    const qsizetype before = store.calls().size();

    // Decoding and encoding again leave the store alone.
    const HttpProxyInfo info = HttpProxyInfo::initWithCoder(files.read("proxy.arch"));
    files.write("again.arch", info.encodeWithCoder());
    const HttpProxyInfo noUser = HttpProxyInfo::initWithCoder(files.read("anonymous.arch"));
    EXPECT_EQ(store.calls().size(), before);

    EXPECT_TRUE(noUser.password().isEmpty());
    EXPECT_EQ(store.calls().size(), before);
    EXPECT_EQ(info.password(), QStringLiteral("Pw-7331"));
    EXPECT_EQ(info.password(), QStringLiteral("Pw-7331"));
    ASSERT_EQ(store.calls().size(), before + 1);
    EXPECT_EQ(store.calls().last().op, testkit::FakeCredentialStore::Op::Read);
    EXPECT_EQ(store.stored(kService, kItem), QByteArray("Pw-7331"));
}
