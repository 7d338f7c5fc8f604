#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Secrets that must never be written in clear (the proxy password). Calls are
// synchronous and bounded in time.
class CredentialStore {
public:
    enum class Status { Ok, NotFound, Unavailable };

    virtual ~CredentialStore() = default;
    virtual Status write(const QString& service, const QString& item, const QByteArray& secret) = 0;
    virtual Status read(const QString& service, const QString& item, QByteArray* secret) = 0;
    virtual Status remove(const QString& service, const QString& item) = 0;

    // QtKeychain in the application unless a test installed another store.
    static CredentialStore& instance();
    static void setInstance(CredentialStore* store);  // not owned
};

} // namespace platform
