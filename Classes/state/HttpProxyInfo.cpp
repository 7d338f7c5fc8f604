/*
 * Keeps the proxy password out of the archive map: encoding always writes an empty Password entry
 * and hands a newly set password to the platform credential store, and decoding moves a password
 * still found in an archive into the store. When the store reports Unavailable, one process-wide
 * RunCopy holds the password for the run and a warning is logged once. password() asks the store
 * lazily and caches the answer in the mutable password_.
 */
#include "Classes/state/HttpProxyInfo.h"

#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/Logging.h"

#include <optional>

namespace state {

namespace {

const QString kService = QStringLiteral("qelmar");
const QString kItem = QStringLiteral("HttpProxyPassword");

// The password for this run when the credential store cannot hold it.
struct RunCopy {
    // The last password the store refused; cleared once any store call returns another status.
    std::optional<QString> password;
    bool warned = false;
};

RunCopy& runCopy()
{
    // A function-local static built on first use and shared by every HttpProxyInfo.
    static RunCopy copy;
    return copy;
}

void warnOnce()
{
    RunCopy& copy = runCopy();
    if (!copy.warned) {
        copy.warned = true;
        qCWarning(lcState) << "credential store unavailable: the proxy password is kept for this run only";
    }
}

// Stores the password (removes the item when empty); true when the store took it.
bool storePassword(const QString& password)
{
    platform::CredentialStore& store = platform::CredentialStore::instance();
    // An empty password removes the item rather than writing empty bytes.
    const platform::CredentialStore::Status status = password.isEmpty()
        ? store.remove(kService, kItem)
        : store.write(kService, kItem, password.toUtf8());
    if (status == platform::CredentialStore::Status::Unavailable) {
        runCopy().password = password;
        warnOnce();
        return false;
    }
    // Every status other than Unavailable clears the run copy and counts as taken.
    runCopy().password.reset();
    return true;
}

QString loadPassword()
{
    QByteArray secret;
    // NotFound ends in ""; Unavailable falls back to the run copy, or "" when there is none.
    switch (platform::CredentialStore::instance().read(kService, kItem, &secret)) {
    case platform::CredentialStore::Status::Ok:
        return QString::fromUtf8(secret);
    case platform::CredentialStore::Status::NotFound:
        break;
    case platform::CredentialStore::Status::Unavailable:
        warnOnce();
        return runCopy().password.value_or(QStringLiteral(""));
    }
    return QStringLiteral("");
}

} // namespace

QString HttpProxyInfo::password() const
{
    // A cached value, even "", is returned as it is, so the store is asked at most once per
    // object.
    if (password_)
        return *password_;
    // Without a user name the store is not asked and nothing is cached.
    if (httpProxyUsername.isEmpty())
        return QStringLiteral("");
    password_ = loadPassword();
    return *password_;
}

void HttpProxyInfo::setPassword(const QString& password)
{
    password_ = password;
    passwordSet_ = true;
}

QVariantMap HttpProxyInfo::encodeWithCoder() const
{
    // Only a password given through setPassword is stored. passwordSet_ is never cleared, so every
    // later encoding stores it again.
    if (passwordSet_)
        storePassword(*password_);
    return platform::RecordWriter(QStringLiteral("HttpProxy"))
        .set(QStringLiteral("UseFlag"), beUsedFlag)
        .set(QStringLiteral("Address"), httpProxyAddress)
        .set(QStringLiteral("Port"), httpProxyPort)
        .set(QStringLiteral("Username"), httpProxyUsername)
        .set(QStringLiteral("Password"), QStringLiteral(""))
        .map();
}

HttpProxyInfo HttpProxyInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("HttpProxy"));
    HttpProxyInfo info;
    info.beUsedFlag = r.boolean(QStringLiteral("UseFlag"));
    info.httpProxyAddress = r.text(QStringLiteral("Address"));
    info.httpProxyPort = r.text(QStringLiteral("Port"));
    info.httpProxyUsername = r.text(QStringLiteral("Username"));
    const QString archived = r.text(QStringLiteral("Password"));
    // An empty Password entry, which is what encoding writes, leaves password_ unset so that
    // password() asks the store later.
    if (!archived.isEmpty()) {
        info.password_ = archived;
        info.passwordFoundInArchive = true;
        info.passwordMovedToStore = storePassword(archived);
    }
    return info;
}

bool HttpProxyInfo::passwordKeptForThisRunOnly()
{
    const std::optional<QString>& kept = runCopy().password;
    return kept && !kept->isEmpty();
}

void HttpProxyInfo::resetRunState()
{
    runCopy() = RunCopy();
}

} // namespace state
