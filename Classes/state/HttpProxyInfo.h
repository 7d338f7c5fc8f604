#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace state {

// The HTTP proxy of both connections. The password lives in the credential
// store (service "qelmar", item "HttpProxyPassword"), never in an archive;
// when the store is unavailable it is kept in memory for the rest of the run.
struct HttpProxyInfo {
    bool beUsedFlag = false;
    QString httpProxyAddress = QStringLiteral("");
    QString httpProxyPort = QStringLiteral("");       // as text
    QString httpProxyUsername = QStringLiteral("");   // empty: no authentication

    // Set by decoding: the archive still held a password in clear...
    bool passwordFoundInArchive = false;
    // ...and the credential store accepted it, so the file may be rewritten
    // without it.
    bool passwordMovedToStore = false;

    // The password, "" without a user name. The store is asked the first time
    // it is needed and only then: where no secret service runs, asking may
    // wait for seconds, which start-up must not.
    QString password() const;
    // A new password, handed to the store by the next encoding.
    void setPassword(const QString& password);

    // Writes "" as the password and hands a password set since to the store
    // (an empty one removes the item).
    QVariantMap encodeWithCoder() const;
    // Leaves the password in the store, or moves one found in the archive
    // into the store.
    static HttpProxyInfo initWithCoder(const QVariant& record);

    // True when the credential store could not take the last password set,
    // so that only this run knows it.
    static bool passwordKeptForThisRunOnly();
    // Forgets the in-memory copy and the warning state (a new run).
    static void resetRunState();

private:
    mutable std::optional<QString> password_;  // nothing until set or taken from the store
    bool passwordSet_ = false;
};

} // namespace state
