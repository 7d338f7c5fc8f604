#include "platform/KeychainCredentialStore.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>

namespace platform {

namespace {

// A machine without a secret service answers every call the same way: say
// so once per process, whichever way it showed.
std::atomic<bool> g_warned{false};

void warnUnavailable(const QString& why)
{
    if (!g_warned.exchange(true))
        qCWarning(lcPlatform).noquote() << "secret service unavailable:" << why;
}

// QtKeychain keeps secrets in KWallet in a KDE session, elsewhere in the
// freedesktop secret service.
bool kdeSession()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).contains(QLatin1String("KDE")) ||
           !qEnvironmentVariableIsEmpty("KDE_FULL_SESSION");
}

// True when the session's secret service has no default keyring. Writing
// would then make the desktop ask the customer to create one, a prompt that
// outlives the time limit and the client's own alert.
bool secretServiceLacksDefaultKeyring(int timeLimitMs)
{
    if (kdeSession() || !QCoreApplication::instance())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    call << QStringLiteral("default");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, timeLimitMs);
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusObjectPath>().path() == QLatin1String("/");
}

} // namespace

void KeychainCredentialStore::resetWarning()
{
    g_warned = false;
}

CredentialStore::Status KeychainCredentialStore::run(QKeychain::Job* job, QByteArray* secret)
{
    if (!QCoreApplication::instance()) {
        delete job;
        return Status::Unavailable;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);

    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString reason;
    QEventLoop loop;
    QObject receiver;  // its connections end with this call, even if the job outlives it
    QObject::connect(job, &QKeychain::Job::finished, &receiver, [&](QKeychain::Job* finished) {
        done = true;
        error = finished->error();
        reason = finished->errorString();
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(finished); reader && secret)
            *secret = reader->binaryData();
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeLimitMs_);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!done) {
        // A job cannot be stopped; it deletes itself whenever it ends.
        job->setAutoDelete(true);
        warnUnavailable(QStringLiteral("no answer within %1 ms").arg(timeLimitMs_));
        return Status::Unavailable;
    }
    delete job;
    switch (error) {
    case QKeychain::NoError:
        return Status::Ok;
    case QKeychain::EntryNotFound:
        return Status::NotFound;
    default:
        warnUnavailable(reason);
        return Status::Unavailable;
    }
}

CredentialStore::Status KeychainCredentialStore::write(const QString& service, const QString& item,
                                                       const QByteArray& secret)
{
    if (secretServiceLacksDefaultKeyring(timeLimitMs_)) {
        warnUnavailable(QStringLiteral("no default keyring"));
        return Status::Unavailable;
    }
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(item);
    job->setBinaryData(secret);
    return run(job, nullptr);
}

CredentialStore::Status KeychainCredentialStore::read(const QString& service, const QString& item, QByteArray* secret)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(item);
    QByteArray found;
    const Status status = run(job, &found);
    if (secret)
        *secret = status == Status::Ok ? found : QByteArray();
    return status;
}

CredentialStore::Status KeychainCredentialStore::remove(const QString& service, const QString& item)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(item);
    return run(job, nullptr);
}

} // namespace platform
