// The real credential store checks: "write <archive>" stores a proxy setting
// (password to the system's secret service), "read <archive>" runs as a
// second process and must get the password back; "nodefault <archive>", on a
// secret service without a default keyring, must find the store unavailable
// for the password, then remove it and read nothing.
#include "Classes/state/HttpProxyInfo.h"
#include "platform/KeyedArchive.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

const QString kRoot = QStringLiteral("root");
const QString kPassword = QStringLiteral("Pw-7331");

int fail(const char* why)
{
    std::fprintf(stderr, "keyring_probe: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail("usage: keyring_probe write|read|nodefault <archive>");
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    state::HttpProxyInfo info;
    info.beUsedFlag = true;
    info.httpProxyAddress = QStringLiteral("10.0.0.5");
    info.httpProxyPort = QStringLiteral("3128");
    info.httpProxyUsername = QStringLiteral("user");

    if (mode == QLatin1String("nodefault")) {
        info.setPassword(kPassword);
        if (!platform::KeyedArchive::writeFile(path, kRoot, info.encodeWithCoder()))
            return fail("cannot write the archive");
        if (!state::HttpProxyInfo::passwordKeptForThisRunOnly())
            return fail("the store took the password without a default keyring");
        state::HttpProxyInfo::resetRunState();
        info.setPassword(QString());
        if (!platform::KeyedArchive::writeFile(path, kRoot, info.encodeWithCoder()))
            return fail("cannot write the archive");
        const std::optional<QVariant> record = platform::KeyedArchive::readFile(path, kRoot);
        return record && state::HttpProxyInfo::initWithCoder(*record).password().isEmpty()
                   ? 0
                   : fail("a password came back");
    }
    if (mode == QLatin1String("write")) {
        info.setPassword(kPassword);
        if (!platform::KeyedArchive::writeFile(path, kRoot, info.encodeWithCoder()))
            return fail("cannot write the archive");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().contains(kPassword.toUtf8()))
            return fail("the archive holds the password");
        return 0;
    }
    if (mode == QLatin1String("read")) {
        const std::optional<QVariant> record = platform::KeyedArchive::readFile(path, kRoot);
        if (!record)
            return fail("cannot read the archive");
        const state::HttpProxyInfo back = state::HttpProxyInfo::initWithCoder(*record);
        if (back.passwordFoundInArchive)
            return fail("the archive held the password");
        return back.password() == kPassword ? 0 : fail("the secret service did not give the password back");
    }
    return fail("unknown mode");
}
